/*
 * Connects the navigator's outline items to its table. reloadData() compares the model's rows with
 * the copy shown last and measures again only what changed, unless the text size or width did;
 * painting then asks cellAt(), through the delegate, for a shared cell set up for the row. A press
 * goes through shouldSelectRow(), which marks the row, and tableViewSelectionDidChange() to the
 * click helper, whose callback is actOnRow(). That opens an included file on a command click and
 * otherwise posts a notification to flash the row's text range.
 */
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
#include "sideboard/NavigatorRowDelegate.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/model/NavigatorIncludeResolver.h"
#include "sideboard/model/NavigatorOutlineModel.h"
#include "ui/model/ThemePalette.h"

#include <QHeaderView>
#include <QPainter>

#include <cmath>

namespace tw {

namespace {

qint64 sidebarTextSize()
{
    return UserDefaults::standard().integerForKey(Global::UserDefaults::sidebarTextSize());
}

// Whether two rows are painted alike: a row that only moved in the text looks the same.
bool paintedAlike(const TWDOutlineObject& a, const TWDOutlineObject& b)
{
    return a.type == b.type && a.level == b.level && a.active == b.active && a.text == b.text;
}

} // namespace

// The click helper reads the row count through a callback, which gives 0 while there is no table,
// so it never relies on a stored count.
NavigatorTableController::NavigatorTableController(
    NavigatorOutlineModel* model, TimerScheduler* timers, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_timers(timers)
    , m_theme(std::make_shared<Theme>())
    , m_plainCell(std::make_unique<CustomCellView>(false))
    , m_iconCell(std::make_unique<CustomCellView>(true))
    , m_click(
          *timers, [this] { return m_tableView ? int(items().size()) : 0; },
          [this](int row) { actOnRow(row); })
{
    m_plainCell->setObjectName(NavigatorRowStyle::cellIdentifier(TWDOutlineObjectType::none));
    m_iconCell->setObjectName(NavigatorRowStyle::cellIdentifier(TWDOutlineObjectType::image));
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
    // The table can outlive this controller, so its callbacks hold a guarded pointer and do
    // nothing, or give null or false, once the controller is gone.
    QPointer<NavigatorTableController> self(this);
    tableView->setItemDelegate(
        new NavigatorRowDelegate([self](int row) { return self ? self->cellAt(row) : nullptr; }, tableView));
    // Forgets what an earlier table showed. No viewport is -1 wide, so the next reloadData()
    // measures every row.
    m_shownRows.clear();
    m_shownWidth = -1;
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
    // `row` must be a valid index, as at() has no fallback.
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
    // The same viewport width that cellAt() gives its cells, so the text wraps in painting as it
    // did in measuring.
    const qreal width = m_tableView ? m_tableView->viewport()->width() : 0.0;
    return m_style.heightOfRow(row, items().at(row), sidebarTextSize(), width);
}

// Returns one of two shared cells, which the next call for a row of the same form overwrites: use
// the result before asking for another row.
CustomCellView* NavigatorTableController::cellAt(int row) const
{
    // Both counts are checked because the model's list can change before reloadData() brings the
    // table into line.
    if (!m_tableView || row < 0 || row >= m_tableView->rowCount() || row >= items().size())
        return nullptr;
    const TWDOutlineObject& item = items().at(row);
    CustomCellView* cell = NavigatorRowStyle::isIconKind(item.type) ? m_iconCell.get() : m_plainCell.get();
    configureCell(cell, item);
    // Must follow configureCell(), which sets the background from the item's active flag and would
    // wipe out the pressed row's colour.
    if (row == m_pressedRow)
        cell->setBackgroundColor(m_theme->cellSelectionColor());
    const QSize size(m_tableView->viewport()->width(), m_tableView->rowHeight(row));
    if (cell->size() != size)
        cell->resize(size);
    return cell;
}

void NavigatorTableController::configureCell(CustomCellView* cell, const TWDOutlineObject& item) const
{
    cell->setIndicatorColor(m_theme->sidebarBorderColor());
    cell->setLevel(qint64(item.level) + 1);
    cell->setIndent(qreal(item.indent()));
    NavCellIconView* icon = cell->iconView();
    // Only a cell with an icon, set up for an icon kind, needs the colour worked out from the
    // drawn tag; others take the theme's plain icon colour.
    const QColor iconColor = icon && NavigatorRowStyle::isIconKind(item.type)
        ? this->iconColor(item.type, icon->size())
        : ThemePalette::navigatorIcon(*m_theme);
    cell->setIconColor(iconColor);
    if (icon) {
        icon->setType(item.type);
        icon->setColor(iconColor);
    }
    cell->setAttributedString(attributedStringForElement(item));
    cell->setBackgroundColor(item.active ? m_theme->cellSelectionColor() : QColor(Qt::transparent));
}

// Working out a colour involves drawing the tag, so results are kept per type. They hold only for
// the theme colours, icon size and pixel ratio in the key: moving the window from a screen of
// ratio 1 to one of ratio 2 changes the key and empties the store.
QColor NavigatorTableController::iconColor(TWDOutlineObjectType type, const QSize& size) const
{
    const qreal pixelRatio = m_tableView ? m_tableView->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("%1 %2 %3 %4x%5 %6")
                            .arg(ThemePalette::navigatorIcon(*m_theme).rgba())
                            .arg(m_theme->sidebarBackgroundColor().rgba())
                            .arg(m_theme->cellSelectionColor().rgba())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(pixelRatio);
    if (key != m_iconColorsKey) {
        m_iconColors.clear();
        m_iconColorsKey = key;
    }
    auto found = m_iconColors.constFind(int(type));
    if (found == m_iconColors.constEnd()) {
        const QRectF frame(QPointF(), size);
        found = m_iconColors.insert(int(type),
            ThemePalette::navigatorIcon(
                *m_theme, size,
                [&](QPainter& painter, const QColor& color) {
                    NavCellIconView::drawTag(painter, frame, type, color);
                },
                pixelRatio));
    }
    return found.value();
}

void NavigatorTableController::updateRow(int row)
{
    // Ignoring rows outside the table, -1 included, lets removeAllSelectionColors() pass its old
    // row without a check.
    if (!m_tableView || row < 0 || row >= m_tableView->rowCount())
        return;
    m_tableView->viewport()->update(m_tableView->visualRect(m_tableView->model()->index(row, 0)));
}

void NavigatorTableController::reloadData()
{
    if (!m_tableView)
        return;
    const QList<TWDOutlineObject>& rows = items();
    const qint64 textSize = sidebarTextSize();
    const int width = m_tableView->viewport()->width();
    // Wrapping depends on both text size and width, so a change in either makes all the stored row
    // heights stale.
    const bool measureAll = textSize != m_shownTextSize || width != m_shownWidth;
    // If the table's row count no longer matches the remembered rows, they say nothing about it,
    // and 0 makes the table be filled as if new.
    const qsizetype oldCount = m_tableView->rowCount() == m_shownRows.size() ? m_shownRows.size() : 0;
    const qsizetype newCount = rows.size();

    // The rows alike at both ends stay as they are; those between are replaced.
    qsizetype head = 0;
    qsizetype tail = 0;
    if (!measureAll) {
        // Going from A B C to A X B C gives head 1 and tail 2: one row is inserted at 1, and only
        // rows 1 up to 4 - 2 = 2, that is row 1, are measured.
        const qsizetype common = std::min(oldCount, newCount);
        while (head < common && paintedAlike(m_shownRows.at(head), rows.at(head)))
            ++head;
        // The limit keeps a row from counting in both ends. From A A to A A A the head takes 2 and
        // leaves the tail 0, so the new row goes in at 2.
        while (tail < common - head
            && paintedAlike(m_shownRows.at(oldCount - 1 - tail), rows.at(newCount - 1 - tail)))
            ++tail;
    }
    if (oldCount == 0 || measureAll) {
        m_tableView->setRowCount(int(newCount));
    } else if (newCount > oldCount) {
        // Inserting at the head moves the unchanged rows at the end down together with their
        // heights, so they need no measuring.
        for (qsizetype added = 0; added < newCount - oldCount; ++added)
            m_tableView->insertRow(int(head));
    } else if (newCount < oldCount) {
        // Each removal moves the next surplus row up to the same index, so the index stays at the
        // head.
        for (qsizetype removed = 0; removed < oldCount - newCount; ++removed)
            m_tableView->removeRow(int(head));
    }
    const qsizetype firstChanged = head;
    const qsizetype endChanged = measureAll ? newCount : newCount - tail;
    // With as many rows as before, each row between is compared on its own: a highlight that
    // moves from the top of a long outline to its end changes two rows, not all between.
    const bool sameRows = !measureAll && oldCount > 0 && newCount == oldCount;
    // Each height set while the header paints finds its row's place on screen, which after a
    // change of size means adding up every row above it: a first fill of seventy thousand rows
    // took over a second. With updates held the places are added up once, at the next paint.
    QHeaderView* header = m_tableView->verticalHeader();
    // If the header's updates are already off, whoever turned them off must turn them on again, so
    // they are left alone here.
    const bool holdUpdates = header->updatesEnabled() && endChanged - firstChanged > 64;
    if (holdUpdates)
        header->setUpdatesEnabled(false);
    for (qsizetype row = firstChanged; row < endChanged; ++row) {
        if (sameRows && paintedAlike(m_shownRows.at(row), rows.at(row)))
            continue;
        // Rounded up, so that a fractional height doesn't cut off the last line.
        m_tableView->setRowHeight(int(row), int(std::ceil(heightOfRow(int(row)))));
        // A single row is repainted only when the rows keep their places; otherwise the whole
        // viewport is updated below.
        if (sameRows && !m_repaintAll)
            updateRow(int(row));
        ++m_rowsRefreshed;
    }
    if (holdUpdates)
        header->setUpdatesEnabled(true);
    // Rows added or removed move the ones after them; a new colour or size changes them all.
    if (measureAll || m_repaintAll || newCount != oldCount)
        m_tableView->viewport()->update();
    // The next call compares against this copy, so it must be taken only after the table has been
    // brought to match `rows`.
    m_shownRows = rows;
    m_shownTextSize = textSize;
    m_shownWidth = width;
    m_repaintAll = false;
    // Otherwise the mark would stay on an index that no longer exists and show up again if the
    // list grew back.
    if (m_pressedRow >= newCount)
        m_pressedRow = -1;
}

void NavigatorTableController::scrollRowToVisible(int row)
{
    if (!m_tableView || row < 0 || row >= m_tableView->rowCount())
        return;
    m_tableView->scrollTo(m_tableView->model()->index(row, 0));
}

// At most one row carries the press colour, so repainting that one is enough. Active rows keep
// their colour, which comes from the item.
void NavigatorTableController::removeAllSelectionColors()
{
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    updateRow(pressed);
}

// Besides answering, this marks the row as pressed. A negative row leaves the earlier mark alone,
// while one past the end clears it and is refused.
bool NavigatorTableController::shouldSelectRow(int row)
{
    if (row < 0)
        return false;
    removeAllSelectionColors();
    if (!m_tableView || row >= m_tableView->rowCount() || row >= items().size())
        return false;
    m_pressedRow = row;
    updateRow(row);
    return true;
}

void NavigatorTableController::tableViewSelectionDidChange()
{
    if (!m_tableView)
        return;
    m_click.selectionChanged(m_tableView->selectedRowIndexes());
}

void NavigatorTableController::actOnRow(int row)
{
    // The press mark ends when the click is acted on; a mark since moved to another row is kept.
    if (row == m_pressedRow)
        removeAllSelectionColors();
    // A copy, so that the item stays valid whatever the calls below do to the model's list.
    const TWDOutlineObject item = items().at(row);
    // An included file with empty text has no path to resolve, so even a command click on it takes
    // the flashing route below.
    if (m_tableView->commandClicked() && item.type == TWDOutlineObjectType::includedFile
        && !item.text.isEmpty()) {
        openIncludedFile(item);
        m_tableView->deselectRow(row);
        return;
    }
    // Highlighting is suppressed and cleared before the notification is posted, so the flag is
    // already on when observers react to it. The timer below turns it off again after
    // suppressionDelay.
    setSuppressHighlighting(true);
    clearHighlighting();
    m_tableView->deselectRow(row);
    QObject* window = qobject_cast<Window*>(m_tableView->window());
    // The window's editor flashes the range; while the window shows its preview, the
    // preview goes to the range's page instead and the window stays on it.
    NotificationCenter::defaultCenter().post(NotificationName::flashTextRangeInEditor(), window,
        { { QStringLiteral("object"), rowDictionary(row) } });
    QPointer<NavigatorTableController> self(this);
    m_timers->schedule(suppressionDelay, [self] {
        if (self)
            self->setSuppressHighlighting(false);
    });
}

// Without a document, or when the path can't be resolved, this returns before touching the
// highlighting; actOnRow() deselects the row in either case.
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
    // Cleared at once rather than in the posted reload, so heights asked for in between are
    // measured afresh.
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
    // The search is given a copy of the rows, so the model's own items are changed only by the
    // clearHighlighting() that follows.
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
