/*
 * Keeps the list of a document's assets in step with the document and its text. updateDataSource
 * reloads the items, marks those the text scanner found, and calls reloadTable, which rebuilds the
 * rows from scratch and lets selectionDidChange set each row's look. Row numbers therefore hold
 * only until the next rebuild, and a rename that waits for the event loop is keyed by item
 * identifier instead. Renames and deletions are carried out by AssetsEditing, after which the list
 * is loaded again. Document observers are added in viewWillAppear and removed in viewDidDisappear.
 */
#include "panels/AssetsViewController.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/GlobalStrings.h"
#include "documents/TextStorage.h"
#include "panels/AssetCellView.h"
#include "panels/AssetIconView.h"
#include "panels/AssetNameField.h"
#include "panels/AssetPreviewPanel.h"
#include "panels/AssetsTableView.h"
#include "panels/model/AssetsEditing.h"
#include "platform/widgets/AlertPresenter.h"
#include "sideboard/BottomBarView.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/SideboardScenes.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "ui/ContainerView.h"
#include "ui/GoalCancel.h"
#include "ui/PlaceholderActionButton.h"

#include <QDir>
#include <QListWidgetItem>
#include <QVBoxLayout>

namespace tw {

namespace {

constexpr int rowHeight = 40;

} // namespace

void AssetsViewController::registerScene(SceneRegistry& registry)
{
    SideboardScenes::registerPanel<AssetsViewController>(registry, QStringLiteral("Assets Panel"));
}

AssetsViewController::AssetsViewController(QObject* parent)
    : SideboardChildViewController(parent)
    , m_textColor(Qt::red)
    , m_activeIconColor(Qt::green)
    , m_inactiveIconColor(Qt::red)
{
}

AssetsViewController::~AssetsViewController()
{
    // The observer callbacks capture this object, so they must be gone before it is, even when it
    // is destroyed while still shown.
    removeObservers();
}

QString AssetsViewController::placeholderText()
{
    return QStringLiteral("The Assets list shows items imported into your document.");
}

QString AssetsViewController::unavailableText()
{
    return QStringLiteral("Assets are only available for .tarnwick files.");
}

void AssetsViewController::loadView()
{
    auto* view = new ContainerView;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tableView = new AssetsTableView(view);
    m_tableView->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_tableView, 1);
    column->addWidget(makeBottomBar(view));
    setView(view);
}

void AssetsViewController::viewDidLoad()
{
    SideboardChildViewController::viewDidLoad();
    placeholderView()->setText(placeholderText());
    connect(m_tableView, &AssetsTableView::deleteRowRequested, this, &AssetsViewController::deleteRow);
    connect(m_tableView, &AssetsTableView::previewRowRequested, this, &AssetsViewController::togglePreview);
    connect(m_tableView, &AssetsTableView::inclusionRefused, this, &AssetsViewController::showInclusionAlert);
    // Selection and current row can change separately, so both signals lead to the same handler.
    // It reads the list's state itself, which makes a second call for one click harmless.
    connect(m_tableView, &QListWidget::itemSelectionChanged, this, &AssetsViewController::selectionDidChange);
    connect(m_tableView, &QListWidget::currentRowChanged, this, &AssetsViewController::selectionDidChange);
}

bool AssetsViewController::holdsAssets() const
{
    // No document counts as holding assets, so the panel then shows the ordinary placeholder
    // instead of the conversion button.
    return !document() || AssetsEditing::fileTypeHoldsAssets(document()->fileType());
}

int AssetsViewController::numberOfRows() const
{
    // This is also the bound that renameRow, deleteRow and previewRow check, so a document that
    // cannot hold assets has every row refused there, whatever items are loaded.
    return holdsAssets() ? int(m_dataSource.items().size()) : 0;
}

void AssetsViewController::viewWillAppear()
{
    SideboardChildViewController::viewWillAppear();
    updateDataSource();
    Document* shown = document();
    if (!holdsAssets()) {
        m_tableView->setAllowIncludes(false);
        placeholderView()->setShowConvertToTarnwickButton(true);
        placeholderView()->actionButton()->setAction([this] { convertToTarnwickDocument(); });
        placeholderView()->actionButton()->show();
        placeholderView()->setText(unavailableText());
    } else {
        placeholderView()->setText(placeholderText());
    }
    m_tableView->setDocument(shown);

    // Drops any earlier registration first, so appearing twice without disappearing does not leave
    // two sets of observers.
    removeObservers();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_documentObserver = center.addObserver(
        NotificationName::documentTextDidChange(), nullptr, this, [this](const Notification& notification) {
            // The list view posts this notification with a null sender, so the document is matched
            // by identifier. A missing identifier gives an invalid variant, fails the type check
            // and is ignored.
            const QVariant identifier = notification.userInfo.value(QStringLiteral("documentIdentifier"));
            if (document() && identifier.typeId() == QMetaType::QString
                && identifier.toString() == document()->identifier())
                updateDataSource();
        });
    if (shown) {
        // Registered for this document as the sender, so no identifier has to be compared.
        m_documentRevertObserver = center.addObserver(NotificationName::forceDocumentReload(), shown, this,
            [this](const Notification&) { updateDataSource(); });
    }
    // Needed besides updateDataSource above, which returns before touching the table when there is
    // no document or text storage.
    reloadTable();
}

void AssetsViewController::viewDidDisappear()
{
    SideboardChildViewController::viewDidDisappear();
    removeObservers();
    // Only hidden, so the next preview can use the same window again.
    if (m_previewPanel)
        m_previewPanel->hide();
}

void AssetsViewController::removeObservers()
{
    NotificationCenter::defaultCenter().removeObservers({ &m_documentObserver, &m_documentRevertObserver });
}

void AssetsViewController::updateDataSource()
{
    Document* shown = document();
    if (!shown || !shown->textStorage())
        return;
    // The order matters: the marks are set on freshly loaded items from a fresh scan, and both
    // must be done before reloadTable, because makeCell copies each mark into its icon.
    m_dataSource.loadItems(*shown);
    m_textScanner.scanText(*shown->textStorage());
    for (AssetItem& item : m_dataSource.items()) {
        // Included documents are looked up among the scanned file names and everything else among
        // the image URLs, so a path found only as the other kind does not mark the item.
        const QSet<QString>& targets
            = item.type() == AssetItemType::file ? m_textScanner.fileNames() : m_textScanner.imageURLs();
        item.setIsUsed(targets.contains(item.path()));
    }
    reloadTable();
}

void AssetsViewController::reloadTable()
{
    if (!m_tableView)
        return;
    // Read before clear(), which resets it. The row number is kept, not the item: with row 1 of 4
    // deleted, the item that moved up to row 1 is selected; with row 3 of 4 deleted, 3 is past the
    // end and nothing is.
    const int selected = m_tableView->currentRow();
    m_reloading = true;
    m_tableView->clear();
    const int rows = numberOfRows();
    for (int row = 0; row < rows; ++row) {
        const AssetItem& item = m_dataSource.items().at(row);
        // The item carries the name and the drag data; its cell view shows the row.
        auto* entry = new QListWidgetItem(item.name());
        // The list's own editor stays off, since names are edited in the cell's field; dragging
        // stays on so that the row can supply its reference.
        entry->setFlags((entry->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsEditable);
        entry->setData(AssetsTableView::ReferenceRole, item.output());
        // The cell view lies over the item and shows the name, so the item's own text must not
        // show through.
        entry->setForeground(Qt::transparent);
        entry->setToolTip(item.identifier());
        entry->setSizeHint(QSize(0, rowHeight));
        m_tableView->addItem(entry);
        // The entry has to be in the list before it can be given a widget; the list then owns the
        // cell and drops it at the next clear().
        if (AssetCellView* cell = makeCell(row))
            m_tableView->setItemWidget(entry, cell);
    }
    if (selected >= 0 && selected < rows)
        m_tableView->setCurrentRow(selected);
    m_reloading = false;
    // Called directly because makeCell builds every cell with a locked name, and no selection
    // signal follows when no row is selected again.
    selectionDidChange();
    showOrHidePlaceholder(rows);
}

AssetCellView* AssetsViewController::makeCell(int row)
{
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    const AssetItem& item = m_dataSource.items().at(row);
    auto* cell = new AssetCellView;
    AssetIconView* icon = cell->iconView();
    icon->setType(item.type());
    icon->setIsUsed(item.isUsed());
    icon->setActiveColor(m_activeIconColor);
    icon->setInactiveColor(m_inactiveIconColor);
    icon->update();
    AssetNameField* field = cell->nameField();
    field->setText(item.name());
    // Shows the start of a name too long for the field, not its end.
    field->setCursorPosition(0);
    QPalette colors = field->palette();
    colors.setColor(QPalette::Text, m_textColor);
    field->setPalette(colors);
    setNameFieldEditable(field, false);
    if (document())
        cell->setButtonColor(theme()->sidebarTextColor());
    // Acts on the selected row, not on the row the cell was built for; the two agree because
    // selectionDidChange enables the button on the selected row only.
    cell->closeButton()->setAction([this] { deleteSelectedRow(); });
    // A new name is taken when the editing ends; the row's cells are rebuilt afterwards, so the
    // rename runs once the field's own signal has returned.
    const QString identifier = item.identifier();
    connect(field, &QLineEdit::editingFinished, this, [this, field, identifier] {
        // Only the selected row's field is unlocked, so a signal from a locked one is no rename.
        if (field->isReadOnly())
            return;
        // The text is copied now, because the field may be gone by the time the queued call runs.
        const QString newName = field->text();
        QMetaObject::invokeMethod(
            this, [this, identifier, newName] { nameFieldEditingEnded(identifier, newName); },
            Qt::QueuedConnection);
    });
    return cell;
}

AssetCellView* AssetsViewController::cellForRow(int row) const
{
    if (!m_tableView || row < 0 || row >= m_tableView->count())
        return nullptr;
    return qobject_cast<AssetCellView*>(m_tableView->itemWidget(m_tableView->item(row)));
}

void AssetsViewController::setNameFieldEditable(AssetNameField* field, bool editable)
{
    field->setReadOnly(!editable);
    // Clicks on a name that cannot be edited select the row beneath it.
    field->setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
    field->setFocusPolicy(editable ? Qt::ClickFocus : Qt::NoFocus);
}

void AssetsViewController::selectionDidChange()
{
    if (!m_tableView)
        return;
    // The current row can remain set with nothing selected; -1 then matches no row, so all cells
    // are cleared and locked.
    const int selected = m_tableView->selectedItems().isEmpty() ? -1 : m_tableView->currentRow();
    // An open preview follows the selection.
    if (isPreviewShown() && selected >= 0 && selected != m_previewRow)
        previewRow(selected);
    const QColor selection = document() ? theme()->cellSelectionColor() : QColor(Qt::transparent);
    for (int row = 0; row < m_tableView->count(); ++row) {
        AssetCellView* cell = cellForRow(row);
        if (!cell)
            continue;
        const bool isSelected = row == selected;
        cell->setBackgroundColor(isSelected ? selection : QColor(Qt::transparent));
        setNameFieldEditable(cell->nameField(), isSelected);
        cell->closeButton()->setEnabled(isSelected);
        cell->closeButton()->setHidden(!isSelected);
    }
}

void AssetsViewController::nameFieldEditingEnded(const QString& identifier, const QString& newName)
{
    int row = -1;
    // The list may have been rebuilt since the call was queued, so the row is looked up again by
    // identifier; an item that has gone ends the edit quietly.
    for (int index = 0; index < m_dataSource.items().size(); ++index) {
        if (m_dataSource.items().at(index).identifier() == identifier)
            row = index;
    }
    if (row < 0)
        return;
    // An unchanged name is no edit: nothing is filed again and no undo step is made.
    if (newName == m_dataSource.items().at(row).name())
        return;
    // Rebuilding puts the old name back into the field after a refusal; a successful rename has
    // already rebuilt the list.
    if (!renameRow(row, newName))
        reloadTable();
}

void AssetsViewController::deleteSelectedRow()
{
    if (!m_tableView)
        return;
    const int row = m_tableView->selectedItems().isEmpty() ? -1 : m_tableView->currentRow();
    deleteRow(row);
    // Must follow deleteRow, whose rebuild selects the same row number again and so would leave
    // the next item selected.
    m_tableView->clearSelection();
    m_tableView->setCurrentRow(-1);
}

void AssetsViewController::showOrHidePlaceholder(int count)
{
    if (exportButton())
        exportButton()->setEnabled(count > 0);
    placeholderView()->setHidden(count > 0);
}

bool AssetsViewController::renameRow(int row, const QString& newName)
{
    Document* shown = document();
    if (!shown || row < 0 || row >= numberOfRows())
        return false;
    // A copy, since a reload of the data source during the rename could replace the item behind a
    // reference.
    const AssetItem item = m_dataSource.items().at(row);
    const AssetsEditing::RenameResult result = AssetsEditing::rename(*shown, item, newName, editorEngine());
    if (!result.error.isEmpty()) {
        showMessage(result.error);
        return false;
    }
    // Neither an error nor an identifier means that nothing was renamed, and there is no reason to
    // show.
    if (result.identifier.isEmpty())
        return false;
    updateDataSource();
    return true;
}

bool AssetsViewController::deleteRow(int row)
{
    Document* shown = document();
    if (!shown || row < 0 || row >= numberOfRows())
        return false;
    AssetsEditing::deleteItem(*shown, m_dataSource.items().at(row));
    updateDataSource();
    return true;
}

bool AssetsViewController::previewRow(int row)
{
    Document* shown = document();
    if (!shown || row < 0 || row >= numberOfRows())
        return false;
    // The folder is made at the first preview and shared by later ones; an invalid one is replaced
    // at the next attempt.
    if (!m_previewFolder || !m_previewFolder->isValid())
        m_previewFolder
            = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarnwick-assets-XXXXXX"));
    if (!m_previewFolder->isValid())
        return false;
    const std::optional<QUrl> url
        = AssetsEditing::previewURL(*shown, m_dataSource.items().at(row), m_previewFolder->path());
    if (!url)
        return false;
    // Recorded before opening, so selectionDidChange does not ask for this row again while the
    // preview shows it.
    m_previewRow = row;
    if (m_previewOpener)
        return m_previewOpener(*url);
    return showPreview(*url);
}

bool AssetsViewController::showPreview(const QUrl& url)
{
    if (!url.isLocalFile() || !m_tableView)
        return false;
    // The list's window is the parent and owns the preview; if it takes the preview down with it,
    // the guarded pointer turns null and a new one is made here.
    if (!m_previewPanel)
        m_previewPanel = new AssetPreviewPanel(m_tableView->window());
    m_previewPanel->showContent(AssetPreviewContent::load(url.toLocalFile()));
    // Placed only when it opens, so a preview the user has moved stays put while it follows the
    // selection.
    if (!m_previewPanel->isVisible()) {
        // Beside the panel, where it does not cover the text being written.
        const QPoint corner = m_tableView->mapToGlobal(QPoint(m_tableView->width() + 12, 0));
        m_previewPanel->move(corner);
        m_previewPanel->show();
    }
    m_previewPanel->raise();
    return true;
}

void AssetsViewController::togglePreview(int row)
{
    if (isPreviewShown()) {
        m_previewPanel->hide();
        return;
    }
    // A row of -1, sent when nothing is selected, is refused by previewRow.
    previewRow(row);
}

bool AssetsViewController::isPreviewShown() const
{
    return m_previewPanel && m_previewPanel->isVisible();
}

void AssetsViewController::convertToTarnwickDocument()
{
    if (Document* shown = document())
        shown->convertToTarnwickDocument();
}

void AssetsViewController::showInclusionAlert()
{
    Alert alert;
    alert.messageText = Global::Strings::disallowedIncludeAlertTitle();
    alert.informativeText = Global::Strings::disallowedIncludeInformativeText();
    alert.buttonTitles = { QStringLiteral("Convert to .tarnwick"), QStringLiteral("Cancel") };
    // The answer comes after this method has returned, when the panel may no longer exist, so the
    // callback holds a guarded pointer.
    const QPointer<AssetsViewController> self(this);
    AlertPresenter::shared().beginSheet(
        alert, m_tableView ? m_tableView->window() : nullptr, [self](int response) {
            if (self && response == Alert::firstButtonReturn)
                self->convertToTarnwickDocument();
        });
}

void AssetsViewController::showMessage(const QString& message)
{
    Alert alert;
    alert.messageText = message;
    AlertPresenter::shared().beginSheet(alert, m_tableView ? m_tableView->window() : nullptr, [](int) {});
}

TextEngine* AssetsViewController::editorEngine() const
{
    if (m_engineProvider)
        return m_engineProvider();
    Document* shown = document();
    QWidget* root = m_tableView ? m_tableView->window() : nullptr;
    if (!shown || !root)
        return nullptr;
    const auto views = root->findChildren<TWTextView*>();
    for (TWTextView* view : views) {
        // Views are matched by sharing the document's text storage; when several show it, the
        // first one found is used.
        if (view->engine() && view->engine()->storage() == shown->textStorage())
            return view->engine();
    }
    return nullptr;
}

std::optional<QString> AssetsViewController::exportString() const
{
    QString lines;
    // Each reference ends with a newline, whether the text uses the item or not. An empty list
    // gives an empty string, not an absent one.
    for (const AssetItem& item : m_dataSource.items())
        lines += item.output() + u'\n';
    return lines;
}

void AssetsViewController::updateColors()
{
    SideboardChildViewController::updateColors();
    const Theme& current = *theme();
    m_textColor = current.sidebarTextColor();
    m_activeIconColor = current.themeSecondaryColor();
    m_inactiveIconColor = current.inactiveColor();
    // Only a view that is already loaded is coloured; a colour change does not load it.
    if (auto* view = qobject_cast<ContainerView*>(viewIfLoaded()))
        view->setBackgroundColor(current.sidebarBackgroundColor());
    if (m_tableView) {
        QPalette palette = m_tableView->palette();
        palette.setColor(QPalette::Base, current.sidebarBackgroundColor());
        palette.setColor(QPalette::Text, current.sidebarTextColor());
        // The panel paints the selected row itself (its cell's background).
        palette.setColor(QPalette::Highlight, Qt::transparent);
        palette.setColor(QPalette::HighlightedText, current.sidebarTextColor());
        m_tableView->setPalette(palette);
    }
    // The cells took their colours when they were built, so new ones reach them only through a
    // rebuild.
    reloadTable();
}

} // namespace tw
