#include "sideboard/NavigatorTableController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/DocumentController.h"
#include "platform/Error.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/TimerScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "sideboard/CustomCellView.h"
#include "sideboard/NavCellIconView.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/model/NavigatorIncludeResolver.h"
#include "sideboard/model/NavigatorOutlineModel.h"

#include <cmath>

namespace tw {

namespace {

qint64 sidebarTextSize()
{
    return UserDefaults::standard().integerForKey(Global::UserDefaults::sidebarTextSize());
}

} // namespace

NavigatorTableController::NavigatorTableController(
    NavigatorOutlineModel* model, TimerScheduler* timers, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_timers(timers)
    , m_theme(std::make_shared<Theme>())
{
    m_includeOpener = [](const QString& path) {
        Error error;
        DocumentController::shared().openDocument(path, true, &error);
    };
}

NavigatorTableController::~NavigatorTableController() = default;

void NavigatorTableController::setTableView(NavigatorTableView* tableView)
{
    m_tableView = tableView;
    if (!tableView)
        return;
    QPointer<NavigatorTableController> self(this);
    tableView->shouldSelectRow = [self](int row) { return self && self->shouldSelectRow(row); };
    tableView->selectionDidChange = [self] {
        if (self)
            self->tableViewSelectionDidChange();
    };
    connect(tableView, &NavigatorTableView::columnResized, this,
        &NavigatorTableController::tableViewColumnDidResize);
}

const QList<TWDOutlineObject>& NavigatorTableController::items() const
{
    return m_model->items();
}

bool NavigatorTableController::suppressHighlighting() const
{
    return m_model->suppressHighlighting();
}

void NavigatorTableController::setSuppressHighlighting(bool suppress)
{
    m_model->setSuppressHighlighting(suppress);
}

Document* NavigatorTableController::document() const
{
    return m_document.data();
}

void NavigatorTableController::setDocument(Document* document)
{
    m_document = document;
}

int NavigatorTableController::numberOfRows() const
{
    return int(items().size());
}

FontSpec NavigatorTableController::fontForElement(const TWDOutlineObject& item) const
{
    return NavigatorRowStyle::fontForElement(item, sidebarTextSize());
}

AttributedString NavigatorTableController::attributedStringForElement(const TWDOutlineObject& item) const
{
    return NavigatorRowStyle::attributedStringForElement(item, sidebarTextSize(), m_textColor, m_notesColor);
}

QVariantMap NavigatorTableController::rowDictionary(int row) const
{
    const TWDOutlineObject& item = items().at(row);
    return {
        { QStringLiteral("text"), NavigatorRowStyle::rowText(item) },
        { QStringLiteral("font"), QVariant::fromValue(fontForElement(item)) },
        { QStringLiteral("range"), QVariant::fromValue(item.range) },
        { QStringLiteral("attributedString"), QVariant::fromValue(attributedStringForElement(item)) },
    };
}

qreal NavigatorTableController::heightOfRow(int row)
{
    const qreal width = m_tableView ? m_tableView->viewport()->width() : 0.0;
    return m_style.heightOfRow(row, items().at(row), sidebarTextSize(), width);
}

CustomCellView* NavigatorTableController::cellAt(int row) const
{
    if (!m_tableView || row < 0 || row >= m_tableView->rowCount())
        return nullptr;
    return qobject_cast<CustomCellView*>(m_tableView->cellWidget(row, 0));
}

void NavigatorTableController::configureCell(CustomCellView* cell, const TWDOutlineObject& item)
{
    cell->setIndicatorColor(m_theme->sidebarBorderColor());
    cell->setLevel(qint64(item.level) + 1);
    cell->setIndent(qreal(item.indent()));
    cell->setIconColor(m_theme->themeSecondaryColor());
    if (NavCellIconView* icon = cell->iconView()) {
        icon->setType(item.type);
        icon->update();
    }
    cell->setAttributedString(attributedStringForElement(item));
    cell->setBackgroundColor(item.active ? m_theme->cellSelectionColor() : QColor(Qt::transparent));
}

void NavigatorTableController::reloadData()
{
    if (!m_tableView)
        return;
    const QList<TWDOutlineObject>& rows = items();
    m_tableView->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const TWDOutlineObject& item = rows.at(row);
        const bool wantsIcon = NavigatorRowStyle::isIconKind(item.type);
        CustomCellView* cell = cellAt(row);
        if (!cell || (cell->iconView() != nullptr) != wantsIcon) {
            cell = new CustomCellView(wantsIcon);
            cell->setObjectName(NavigatorRowStyle::cellIdentifier(item.type));
            m_tableView->setCellWidget(row, 0, cell);
        }
        configureCell(cell, item);
        m_tableView->setRowHeight(row, int(std::ceil(heightOfRow(row))));
    }
}

void NavigatorTableController::scrollRowToVisible(int row)
{
    if (!m_tableView || row < 0 || row >= m_tableView->rowCount())
        return;
    m_tableView->scrollTo(m_tableView->model()->index(row, 0));
}

void NavigatorTableController::removeAllSelectionColors()
{
    if (!m_tableView)
        return;
    for (int row = 0; row < m_tableView->rowCount(); ++row) {
        if (CustomCellView* cell = cellAt(row))
            cell->setBackgroundColor(QColor(Qt::transparent));
    }
}

bool NavigatorTableController::shouldSelectRow(int row)
{
    if (row < 0)
        return false;
    removeAllSelectionColors();
    CustomCellView* cell = cellAt(row);
    if (!cell)
        return false;
    cell->setBackgroundColor(m_theme->cellSelectionColor());
    return true;
}

void NavigatorTableController::tableViewSelectionDidChange()
{
    if (!m_tableView)
        return;
    const QList<int> rows = m_tableView->selectedRowIndexes();
    QPointer<NavigatorTableController> self(this);
    m_timers->schedule(clickDelay, [self, rows] {
        if (self)
            self->actOnSelectedRows(rows);
    });
}

void NavigatorTableController::actOnSelectedRows(const QList<int>& rows)
{
    if (!m_tableView)
        return;
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    for (const int row : std::as_const(sorted)) {
        // The rows may have changed during the delay.
        if (row < 0 || row >= items().size())
            continue;
        if (CustomCellView* cell = cellAt(row))
            cell->setBackgroundColor(QColor(Qt::transparent));
        const TWDOutlineObject item = items().at(row);
        if (m_tableView->commandClicked() && item.type == TWDOutlineObjectType::includedFile
            && !item.text.isEmpty()) {
            openIncludedFile(item);
            m_tableView->deselectRow(row);
            continue;
        }
        setSuppressHighlighting(true);
        clearHighlighting();
        m_tableView->deselectRow(row);
        QObject* window = qobject_cast<Window*>(m_tableView->window());
        NotificationCenter& center = NotificationCenter::defaultCenter();
        // Flashing happens in the editor, which the window shows first.
        center.post(NotificationName::switchToEditor(), window);
        center.post(NotificationName::flashTextRangeInEditor(), window,
            { { QStringLiteral("object"), rowDictionary(row) } });
        QPointer<NavigatorTableController> self(this);
        m_timers->schedule(suppressionDelay, [self] {
            if (self)
                self->setSuppressHighlighting(false);
        });
    }
}

void NavigatorTableController::openIncludedFile(const TWDOutlineObject& item)
{
    const Document* document = m_document.data();
    if (!document)
        return;
    const std::optional<QString> path = NavigatorIncludeResolver::fileForIncludePath(*document, item.text);
    if (!path)
        return;
    if (m_includeOpener)
        m_includeOpener(*path);
    setSuppressHighlighting(true);
    clearHighlighting();
}

void NavigatorTableController::tableViewColumnDidResize()
{
    invalidateRowHeightCacheAndReload();
}

void NavigatorTableController::invalidateRowHeightCacheAndReload()
{
    m_style.invalidateCache();
    // Not inside the resize that asked for it.
    QPointer<NavigatorTableController> self(this);
    MainQueue::post([self] {
        if (self)
            self->reloadData();
    });
}

std::optional<int> NavigatorTableController::indexOfItemClosestToRange(Range range)
{
    QList<TWDOutlineObject> rows = items();
    const std::optional<int> row = NavigatorOutlineModel::indexOfItemClosestToRange(rows, range);
    clearHighlighting();
    return row;
}

void NavigatorTableController::clearHighlighting()
{
    m_model->clearHighlighting();
}

} // namespace tw
