/*
 * Runs the bin's table: it mirrors the cards of a BinModel as one BinCellView per row and turns
 * clicks, keys and drops into changes of that model. Edits go to the model first, and
 * reloadTable() then rebuilds the rows and cells from it, so cells hold no state that must
 * survive. Selection lives in the table's selection model, with m_selectedView remembering the
 * cell last marked. A card is edited in a preview popover, whose text is written back to the model
 * when it closes. Notification observers are registered as the view appears and share one token
 * list.
 */
#include "sideboard/BinViewController.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/AttributedString.h"
#include "platform/ParagraphStyle.h"
#include "platform/TextMeasurer.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/Window.h"
#include "sideboard/BinCellView.h"
#include "sideboard/BinNewItemButton.h"
#include "sideboard/BinQuickLookViewController.h"
#include "sideboard/BottomBarView.h"
#include "sideboard/PlaceholderView.h"
#include "text/TWTextView.h"
#include "ui/ActivatableButton.h"
#include "ui/ContainerView.h"
#include "ui/TWPopover.h"
#include "ui/model/Delay.h"
#include "ui/model/ThemePalette.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace tw {

namespace {

// The editor text view a drag started in, when it did.
TWTextView* sourceTextView(QObject* source)
{
    // The search starts at the source itself and climbs its parents, so a drag begun by a child of
    // the text view is found too. A null source skips the loop and gives null.
    for (QObject* object = source; object; object = object->parent()) {
        if (auto* view = qobject_cast<TWTextView*>(object))
            return view;
    }
    return nullptr;
}

} // namespace

BinViewController::BinViewController(QObject* parent)
    : SideboardChildViewController(parent)
    , m_font(BinModel::baseFont())
    , m_currentFont(m_font)
{
    // Changes the model announces rebuild the table even when they did not start here.
    connect(&m_model, &BinModel::cardsChanged, this, &BinViewController::reloadTable);
}

BinViewController::~BinViewController()
{
    removeObservations();
}

QString BinViewController::placeholderText()
{
    return QStringLiteral("The Bin holds blocks of text. Drag and drop text in and out.");
}

void BinViewController::loadView()
{
    auto* view = new ContainerView();
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tableView = new TWBinTableView(view);
    layout->addWidget(m_tableView, 1);

    BottomBarView* bar = makeBottomBar(view);
    m_newBinItemButton = new BinNewItemButton(bar);
    m_newBinItemButton->setFixedSize(30, 30);
    m_newBinItemButton->setToolTip(QStringLiteral("Add a card"));
    m_newBinItemButton->setAction([this] { addNewBinItem(); });
    if (auto* barLayout = qobject_cast<QHBoxLayout*>(bar->layout()))
        barLayout->insertWidget(0, m_newBinItemButton);
    layout->addWidget(bar);
    setView(view);
    awakeViewsFromNib(view);
}

void BinViewController::viewDidLoad()
{
    SideboardChildViewController::viewDidLoad();
    placeholderView()->setText(placeholderText());
    updateCurrentFont();
    m_tableView->setActionDelegate(this);
    m_tableView->setRowWriter([this](int row) { return m_model.beginDraggingRow(row); });
    m_tableView->setDropHandler([this](const TWBinTableView::Drop& drop) { applyDrop(drop); });
    m_tableView->setKeyHandler([this](QKeyEvent* event) { return keyDown(event); });
    connect(m_tableView, &TWBinTableView::rowDoubleClicked, this, &BinViewController::doubleClickEvent);
    // Qt gives a view a new selection model whenever its item model is set, so this connection
    // holds only while the table keeps its present item model.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &BinViewController::tableViewSelectionDidChange);
    reloadTable();
}

void BinViewController::viewWillAppear()
{
    SideboardChildViewController::viewWillAppear();
    updateCurrentFont();
    updateTheme();
    // Drops tokens left from an earlier appearance, so that a notification does not run its
    // handler twice. viewDidAppear() adds to the same list afterwards and so must not come first.
    removeObservations();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observations.append(center.addObserver(
        NotificationName::updateSidebar(), nullptr, this, [this](const Notification&) { reloadTable(); }));
    m_observations.append(center.addObserver(
        NotificationName::updateEditor(), window(), this, [this](const Notification&) { updateTheme(); }));
}

void BinViewController::viewDidAppear()
{
    SideboardChildViewController::viewDidAppear();
    reloadTable();
    if (Document* owner = document()) {
        m_observations.append(
            NotificationCenter::defaultCenter().addObserver(NotificationName::forceDocumentReload(), owner,
                this, [this](const Notification& notification) { forceDocumentReload(notification); }));
    }
}

void BinViewController::viewDidDisappear()
{
    SideboardChildViewController::viewDidDisappear();
    if (document())
        removeObservations();
}

void BinViewController::removeObservations()
{
    for (const NotificationCenter::Token token : std::as_const(m_observations))
        NotificationCenter::defaultCenter().removeObserver(token);
    m_observations.clear();
}

void BinViewController::setRepresentedObject(QObject* object)
{
    SideboardChildViewController::setRepresentedObject(object);
    m_model.setDocument(document());
    // Before the view is loaded there is nothing to fill; viewDidLoad() does the first reload.
    if (isViewLoaded())
        reloadTable();
}

void BinViewController::setTextColor(const QColor& color)
{
    m_textColor = color;
    reloadTable();
}

void BinViewController::updateCurrentFont()
{
    m_currentFont = BinModel::currentFont();
}

void BinViewController::updateTheme()
{
    // The scroll bars follow the palette of the theme's mode; nothing more to set here.
    if (!m_tableView || !document())
        return;
    m_tableView->verticalScrollBar()->update();
}

int BinViewController::selectedRow() const
{
    if (!m_tableView || !m_tableView->selectionModel())
        return -1;
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    // With no selection the result is -1, which callers screen out through isValidRow().
    return rows.isEmpty() ? -1 : rows.first().row();
}

void BinViewController::selectRow(int row)
{
    if (m_tableView && m_model.isValidRow(row))
        m_tableView->selectRow(row);
}

qreal BinViewController::heightOfRow(int row) const
{
    // The viewport's width leaves out the frame and a visible scroll bar, so the text is measured
    // for the width the cell really gets.
    const qreal width = m_tableView ? m_tableView->viewport()->width() : 0;
    return m_model.heightOfRow(row, width, m_currentFont);
}

void BinViewController::configureCell(BinCellView* cell, int row)
{
    // Without a document the theme is not consulted and the cell keeps the colours it already has.
    if (Document* owner = document()) {
        const std::shared_ptr<Theme>& colors = theme();
        cell->setInactiveTextColor(colors->binInactiveTextColor());
        cell->setActiveTextColor(colors->binActiveTextColor());
        cell->setInactiveBackgroundColor(colors->binInactiveBackgroundColor());
        cell->setActiveBackgroundColor(colors->binActiveBackgroundColor());
        cell->setBorderColor(colors->sidebarBorderColor());
        cell->setSurfaceColor(colors->sidebarBackgroundColor());
        Q_UNUSED(owner)
    }
    cell->setTextFont(m_currentFont.screenFont());
    cell->setTag(row);
    cell->setObjectValue(m_model.objectValue(row).value_or(QString()));
}

BinCellView* BinViewController::cellForRow(int row)
{
    // The model can be ahead of the table until the next reload: with 4 cards but 3 table rows,
    // row 3 is valid in the model and still has no cell here.
    if (!m_tableView || !m_model.isValidRow(row) || row >= m_tableView->itemModel()->rowCount())
        return nullptr;
    const QModelIndex index = m_tableView->itemModel()->index(row, 0);
    auto* cell = qobject_cast<BinCellView*>(m_tableView->indexWidget(index));
    if (!cell) {
        cell = new BinCellView();
        // The action deletes the selected row rather than a captured row number. The two agree
        // because a cell shows its close button only while selected.
        cell->setCloseAction([this] { deleteSelectedRow(); });
        // The table takes ownership of the cell and disposes of it along with its row.
        m_tableView->setIndexWidget(index, cell);
    }
    return cell;
}

void BinViewController::reloadTable()
{
    // Done before the early return, so the font is current even while no view is loaded.
    updateCurrentFont();
    if (!isViewLoaded() || !m_tableView)
        return;
    const int cards = m_model.count();
    if (ActivatableButton* button = exportButton())
        button->setEnabled(cards > 0);
    placeholderView()->setHidden(cards > 0);

    // Read before the rows are reset, since removing them also loses the selection.
    const int selected = selectedRow();
    // Forgotten before the rows go, so that a selection change during their removal does not reach
    // for an old cell.
    m_selectedView = nullptr;
    // Going through zero discards the existing cells, and cellForRow() then builds a new one for
    // each card.
    m_tableView->setRowCount(0);
    m_tableView->setRowCount(cards);
    for (int row = 0; row < cards; ++row) {
        m_tableView->verticalHeader()->resizeSection(row, qRound(heightOfRow(row)));
        configureCell(cellForRow(row), row);
    }
    // The selection is restored by row number, not by card. If row 4 of 5 was selected and 4 cards
    // remain, row 4 is no longer valid and nothing is selected.
    if (m_model.isValidRow(selected))
        selectRow(selected);
}

void BinViewController::tableViewSelectionDidChange()
{
    // The old cell is unmarked first, so at most one card looks selected even when the new
    // selection is empty.
    if (m_selectedView) {
        m_selectedView->setSelected(false);
        m_selectedView = nullptr;
    }
    const int row = selectedRow();
    if (BinCellView* cell = m_model.isValidRow(row) ? cellForRow(row) : nullptr) {
        cell->setSelected(true);
        m_selectedView = cell;
    }
}

void BinViewController::removeItemAtRow(int row)
{
    if (!m_model.isValidRow(row))
        return;
    m_model.removeItemAtRow(row);
    // reloadTable() restores the selected row number, so without this, deleting row 2 of 5 would
    // leave the following card, now row 2, selected.
    if (m_tableView)
        m_tableView->clearSelection();
    reloadTable();
}

void BinViewController::deleteSelectedRow()
{
    const int row = selectedRow();
    if (m_model.isValidRow(row))
        removeItemAtRow(row);
}

void BinViewController::removeDraggedRow()
{
    m_model.removeDraggedRow();
    reloadTable();
}

void BinViewController::addNewBinItem()
{
    const int row = m_model.addNewBinItem();
    // A negative row means there is no new card to show.
    if (row < 0 || !m_tableView)
        return;
    // The table needs its new row before it can scroll to it, select it or supply its cell.
    reloadTable();
    m_tableView->scrollToBottom();
    selectRow(row);
    if (BinCellView* cell = cellForRow(row)) {
        const QPointer<BinViewController> self = this;
        // A reload during the delay replaces the cells, which clears this pointer and cancels the
        // preview. While the cell lives, the captured row number therefore still belongs to it.
        const QPointer<BinCellView> target = cell;
        delay(m_quickLookDelay, [self, row, target] {
            if (self && target)
                self->openQuickLook(row, target);
        });
    }
}

void BinViewController::doubleClickEvent(int row)
{
    if (!m_model.isValidRow(row))
        return;
    // Selecting first makes the previewed card the marked one; an already selected row is left
    // alone.
    if (row != selectedRow())
        selectRow(row);
    openQuickLook(row, cellForRow(row));
}

bool BinViewController::keyDown(QKeyEvent* event)
{
    const int row = selectedRow();
    // Keys that produce no text, such as arrows and bare modifiers, are declined here. Backspace
    // and Delete do carry a control character, so they pass this test.
    if (!m_model.isValidRow(row) || event->text().isEmpty())
        return false;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        removeItemAtRow(row);
        return true;
    }
    if (event->text() == u" ") {
        BinCellView* cell = cellForRow(row);
        if (!cell)
            return false;
        openQuickLook(row, cell);
        // The space counts as handled even if openQuickLook() declines because a preview is
        // already open.
        return true;
    }
    return false;
}

void BinViewController::openQuickLook(int row, BinCellView* view)
{
    // A set m_quicklookViewController means a preview is open, and a second one is refused until
    // popoverDidClose() clears it.
    if (m_quicklookViewController || !view || !m_model.isValidRow(row))
        return;
    auto* content = new BinQuickLookViewController();
    m_quicklookViewController = content;
    content->setContents(m_model.objectValue(row).value_or(QString()));
    content->setRow(row);

    AttributedString::Attributes attributes;
    attributes.setFont(m_currentFont);
    attributes.setParagraphStyle(ParagraphStyle());
    // The text wraps at 500 - 2 * 20 = 460 points, and the height adds both margins plus 5. Text
    // 600 high gives 645; text 300 high gives 345, which is raised to the minimum of 500 below.
    const qreal height = TextMeasurer::boundingHeight(
                             AttributedString(content->contents(), attributes), 500 - 2 * content->xPadding())
        + 2 * content->yPadding() + 5;

    // Owned by the panel, not the cell: a reload replaces the cells while the preview is open.
    auto* shown = new TWPopover(viewIfLoaded());
    shown->setContentViewController(content);
    shown->setContentSize(QSize(500, qRound(std::max<qreal>(500, height))));
    content->setPopover(shown);
    m_popover = shown;
    // The edited text is read back before the popover is released. Deletion is deferred because
    // the popover is still emitting this signal.
    connect(shown, &Popover::didClose, this, [this, shown] {
        popoverDidClose();
        shown->deleteLater();
    });
    shown->show(view->rect(), view, Popover::Edge::MaxX);
}

void BinViewController::popoverDidClose()
{
    BinQuickLookViewController* content = m_quicklookViewController;
    if (!content)
        return;
    // The text view exists only once the content has loaded, and the row may have gone while the
    // preview was open; in either case nothing is written back.
    if (content->textView() && m_model.isValidRow(content->row()))
        m_model.replaceItemAtRow(content->row(), content->textView()->toPlainText());
    m_quicklookViewController = nullptr;
}

void BinViewController::applyDrop(const TWBinTableView::Drop& drop)
{
    BinModel::Drop cards;
    cards.string = drop.string;
    cards.targetRow = drop.gap;
    cards.copyOnly = drop.copyOnly;
    // The table is tested first, marking a drag within the bin. A source that is neither the table
    // nor inside an editor leaves cards.source at its default.
    if (drop.source == m_tableView) {
        cards.source = BinModel::DropSource::Bin;
    } else if (TWTextView* editor = sourceTextView(drop.source)) {
        cards.source = BinModel::DropSource::TextView;
        cards.cutFromSource = BinModel::cutSelection(editor->engine());
    }
    m_model.applyDrop(cards);
    reloadTable();
}

void BinViewController::forceDocumentReload(const Notification& notification)
{
    // Reloads only for a notification about this controller's own document.
    if (document() && notification.object == document())
        reloadTable();
}

std::optional<QString> BinViewController::exportString() const
{
    return m_model.exportString();
}

void BinViewController::updateColors()
{
    SideboardChildViewController::updateColors();
    if (!viewIfLoaded() || !viewIfLoaded()->window()->isVisible())
        return;
    // Also recolours the cards: the setter reloads the table, and configureCell() reads the theme
    // again for each new cell.
    setTextColor(theme()->textColor());
    if (m_newBinItemButton) {
        m_newBinItemButton->setActiveColor(theme()->themeSecondaryColor());
        m_newBinItemButton->setInactiveColor(ThemePalette::sidebarGlyph(*theme()));
    }
}

} // namespace tw
