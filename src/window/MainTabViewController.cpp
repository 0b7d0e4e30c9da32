/*
 * Keeps two tabs, their linked scroll positions and the window's view-toggle title in step.
 * viewDidLoad makes the tabs, viewWillAppear and viewDidAppear attach observers to the window the
 * controller then has, and viewDidDisappear takes them off. A switch comes in either as a
 * notification or through toggleView, selectEditor and selectPreview; both ways select the tab,
 * match its position to the other when scrolling is linked, and send the new title out as a
 * signal. The order of those steps differs by direction, since the preview takes its position
 * before it shows and the editor after.
 */
#include "window/MainTabViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AppLog.h"
#include "platform/widgets/Window.h"
#include "text/TWTextView.h"
#include "window/PreviewViewController.h"
#include "window/TouchBarManager.h"

#include <QAction>
#include <QMenuBar>
#include <QPointer>

#include <utility>

namespace tw {

namespace {

// The tabs' positions: linked scrolling reaches the two controllers by index.
constexpr int editorTabIndex = 0;
constexpr int previewTabIndex = 1;

} // namespace

const QString& MainTabViewController::GoToEditorText()
{
    static const QString text = QStringLiteral("Go to Editor");
    return text;
}

// toggleView compares an action's text with this title to learn which tab to show, so the titles
// sent by setViewToggleTitle must come from these two functions.
const QString& MainTabViewController::GoToPreviewText()
{
    static const QString text = QStringLiteral("Go to Preview");
    return text;
}

const QString& MainTabViewController::editorIdentifier()
{
    static const QString identifier = QStringLiteral("Editor");
    return identifier;
}

const QString& MainTabViewController::previewIdentifier()
{
    static const QString identifier = QStringLiteral("Preview");
    return identifier;
}

MainTabViewController::MainTabViewController(QObject* parent)
    : TabViewController(parent)
{
}

MainTabViewController::~MainTabViewController()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObservers(this);
    // The window-close observer was added without an owner, so removing this controller's
    // observers does not cover it; only its token can take it off.
    if (m_windowObserver)
        center.removeObserver(m_windowObserver);
}

void MainTabViewController::setRepresentedObject(QObject* object)
{
    TabViewController::setRepresentedObject(object);
    // Before viewDidLoad there are no items and the object stays with the base class only, which
    // is why viewDidLoad calls this again.
    for (const TabViewItem& item : tabViewItems()) {
        if (item.viewController)
            item.viewController->setRepresentedObject(representedObject());
    }
}

// Goes by position, so the list is checked for length first: before viewDidLoad it is empty and
// the answer is nullptr.
EditorViewController* MainTabViewController::editorViewController() const
{
    const QList<TabViewItem> items = tabViewItems();
    return items.size() > editorTabIndex
        ? qobject_cast<EditorViewController*>(items.at(editorTabIndex).viewController)
        : nullptr;
}

PreviewViewController* MainTabViewController::previewViewController() const
{
    const QList<TabViewItem> items = tabViewItems();
    return items.size() > previewTabIndex
        ? qobject_cast<PreviewViewController*>(items.at(previewTabIndex).viewController)
        : nullptr;
}

void MainTabViewController::viewDidLoad()
{
    TabViewController::viewDidLoad();
    // The stack shows no tab strip of its own.
    auto* editor = new EditorViewController;
    // The sprint picker of this window's Touch Bar manager offers the durations the editor
    // works out.
    editor->setTouchBarMaker([editor](const EditorTouchBarModel::Bar& model) {
        // Looked up at each call, so the bar comes from the manager of the window the editor is in
        // at that moment. The durations and the selection go in before makeTouchBar so that they
        // are in place when the bar is built.
        TouchBarManager& manager = TouchBarManager::forWindow(editor->window());
        manager.setDodarIzorizDurations(model.durations);
        manager.setSelectedDodarIzorizDurationIndex(model.selectedDurationIndex);
        return manager.makeTouchBar({ model.itemIdentifier }, { model.itemIdentifier });
    });
    // The order of these two calls gives the editor index 0 and the preview index 1, as
    // editorTabIndex and previewTabIndex expect.
    addTabViewItem(editor, editorIdentifier(), editorIdentifier());
    addTabViewItem(new PreviewViewController, previewIdentifier(), previewIdentifier());
    setRepresentedObject(representedObject());
}

void MainTabViewController::viewWillAppear()
{
    TabViewController::viewWillAppear();
    updateSidebarPanelsBasedOnDocumentFormat();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Appearing again, perhaps in another window, replaces the old observer; the token goes to 0
    // so that nothing is held when there is no window.
    if (m_windowObserver)
        center.removeObserver(m_windowObserver);
    m_windowObserver = 0;
    if (Window* own = window()) {
        // Neither tab keeps the document once its window closes.
        const QPointer<MainTabViewController> guard(this);
        m_windowObserver
            = center.addObserver(Window::willCloseNotification(), own, [guard](const Notification&) {
                  if (!guard)
                      return;
                  // Only the tabs are cleared; this controller's own represented object is left as
                  // it is.
                  for (const TabViewItem& item : guard->tabViewItems()) {
                      if (item.viewController)
                          item.viewController->setRepresentedObject(nullptr);
                  }
              });
    }
}

void MainTabViewController::viewDidAppear()
{
    TabViewController::viewDidAppear();
    // The window's delegate stays its window controller (it saves and closes the document);
    // becoming main is heard through the window's notification instead.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (m_becameMainObserver)
        center.removeObserver(m_becameMainObserver);
    m_becameMainObserver = 0;
    if (Window* own = window())
        m_becameMainObserver = center.addObserver(Window::didBecomeMainNotification(), own, this,
            [this](const Notification&) { windowDidBecomeMain(); });
    addNotifications();
    updateGoToTextBasedOnActiveTabState();
}

void MainTabViewController::viewDidDisappear()
{
    TabViewController::viewDidDisappear();
    removeNotificationObservers();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (m_becameMainObserver)
        center.removeObserver(m_becameMainObserver);
    m_becameMainObserver = 0;
    if (m_windowObserver)
        center.removeObserver(m_windowObserver);
}

void MainTabViewController::windowDidBecomeMain()
{
    updateGoToTextBasedOnActiveTabState();
    updateSidebarPanelsBasedOnDocumentFormat();
}

void MainTabViewController::addNotifications()
{
    Window* own = window();
    if (!own)
        return;
    // A second call would otherwise register the three handlers twice, and one notification would
    // switch or scroll twice.
    removeNotificationObservers();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_windowNotifications = {
        center.addObserver(NotificationName::switchToEditor(), own, this,
            [this](const Notification& notification) { switchToEditor(notification); }),
        center.addObserver(NotificationName::switchToPreview(), own, this,
            [this](const Notification& notification) { switchToPreview(notification); }),
        center.addObserver(NotificationName::flashTextRangeInEditor(), own, this,
            [this](const Notification& notification) { jumpToSectionInPreview(notification); }),
    };
}

void MainTabViewController::removeNotificationObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (NotificationCenter::Token token : std::as_const(m_windowNotifications))
        center.removeObserver(token);
    m_windowNotifications.clear();
}

// The handlers are public and may be called directly, so they check the window again although the
// observers are registered for it.
bool MainTabViewController::isOwnWindow(const Notification& notification) const
{
    // Both none counts as the same window.
    return qobject_cast<Window*>(notification.object) == window();
}

void MainTabViewController::selectTab(const QString& identifier)
{
    setSelectedTabViewItemIndex(indexOfTabViewItem(identifier));
}

// The editor is scrolled after its tab is selected, the opposite order to the preview. Unlike
// selectEditor this posts no activateEditorButton, only the request to update the Touch Bars.
void MainTabViewController::switchToEditor(const Notification& notification)
{
    if (!isOwnWindow(notification))
        return;
    setViewToggleTitle(GoToPreviewText());
    selectTab(editorIdentifier());
    scrollEditorToMatchPDFView();
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
}

void MainTabViewController::switchToPreview(const Notification& notification)
{
    if (!isOwnWindow(notification))
        return;
    setViewToggleTitle(GoToEditorText());
    // Handed over first: the preview shows at once and places the PDF it has as it appears.
    scrollPDFViewToMatchEditor();
    selectTab(previewIdentifier());
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
}

void MainTabViewController::selectEditor()
{
    selectTab(editorIdentifier());
    scrollEditorToMatchPDFView();
    setViewToggleTitle(GoToPreviewText());
    NotificationCenter::defaultCenter().post(NotificationName::activateEditorButton(), window());
}

void MainTabViewController::selectPreview()
{
    scrollPDFViewToMatchEditor();
    selectTab(previewIdentifier());
    setViewToggleTitle(GoToEditorText());
    NotificationCenter::defaultCenter().post(NotificationName::activatePreviewButton(), window());
}

// With the editor showing the title reads "Go to Preview", so the click runs selectPreview, which
// changes the title to "Go to Editor" for the next one. Any other text, or no sender, leads to the
// editor.
void MainTabViewController::toggleView(QAction* sender)
{
    if (sender && sender->text() == GoToPreviewText())
        selectPreview();
    else
        selectEditor();
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
}

void MainTabViewController::jumpToSectionInPreview(const Notification& notification)
{
    if (!isOwnWindow(notification) || selectedTabViewItemIndex() != previewTabIndex)
        return;
    PreviewViewController* preview = previewViewController();
    if (!preview)
        return;
    // The range lies two levels down: userInfo holds a map under "object", and that map holds
    // "range". A missing or differently typed value at either level ends the jump quietly.
    const QVariant object = notification.userInfo.value(QStringLiteral("object"));
    if (object.typeId() != QMetaType::QVariantMap)
        return;
    const QVariant range = object.toMap().value(QStringLiteral("range"));
    if (!range.canConvert<Range>())
        return;
    preview->goToRange(range.value<Range>());
}

void MainTabViewController::updateGoToTextBasedOnActiveTabState()
{
    const int selected = selectedTabViewItemIndex();
    // A negative index means no tab is selected, and it must not reach at().
    if (selected < 0)
        return;
    const bool editorShows = tabViewItems().at(selected).identifier == editorIdentifier();
    setViewToggleTitle(editorShows ? GoToPreviewText() : GoToEditorText());
}

void MainTabViewController::updateSidebarPanelsBasedOnDocumentFormat()
{
    if (const Document* shown = document())
        Q_EMIT menusShouldFollowMode(shown->mode());
}

void MainTabViewController::setViewToggleTitle(const QString& title)
{
    Q_EMIT viewToggleTitleChanged(title);
}

bool MainTabViewController::shouldLinkScrolling()
{
    const UserDefaults& defaults = UserDefaults::standard();
    const QString& key = Global::UserDefaults::linkScrolling();
    // A key never written counts as on. boolForKey alone returns just true or false and could not
    // tell an unset key from a written false.
    if (!defaults.objectForKey(key).isValid())
        return true;
    return defaults.boolForKey(key);
}

void MainTabViewController::scrollPDFViewToMatchEditor()
{
    EditorViewController* editor = editorViewController();
    PreviewViewController* preview = previewViewController();
    if (!editor || !preview)
        return;
    if (!shouldLinkScrolling()) {
        // An empty value clears a location handed over at an earlier switch, so turning linking
        // off does not leave the preview tied to it.
        preview->setRangeAtTopOfScreen(std::nullopt);
        return;
    }
    const Range top = editor->rangeAtTopOfEditor();
    // A not-found range must not pass as a location, so it too is handed over as empty.
    preview->setRangeAtTopOfScreen(top.isNotFound() ? std::nullopt : std::optional<Range>(top));
}

void MainTabViewController::scrollEditorToMatchPDFView()
{
    if (!shouldLinkScrolling())
        return;
    EditorViewController* editor = editorViewController();
    PreviewViewController* preview = previewViewController();
    if (!editor || !preview)
        return;
    Error error;
    // The lookup answers in three ways: an error is logged and the editor stays where it is, an
    // empty result also leaves it, and a range is scrolled to the top if the text view exists.
    const std::optional<Range> range = preview->rangeOfElementAtTopOfCurrentPage(&error);
    if (error) {
        qCWarning(appLog).noquote() << error.localizedDescription;
        return;
    }
    if (range && editor->textView())
        editor->textView()->scrollRangeToTop(*range);
}

} // namespace tw
