/*
 * Shows the links found by the model as table rows and turns searches, clicks and drags into
 * actions on them. Changes to the links, the search text or the colours all lead to reloadData,
 * which passes the search text to the model and refreshes the rows from its items. A click runs
 * through shouldSelectRow, which colours the row, and tableViewSelectionDidChange, which hands the
 * selection to the delayed click; that ends in actOnRow and later clearRow. The model is bound
 * when the view is about to appear and unbound when it has disappeared.
 */
#include "panels/LinksViewController.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "panels/model/LinksListModel.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/Pasteboard.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/Workspace.h"
#include "sideboard/SideboardScenes.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tw {

void LinksViewController::registerScene(SceneRegistry& registry)
{
    SideboardScenes::registerPanel<LinksViewController>(registry, QStringLiteral("Links"));
}

// m_click is built from *m_timers, so m_timers has to stay declared before it in the class. The
// count callback reports 0 rows while there is no table, because actOnRow uses m_tableView without
// a check.
LinksViewController::LinksViewController(TimerScheduler* timers, QObject* parent)
    : SideboardChildViewController(parent)
    , m_timers(timers)
    , m_model(std::make_unique<LinksListModel>())
    , m_click(
          *m_timers, [this] { return m_tableView ? int(m_model->items().size()) : 0; },
          [this](int row) { actOnRow(row); })
{
    connect(m_model.get(), &LinksListModel::linksChanged, this, &LinksViewController::reloadData);
}

LinksViewController::~LinksViewController()
{
    // The observer callbacks capture this, so they are removed before the members they use are
    // destroyed.
    removeObservers();
    m_model->unbind();
    m_model->cancelAll();
}

void LinksViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* searchRow = new QWidget(view);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(10, 8, 10, 8);
    CustomSearchField* searchField = nullptr;
    m_searchFieldContainer = makeSearchBox(searchRow, &searchField);
    m_searchField = searchField;
    searchLayout->addWidget(m_searchFieldContainer, 1);
    column->addWidget(searchRow);

    m_tableView = new LinksTableView(view);
    m_tableView->setDelegate(this);
    m_tableView->shouldSelectRow = [this](int row) { return shouldSelectRow(row); };
    m_tableView->selectionDidChange = [this] { tableViewSelectionDidChange(); };
    m_tableView->writeRowToPasteboard = [this](int row, QMimeData* data) {
        Pasteboard pasteboard(data);
        return writeRowToPasteboard(row, pasteboard);
    };
    column->addWidget(m_tableView, 1);
    if (QWidget* bar = makeBottomBar(view))
        column->addWidget(bar);

    connect(m_searchField, &QLineEdit::textChanged, this, &LinksViewController::reloadData);
    setView(view);
    awakeViewsFromNib(view);
}

void LinksViewController::viewDidLoad()
{
    SideboardChildViewController::viewDidLoad();
    placeholderView()->setText(QStringLiteral("The Links list shows you all the links in your document."));
    reloadData();
}

void LinksViewController::viewWillAppear()
{
    SideboardChildViewController::viewWillAppear();
    updateTheme();
    m_model->bind(document());
    m_model->scanDocument();
    // Drops observers left from an earlier appearance, so that appearing twice without
    // disappearing in between does not register them twice.
    removeObservers();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_updateSidebarObserver = center.addObserver(
        NotificationName::updateSidebar(), nullptr, this, [this](const Notification&) { reloadData(); });
    m_updateEditorObserver = center.addObserver(
        NotificationName::updateEditor(), window(), this, [this](const Notification&) { updateTheme(); });
}

void LinksViewController::viewDidAppear()
{
    SideboardChildViewController::viewDidAppear();
    reloadData();
}

void LinksViewController::viewDidDisappear()
{
    SideboardChildViewController::viewDidDisappear();
    m_model->unbind();
    removeObservers();
}

void LinksViewController::removeObservers()
{
    NotificationCenter::defaultCenter().removeObservers(
        { &m_updateSidebarObserver, &m_updateEditorObserver });
}

void LinksViewController::setTextColor(const QColor& color)
{
    m_textColor = color;
    reloadData();
}

void LinksViewController::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    reloadData();
}

LinkCellView* LinksViewController::cellAt(int row) const
{
    // Tests the table's row count rather than the model's, because the two can differ between a
    // change in the model and the end of the next reload.
    if (!m_tableView || row < 0 || row >= m_tableView->rowCount())
        return nullptr;
    return qobject_cast<LinkCellView*>(m_tableView->cellWidget(row, 0));
}

void LinksViewController::reloadData()
{
    // The comparison keeps this from looping: linksChanged leads back to reloadData, and a text
    // that already matches is not set again. The items are read only afterwards, since they depend
    // on the search.
    if (m_searchField && m_searchField->text() != m_model->searchString())
        m_model->setSearchString(m_searchField->text());
    const QList<MarkdownLink>& items = m_model->items();
    // This counts the listed links, so a search without matches also disables the export button
    // and shows the placeholder.
    const bool hasItems = !items.isEmpty();
    if (ActivatableButton* button = exportButton())
        button->setEnabled(hasItems);
    // The colour setters and the model's signal can call this before the view is loaded, when the
    // placeholder must be left alone.
    if (isViewLoaded())
        placeholderView()->setHidden(hasItems);
    if (!m_tableView)
        return;

    const QList<int> selected = m_tableView->selectedRowIndexes();
    const double size = sidebarTextPointSize();
    QFont regular;
    // At a size of 13 the second line gets lround(10.4) = 10 pixels and the title 13. The lower
    // bound of 1 is there because QFont does not accept a pixel size of zero or less.
    regular.setPixelSize(std::max(1, int(std::lround(0.8 * size))));
    QFont bold;
    bold.setPixelSize(std::max(1, int(std::lround(size))));
    bold.setBold(true);
    const int height = int(std::ceil(LinksListModel::rowHeight(size)));
    Document* document = this->document();
    const QColor inactive
        = document ? ThemeController::forDocument(*document)->currentTheme()->inactiveColor() : m_borderColor;

    m_tableView->setRowCount(int(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        const MarkdownLink& link = items[row];
        const QString identifier = LinksListModel::cellIdentifier(link);
        LinkCellView* cell = cellAt(row);
        // A cell's glyph cannot change after construction, so a row whose link is now of another
        // kind gets a new cell. The table takes ownership of it and disposes of the one it
        // replaces.
        if (!cell || cell->objectName() != identifier) {
            cell = new LinkCellView(identifier);
            m_tableView->setCellWidget(row, 0, cell);
        }
        const QVariantMap strings = LinksListModel::rowValue(link, m_textColor, m_borderColor)
                                        .value(QStringLiteral("link"))
                                        .toMap();
        // Definitions show their tag above the address, reference uses show the title above the
        // tag, and the other kinds show the title above the address.
        const bool definition = identifier == u"RefLinkCell";
        cell->textField()->setText(definition ? strings.value(QStringLiteral("tag")).toString()
                                              : strings.value(QStringLiteral("title")).toString());
        cell->urlField()->setText(identifier == u"RefCell" ? strings.value(QStringLiteral("tag")).toString()
                                                           : strings.value(QStringLiteral("url")).toString());
        QPalette palette = cell->palette();
        palette.setColor(QPalette::WindowText, m_textColor);
        cell->setPalette(palette);
        if (document) {
            cell->textField()->setFont(bold);
            cell->urlField()->setFont(regular);
            cell->setBorderColor(inactive);
        }
        if (ImageLinkView* image = cell->imageView())
            image->setColor(imageIconColor(*image));
        // New and reused cells alike lose the fill that shouldSelectRow gave them; the table's
        // selection is handled separately below.
        cell->setBackgroundColor(Qt::transparent);
        m_tableView->setRowHeight(row, height);
    }
    // The selection was read before the row count changed: if five rows shrink to three, a
    // selected row 4 is dropped here while row 1 stays selected.
    for (const int row : selected) {
        if (row >= items.size())
            m_tableView->deselectRow(row);
    }
}

QColor LinksViewController::imageIconColor(const ImageLinkView& icon)
{
    Document* document = this->document();
    if (!document)
        return m_borderColor;
    const Theme& current = *ThemeController::forDocument(*document)->currentTheme();
    const qreal pixelRatio = icon.devicePixelRatioF();
    // The key joins three theme colours with the icon's size and pixel ratio. While it is
    // unchanged the stored colour is returned without calling linksPanelIcon again. A single entry
    // serves all image rows, since their icons share one fixed size; any new input that affects
    // the colour must be added to the key.
    const QString key = QStringLiteral("%1 %2 %3 %4x%5 %6")
                            .arg(ThemePalette::sidebarGlyph(current).rgba())
                            .arg(current.sidebarBackgroundColor().rgba())
                            .arg(current.cellSelectionColor().rgba())
                            .arg(icon.width())
                            .arg(icon.height())
                            .arg(pixelRatio);
    if (key != m_imageIconKey) {
        m_imageIconColor = ThemePalette::linksPanelIcon(
            current, icon.size(),
            [&icon](QPainter& painter, const QColor& color) { icon.paintGlyph(painter, icon.size(), color); },
            pixelRatio);
        m_imageIconKey = key;
    }
    return m_imageIconColor;
}

QVariantMap LinksViewController::rowValue(int row) const
{
    const QList<MarkdownLink>& items = m_model->items();
    if (row < 0 || row >= items.size())
        return {};
    return LinksListModel::rowValue(items[row], m_textColor, m_borderColor);
}

void LinksViewController::removeAllSelectionColors()
{
    if (!m_tableView)
        return;
    for (int row = 0; row < m_tableView->rowCount(); ++row) {
        if (LinkCellView* cell = cellAt(row))
            cell->setBackgroundColor(Qt::transparent);
    }
}

// Answers the table's question and also changes the display: the old fills are cleared and the new
// row is coloured before the selection is granted. A row outside the list is refused with the
// fills untouched, but a missing document or cell refuses after they have been cleared.
bool LinksViewController::shouldSelectRow(int row)
{
    if (row < 0 || row >= m_model->items().size())
        return false;
    removeAllSelectionColors();
    Document* document = this->document();
    LinkCellView* cell = cellAt(row);
    if (!document || !cell)
        return false;
    cell->setBackgroundColor(ThemeController::forDocument(*document)->currentTheme()->cellSelectionColor());
    return true;
}

void LinksViewController::tableViewSelectionDidChange()
{
    if (!m_tableView)
        return;
    m_click.selectionChanged(m_tableView->selectedRowIndexes());
}

void LinksViewController::actOnRow(int row)
{
    // A copy, so the link does not depend on the model's list during the calls below. QList::at
    // needs a valid index, so the row must still be in the list.
    const MarkdownLink link = m_model->items().at(row);
    if (m_tableView->commandClicked()) {
        // The workspace opens web and mail addresses only; anything else is refused there.
        if (link.url())
            Workspace::shared().openURL(*link.url());
        else
            SoundPlayer::shared().beep();
    } else {
        // The cast gives null when the table does not sit in a Window, and the notification is
        // then posted with a null sender.
        QObject* window = qobject_cast<Window*>(m_tableView->window());
        NotificationCenter::defaultCenter().post(NotificationName::flashTextRangeInEditor(), window,
            { { QStringLiteral("object"), rowValue(row) } });
    }
    // Only the row number is kept for the later call. clearRow looks the cell up again, because a
    // reload may have replaced or removed it in the meantime.
    m_click.afterDelay([this, row] { clearRow(row); });
}

void LinksViewController::clearRow(int row)
{
    if (LinkCellView* cell = cellAt(row))
        cell->setBackgroundColor(Qt::transparent);
    if (m_tableView)
        m_tableView->deselectRow(row);
}

bool LinksViewController::writeRowToPasteboard(int row, Pasteboard& pasteboard) const
{
    const QList<MarkdownLink>& items = m_model->items();
    // Returning false makes LinksTableView discard the drag data and start no drag.
    if (row < 0 || row >= items.size())
        return false;
    pasteboard.setData(Pasteboard::stringType(), LinksListModel::dragString(items[row]).toUtf8());
    return true;
}

void LinksViewController::deleteSelectedRow() { }

void LinksViewController::updateTheme()
{
    applyScrollerColors(m_tableView);
}

void LinksViewController::updateColors()
{
    SideboardChildViewController::updateColors();
    const std::shared_ptr<Theme>& theme = this->theme();
    // Both colours are assigned directly, since setTextColor and setBorderColor would each reload
    // the rows; one reload at the end covers them.
    m_textColor = theme->textColor();
    m_borderColor = theme->borderColor();
    if (m_searchField && m_searchFieldContainer) {
        m_searchField->applyTheme(*theme, *m_searchFieldContainer);
        m_searchFieldContainer->update();
    }
    reloadData();
}

std::optional<QString> LinksViewController::exportString() const
{
    // Uses the same items as the table, so an active search narrows the export too.
    return LinksListModel::exportString(m_model->items());
}

} // namespace tw
