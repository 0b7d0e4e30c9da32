/*
 * Shows the current document's assets as a list in the sideboard and carries out renames,
 * deletions and previews asked for there. updateDataSource() loads the items, scans the document
 * text to mark those in use, and has reloadTable() rebuild the rows. A row number is an index into
 * m_dataSource.items(), so the row actions check it against numberOfRows() first. Changes to the
 * document go through AssetsEditing and come back by a fresh updateDataSource(). Notification
 * observers, set in viewWillAppear() and removed in viewDidDisappear(), do the same for changes
 * made elsewhere.
 */
#include "sideboard/AssetsViewController.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/GlobalStrings.h"
#include "documents/TextStorage.h"
#include "panels/model/AssetsEditing.h"
#include "platform/widgets/AlertPresenter.h"
#include "sideboard/AssetsTableView.h"
#include "sideboard/BottomBarView.h"
#include "sideboard/PlaceholderView.h"
#include "ui/ContainerView.h"
#include "ui/PlaceholderActionButton.h"
#include "ui/editor/TWTextView.h"
#include "ui/editor/model/TextEngine.h"

#include <QDesktopServices>
#include <QDir>
#include <QListWidgetItem>
#include <QVBoxLayout>

namespace tw {

namespace {

constexpr int rowHeight = 40;

} // namespace

AssetsViewController::AssetsViewController(QObject* parent)
    : SideboardChildViewController(parent)
    , m_textColor(Qt::red)
    , m_activeIconColor(Qt::green)
    , m_inactiveIconColor(Qt::red)
    , m_previewOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

AssetsViewController::~AssetsViewController()
{
    // The observers' handlers use this object, so they must not outlive it, even if the view never
    // reported that it disappeared.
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
    connect(m_tableView, &AssetsTableView::previewRowRequested, this, &AssetsViewController::previewRow);
    connect(m_tableView, &AssetsTableView::inclusionRefused, this, &AssetsViewController::showInclusionAlert);
    // QListWidget also emits this for changes made by code, which is why itemChanged() checks
    // m_reloading.
    connect(m_tableView, &QListWidget::itemChanged, this, &AssetsViewController::itemChanged);
}

bool AssetsViewController::holdsAssets() const
{
    // No document counts as able to hold assets, so the ordinary placeholder appears and not the
    // offer to convert.
    return !document() || AssetsEditing::fileTypeHoldsAssets(document()->fileType());
}

int AssetsViewController::numberOfRows() const
{
    // Zero for a file type without assets, whatever the data source holds. The range checks in
    // renameRow(), deleteRow() and previewRow() rely on this and refuse every row then.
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

    // Appearing twice without disappearing in between would otherwise leave a second pair of
    // observers, and the old revert observer is tied to the document shown before.
    removeObservers();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // No sender is given here; the handler recognises its document by the identifier in userInfo.
    // The type test matters because a missing value would convert to an empty string and could
    // equal an empty identifier.
    m_documentObserver = center.addObserver(
        NotificationName::documentTextDidChange(), nullptr, this, [this](const Notification& notification) {
            const QVariant identifier = notification.userInfo.value(QStringLiteral("documentIdentifier"));
            if (document() && identifier.typeId() == QMetaType::QString
                && identifier.toString() == document()->identifier())
                updateDataSource();
        });
    if (shown) {
        m_documentRevertObserver = center.addObserver(NotificationName::forceDocumentReload(), shown, this,
            [this](const Notification&) { updateDataSource(); });
    }
    // updateDataSource() returns early without a document or its text storage, so the rows and the
    // placeholder are brought up to date here in any case.
    reloadTable();
}

void AssetsViewController::viewDidDisappear()
{
    SideboardChildViewController::viewDidDisappear();
    removeObservers();
}

void AssetsViewController::removeObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (m_documentObserver)
        center.removeObserver(m_documentObserver);
    if (m_documentRevertObserver)
        center.removeObserver(m_documentRevertObserver);
    // Zero stands for "not registered". Resetting both lets this run again without removing an
    // observer twice, as happens when the view disappears and the controller is then destroyed.
    m_documentObserver = 0;
    m_documentRevertObserver = 0;
}

void AssetsViewController::updateDataSource()
{
    Document* shown = document();
    if (!shown || !shown->textStorage())
        return;
    m_dataSource.loadItems(*shown);
    // Both sets start empty on each pass, so a reference deleted from the text cannot keep its
    // item marked as used.
    m_textScanner.imageURLs().clear();
    m_textScanner.fileNames().clear();
    const QString text = shown->textStorage()->string();
    m_textScanner.scanImages(text);
    m_textScanner.scanIncludedFiles(text);
    for (AssetItem& item : m_dataSource.items()) {
        // File items are looked up among the included file names and all other types among the
        // image addresses. The item's path must equal the text's target exactly, including case.
        const QSet<QString>& targets
            = item.type() == AssetItemType::file ? m_textScanner.fileNames() : m_textScanner.imageURLs();
        item.setIsUsed(targets.contains(item.path()));
    }
    reloadTable();
}

void AssetsViewController::reloadTable()
{
    // updateColors() may call this before loadView() has made the table.
    if (!m_tableView)
        return;
    // The selection is kept by position, as clear() destroys the entries. With five rows, deleting
    // row 3 selects row 3 again, now the item that followed; deleting row 4 leaves 4 out of range
    // and it is not restored.
    const int selected = m_tableView->currentRow();
    // While this is set, itemChanged() does not take changes made by the rebuild for a rename by
    // the user.
    m_reloading = true;
    m_tableView->clear();
    const int rows = numberOfRows();
    for (int row = 0; row < rows; ++row) {
        const AssetItem& item = m_dataSource.items().at(row);
        auto* entry = new QListWidgetItem(item.name());
        entry->setFlags(entry->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        entry->setData(AssetsTableView::ReferenceRole, item.output());
        // The decoration is a plain colour: active for an item the text uses, inactive for one it
        // does not.
        entry->setData(Qt::DecorationRole, item.isUsed() ? m_activeIconColor : m_inactiveIconColor);
        entry->setForeground(m_textColor);
        entry->setToolTip(item.identifier());
        entry->setSizeHint(QSize(0, rowHeight));
        m_tableView->addItem(entry);
    }
    if (selected >= 0 && selected < rows)
        m_tableView->setCurrentRow(selected);
    m_reloading = false;
    showOrHidePlaceholder(rows);
}

void AssetsViewController::showOrHidePlaceholder(int count)
{
    // Not every state has an export button. Export and placeholder are opposites: with no rows
    // there is nothing to export and the placeholder shows.
    if (exportButton())
        exportButton()->setEnabled(count > 0);
    placeholderView()->setHidden(count > 0);
}

void AssetsViewController::itemChanged(QListWidgetItem* item)
{
    if (m_reloading || !item)
        return;
    // Row and text are copied now because the rename is queued. Rebuilding the list inside the
    // signal would destroy the entry being edited, and the item pointer might be gone by the time
    // the call runs.
    const int row = m_tableView->row(item);
    const QString newName = item->text();
    // The list is rebuilt from the document either way; the edit itself is not kept.
    QMetaObject::invokeMethod(
        this,
        [this, row, newName] {
            // A refused rename needs the rebuild to bring the old name back; a successful one has
            // already rebuilt the list through updateDataSource().
            if (!renameRow(row, newName))
                reloadTable();
        },
        Qt::QueuedConnection);
}

bool AssetsViewController::renameRow(int row, const QString& newName)
{
    Document* shown = document();
    // The row is checked again because the list may have become shorter while the call was queued.
    if (!shown || row < 0 || row >= numberOfRows())
        return false;
    // A copy, so the item stays valid if a change notification refills the data source during the
    // rename.
    const AssetItem item = m_dataSource.items().at(row);
    const AssetsEditing::RenameResult result = AssetsEditing::rename(*shown, item, newName, editorEngine());
    if (!result.error.isEmpty()) {
        showMessage(result.error);
        return false;
    }
    // An empty identifier without an error means nothing was renamed: no message is shown, and
    // itemChanged() restores the old name.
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
    // Later rows move up by one, so the items are reloaded at once and row numbers match them
    // again.
    updateDataSource();
    return true;
}

bool AssetsViewController::previewRow(int row)
{
    Document* shown = document();
    if (!shown || row < 0 || row >= numberOfRows())
        return false;
    // One folder is made at the first preview and reused. QTemporaryDir deletes it with its
    // contents when destroyed, so previewed files last as long as the controller. A folder that
    // could not be created is tried again at the next preview.
    if (!m_previewFolder || !m_previewFolder->isValid())
        m_previewFolder
            = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarnwick-assets-XXXXXX"));
    if (!m_previewFolder->isValid())
        return false;
    const std::optional<QUrl> url
        = AssetsEditing::previewURL(*shown, m_dataSource.items().at(row), m_previewFolder->path());
    // The order of the tests keeps an empty optional from being dereferenced and an empty function
    // from being called. The result is the opener's own answer.
    return url && m_previewOpener && m_previewOpener(*url);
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
    // The order counts: the reply handler takes the first button as consent to convert.
    alert.buttonTitles = { QStringLiteral("Convert to .tarnwick"), QStringLiteral("Cancel") };
    // The answer comes later, when the controller may be gone; the guarded pointer is then null
    // and the answer is ignored.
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
    // A provider that is set decides alone: if it returns null, the window is not searched.
    if (m_engineProvider)
        return m_engineProvider();
    Document* shown = document();
    QWidget* root = m_tableView ? m_tableView->window() : nullptr;
    if (!shown || !root)
        return nullptr;
    // The window may hold several text views. The one wanted shares its storage with the document;
    // if none does, the result is null and renameRow() passes that on.
    const auto views = root->findChildren<TWTextView*>();
    for (TWTextView* view : views) {
        if (view->engine() && view->engine()->storage() == shown->textStorage())
            return view->engine();
    }
    return nullptr;
}

std::optional<QString> AssetsViewController::exportString() const
{
    QString lines;
    // Each item ends with a newline, the last included: outputs "a" and "b" give "a\nb\n". An
    // empty list gives an empty string, not an absent value.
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
    // viewIfLoaded() may give null before the view exists, and the cast passes that on, so a theme
    // change then only stores the colours.
    if (auto* view = qobject_cast<ContainerView*>(viewIfLoaded()))
        view->setBackgroundColor(current.sidebarBackgroundColor());
    if (m_tableView) {
        QPalette palette = m_tableView->palette();
        palette.setColor(QPalette::Base, current.sidebarBackgroundColor());
        palette.setColor(QPalette::Text, current.sidebarTextColor());
        palette.setColor(QPalette::Highlight, current.cellSelectionColor());
        // Selected rows keep the normal text colour; only the background behind them changes.
        palette.setColor(QPalette::HighlightedText, current.sidebarTextColor());
        m_tableView->setPalette(palette);
    }
    // Each row carries its own text and decoration colours, which the palette does not alter, so
    // the rows are rebuilt after the new colours are stored.
    reloadTable();
}

} // namespace tw
