/*
 * Keeps the sideboard and the main container side by side in one horizontal splitter and decides
 * how much width each gets. Opening, collapsing, dragging and resizing all end in placeSidebar,
 * which works from the width the sideboard wants, the width it was last given and whether the
 * window has squeezed it out. Collapsed is a choice that is written to the user defaults, while
 * squeezed out is a passing matter of layout. Window observers are added as the view appears and
 * dropped when it disappears. When its own window closes, the width is recorded first, then the
 * panes are removed and the represented object is cleared.
 */
#include "window/MainSplitViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "progress/SessionsViewController.h"
#include "sideboard/SideboardViewController.h"
#include "ui/DividerColorSplitView.h"
#include "ui/WindowThemeFollower.h"
#include "ui/model/ThemeController.h"
#include "window/MainContainerViewController.h"
#include "window/model/MainSplitRules.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

namespace tw {

MainSplitViewController::MainSplitViewController(QObject* parent)
    : SplitViewController(parent)
{
}

MainSplitViewController::~MainSplitViewController()
{
    // The observer callbacks capture this, so none may outlive the controller. Calling this after
    // viewDidDisappear does no harm, as each removed token was set to 0.
    removeWindowObservers();
    removeThemeObserver();
}

void MainSplitViewController::loadView()
{
    m_splitView = new DividerColorSplitView(Qt::Horizontal);
    m_splitView->setHandleWidth(MainSplitRules::dividerThickness);
    // Dragging the divider changes the editor's width: its live margins are laid out again. The
    // dragged width is the one the sideboard keeps, within what leaves the editor its column.
    connect(m_splitView, &QSplitter::splitterMoved, this, [this] {
        // By the time this runs, sizes() holds the dragged width, which becomes the wanted one
        // before the rules are applied. Correcting it with setSizes does not emit splitterMoved,
        // so the handler does not set itself off again.
        placeSidebar(true);
        updateLiveMargins();
    });
    setView(m_splitView);
}

void MainSplitViewController::setRepresentedObject(QObject* object)
{
    // The base class stores the object first, because the loop passes on what representedObject()
    // returns. Before setupItems has run there are no items and the loop does nothing, which is
    // why viewDidLoad calls this again.
    SplitViewController::setRepresentedObject(object);
    for (SplitViewItem* item : splitViewItems()) {
        if (ViewController* controller = item->viewController())
            controller->setRepresentedObject(representedObject());
    }
}

// The sideboard is the first item because setupItems adds it first. Null before that and after the
// window has closed, so callers have to check.
SplitViewItem* MainSplitViewController::sidebarItem() const
{
    const QList<SplitViewItem*> items = splitViewItems();
    return items.isEmpty() ? nullptr : items.first();
}

MainContainerViewController* MainSplitViewController::mainContainer() const
{
    const QList<SplitViewItem*> items = splitViewItems();
    return items.size() < 2 ? nullptr
                            : qobject_cast<MainContainerViewController*>(items.last()->viewController());
}

void MainSplitViewController::viewDidLoad()
{
    SplitViewController::viewDidLoad();
    setupItems();
    // Hands the panes just added the object that may have been set before they existed.
    setRepresentedObject(representedObject());
    if (SplitViewItem* sidebar = sidebarItem()) {
        sidebar->setSpringLoaded(true);
        sidebar->setMaximumThickness(MainSplitRules::sidebarMaximumThickness);
        sidebar->setMinimumThickness(MainSplitRules::sidebarMinimumThickness);
        sidebar->setPreferredThicknessFraction(0);
    }
}

void MainSplitViewController::setupItems()
{
    const SceneRegistry& scenes = SceneRegistry::shared();
    // Both controllers are made before either is added. If one scene is missing the split stays
    // empty instead of holding a lone pane, and the unique_ptr frees a sideboard already made.
    std::unique_ptr<ViewController> sideboard = scenes.instantiateController<ViewController>(
        QStringLiteral("Sideboard"), QStringLiteral("Sidebar View Controller"));
    if (!sideboard)
        return;
    std::unique_ptr<ViewController> main = scenes.instantiateController<ViewController>(
        QStringLiteral("Document"), QStringLiteral("Main View Controller"));
    if (!main)
        return;
    // A controller of another type is still added as the right pane; it just gets no link back to
    // this split and no forwarded signals.
    if (auto* container = qobject_cast<MainContainerViewController*>(main.get())) {
        container->setSplitViewController(this);
        connect(container, &MainContainerViewController::menusShouldFollowMode, this,
            &MainSplitViewController::menusShouldFollowMode);
        connect(container, &MainContainerViewController::viewToggleTitleChanged, this,
            &MainSplitViewController::viewToggleTitleChanged);
    }
    // The order matters: sidebarItem() takes the first item and mainContainer() the last. The
    // unique pointers give up their controllers here.
    addSplitViewItem(sideboard.release(), SplitViewItem::Behavior::Sidebar);
    addSplitViewItem(main.release());
    // Stretch factors 0 and 1 let the main pane take the change when the window is resized, while
    // the sideboard keeps its width.
    splitView()->setStretchFactor(0, 0);
    splitView()->setStretchFactor(1, 1);
    // QSplitter fits these two sizes to its real width. The wanted width starts at the same
    // minimum, so a placement made before any drag has a width to ask for.
    splitView()->setSizes({ int(MainSplitRules::sidebarMinimumThickness), 10000 });
    m_wantedSidebarWidth = int(MainSplitRules::sidebarMinimumThickness);
}

bool MainSplitViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Placed while the splitter is being resized: its panes still have their old widths, so a
    // width set from outside since the last placement is still seen, and the splitter then lays
    // the new sizes out itself.
    if (watched == m_splitView && event->type() == QEvent::Resize)
        placeSidebar(true);
    return SplitViewController::eventFilter(watched, event);
}

// Brings the splitter in line with MainSplitRules for its present width. With adoptPaneWidth, a
// pane width this method did not set itself becomes the wanted one: after a placement at 264, a
// drag to 300 makes 300 wanted. If a narrower window then places the pane at 280, the next call
// finds 280 equal to the placed width and 300 stays wanted.
void MainSplitViewController::placeSidebar(bool adoptPaneWidth)
{
    SplitViewItem* sidebar = sidebarItem();
    ViewController* pane = sidebar ? sidebar->viewController() : nullptr;
    // Showing, hiding and resizing panes below can lead back here through the splitter's events;
    // m_placingSidebar turns such nested calls away.
    if (!m_splitView || !pane || !pane->isViewLoaded() || m_splitView->count() < 2 || m_placingSidebar)
        return;
    if (sidebar->isCollapsed()) {
        // Collapsing hides the pane for good; the squeeze has nothing left to do.
        const bool wasSqueezed = m_sidebarSqueezedOut;
        // Forgetting the last placement as well means that, once reopened, no old width is
        // mistaken for the one this method set.
        m_sidebarSqueezedOut = false;
        m_placedSidebarWidth = -1;
        if (wasSqueezed)
            Q_EMIT sidebarHiddenChanged();
        return;
    }
    m_placingSidebar = true;
    QList<int> sizes = m_splitView->sizes();
    const int paneWidth = sizes.value(0);
    // A squeezed-out pane is hidden and QSplitter reports its width as 0, which must not replace
    // the wanted width.
    if (adoptPaneWidth && !m_sidebarSqueezedOut && paneWidth > 0 && paneWidth != m_placedSidebarWidth)
        m_wantedSidebarWidth = paneWidth;
    const int splitWidth = m_splitView->width();
    const MainSplitRules::SidebarPlacement placement
        = MainSplitRules::placeSidebar(splitWidth, m_wantedSidebarWidth);
    QWidget* paneView = pane->view();
    // The two flags have opposite senses, so equal values mean a change: shown while marked
    // squeezed out brings the pane back, not shown while not marked takes it away.
    const bool squeezeChanged = placement.shown == m_sidebarSqueezedOut;
    if (squeezeChanged) {
        m_sidebarSqueezedOut = !placement.shown;
        paneView->setVisible(placement.shown);
    }
    if (placement.shown && paneWidth != placement.width) {
        // The total is never below the sideboard's width, which keeps the main pane's size from
        // going negative. With a split of 1000, a handle of 1 and a placement of 264, the panes
        // get 264 and 735.
        const int total = std::max(splitWidth - m_splitView->handleWidth(), placement.width);
        m_splitView->setSizes({ placement.width, total - placement.width });
    }
    m_placedSidebarWidth = placement.shown ? placement.width : -1;
    m_placingSidebar = false;
    // Emitted after m_placingSidebar is cleared, so a slot that leads to another placement is not
    // turned away.
    if (squeezeChanged)
        Q_EMIT sidebarHiddenChanged();
}

void MainSplitViewController::viewWillAppear()
{
    SplitViewController::viewWillAppear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    Window* own = window();
    // A token other than 0 means the observer is already in place, so repeated appearances do not
    // register it twice. This one is added before the document check, so a window without a
    // document is also cleaned up on closing.
    if (!m_closeObserver && own)
        m_closeObserver = center.addObserver(Window::willCloseNotification(), own, this,
            [this](const Notification& notification) { windowWillClose(notification); });
    Document* shown = document();
    if (!shown)
        return;
    m_theme = ThemeController::forDocument(*shown)->currentTheme();
    if (!m_openSidebarObserver && own)
        m_openSidebarObserver = center.addObserver(NotificationName::openSidebar(), own, this,
            [this](const Notification& notification) { openSidebar(&notification); });
    configureThemeObserver(this);
    updateDividerColor();
}

void MainSplitViewController::viewDidAppear()
{
    SplitViewController::viewDidAppear();
    if (!m_becameMainObserver && window())
        m_becameMainObserver
            = NotificationCenter::defaultCenter().addObserver(Window::didBecomeMainNotification(), window(),
                this, [this](const Notification& notification) { saveWindowState(notification); });
    setInitialOpenState();
    view()->update();
}

void MainSplitViewController::viewDidDisappear()
{
    SplitViewController::viewDidDisappear();
    // After the window has closed this finds no sideboard item and records nothing;
    // windowWillClose has saved the width by then.
    saveSidebarWidth();
    removeThemeObserver();
    removeWindowObservers();
}

void MainSplitViewController::removeWindowObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (NotificationCenter::Token* token :
        { &m_closeObserver, &m_openSidebarObserver, &m_becameMainObserver }) {
        if (*token)
            center.removeObserver(*token);
        *token = 0;
    }
}

bool MainSplitViewController::isOwnWindow(const QObject* object) const
{
    const Window* own = window();
    // The null check keeps a notification without an object from matching a controller that has no
    // window.
    return own && object == own;
}

void MainSplitViewController::setInitialOpenState()
{
    const Document* shown = document();
    SplitViewItem* sidebar = sidebarItem();
    if (!shown || !sidebar)
        return;
    const bool collapsed = MainSplitRules::startsCollapsed(
        UserDefaults::standard().boolForKey(Global::UserDefaults::sidebarIsOpen()), shown->suppressSidebar());
    // The pane is made visible before it is uncollapsed and hidden after it is collapsed, the same
    // order openSidebar and collapseSidebar follow.
    if (!collapsed)
        showSidebarPane(*sidebar, true);
    sidebar->setCollapsed(collapsed);
    if (collapsed)
        showSidebarPane(*sidebar, false);
    updateWindowMinimumWidth();
    placeSidebar(false);
}

int MainSplitViewController::neededWidth() const
{
    // A squeezed-out sideboard still counts as open here, so the needed width includes it and the
    // window's minimum does not shrink with the squeeze.
    return MainSplitRules::windowMinimumWidth(!isSidebarCollapsed());
}

void MainSplitViewController::updateWindowMinimumWidth()
{
    Q_EMIT neededWidthChanged();
    // The window grows when the sideboard opens in a window narrower than both need.
    if (Window* own = window())
        own->setMinimumWidth(windowNeededWidth());
}

void MainSplitViewController::widenWindowForSidebar()
{
    Window* own = window();
    if (!own || own->isFullScreen() || own->isMaximized())
        return;
    const int needed = windowNeededWidth();
    if (own->width() >= needed)
        return;
    // A window manager may have left the window narrower than its minimum; it is asked again.
    const QRect frame = own->frameGeometry();
    // The rule works on the outer frame, the window is sized without it. With a client width of
    // 700 in a frame of 702, decoration is 2; a needed width of 900 asks for a frame of 902 and,
    // if the screen has room, gives a client width of 900.
    const int decoration = frame.width() - own->width();
    const QScreen* screen = own->screen();
    const QRect widened = MainSplitRules::widenedFrame(
        frame, needed + decoration, screen ? screen->availableGeometry() : QRect());
    if (widened == frame)
        return;
    // The frame may have been moved to stay on the screen, so the client area is shifted by the
    // same offset.
    own->setGeometry(QRect(own->geometry().topLeft() + (widened.topLeft() - frame.topLeft()),
        QSize(widened.width() - decoration, own->height())));
}

int MainSplitViewController::windowNeededWidth() const
{
    const Window* own = window();
    if (!own)
        return neededWidth();
    // Panes of enclosing splitters (the folder window's outline) keep their own minimum beside
    // this split.
    int beside = 0;
    // Climbs from this split to the window, adding up the visible neighbours in each horizontal
    // splitter on the way. An outline that needs 200 pixels, beside a handle of 1, adds 201.
    // Vertical splitters are passed over because their panes do not share the width.
    for (QWidget* child = m_splitView; child && child != own; child = child->parentWidget()) {
        auto* splitter = qobject_cast<QSplitter*>(child->parentWidget());
        if (!splitter || splitter->orientation() != Qt::Horizontal)
            continue;
        for (int i = 0; i < splitter->count(); ++i) {
            QWidget* other = splitter->widget(i);
            if (other != child && !other->isHidden())
                beside += std::max(other->minimumWidth(), other->minimumSizeHint().width())
                    + splitter->handleWidth();
        }
    }
    return neededWidth() + beside;
}

bool MainSplitViewController::isSidebarCollapsed() const
{
    const SplitViewItem* sidebar = sidebarItem();
    return sidebar && sidebar->isCollapsed();
}

bool MainSplitViewController::isSidebarHidden() const
{
    return MainSplitRules::isSidebarHidden(isSidebarCollapsed(), m_sidebarSqueezedOut);
}

void MainSplitViewController::toggleSidebar()
{
    if (!sidebarItem())
        return;
    // Asks for hidden, not collapsed: a squeezed-out sideboard is brought back by widening the
    // window instead of being collapsed unseen.
    if (isSidebarHidden())
        openSidebar();
    else
        collapseSidebar();
}

void MainSplitViewController::openSidebar(const Notification* notification)
{
    if (notification && !isOwnWindow(notification->object))
        return;
    SplitViewItem* sidebar = sidebarItem();
    if (!sidebar)
        return;
    if (sidebar->isCollapsed()) {
        // Showing the pane again gives the sideboard and the panel it shows their appearance
        // calls, as choosing a panel does.
        m_sidebarSqueezedOut = false;
        showSidebarPane(*sidebar, true);
        sidebar->setCollapsed(false);
    }
    // The minimum is raised and the window widened before the placement, which reads the split's
    // width. The placement does not adopt the pane's width, since whatever it has at this moment
    // was not chosen by the user.
    updateWindowMinimumWidth();
    widenWindowForSidebar();
    placeSidebar(false);
    writeOpenSidebar(true);
}

void MainSplitViewController::collapseSidebar(const Notification* notification)
{
    if (notification && !isOwnWindow(notification->object))
        return;
    SplitViewItem* sidebar = sidebarItem();
    if (!sidebar)
        return;
    if (!sidebar->isCollapsed()) {
        // The pane is hidden, not only squeezed to no width: hiding it gives the sideboard and the
        // panel it shows (down to the navigator, which then stops outlining) their disappearance
        // calls, as choosing another panel does. Hidden after collapsing, so that the width it
        // had is remembered for reopening.
        sidebar->setCollapsed(true);
        showSidebarPane(*sidebar, false);
    }
    updateWindowMinimumWidth();
    placeSidebar(false);
    writeOpenSidebar(false);
}

void MainSplitViewController::showSidebarPane(SplitViewItem& sidebar, bool shown)
{
    ViewController* controller = sidebar.viewController();
    if (controller && controller->isViewLoaded())
        controller->view()->setVisible(shown);
}

void MainSplitViewController::writeOpenSidebar(bool open)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(Global::UserDefaults::sidebarIsOpen(), open);
    defaults.synchronize();
}

void MainSplitViewController::saveWindowState(const Notification& notification)
{
    const QObject* object = qobject_cast<Window*>(notification.object);
    if (object != window())
        return;
    // The window that became active leaves its own state in the defaults, so a window opened next
    // starts out like it. A squeezed-out sideboard is written as open.
    if (const SplitViewItem* sidebar = sidebarItem())
        writeOpenSidebar(!sidebar->isCollapsed());
}

void MainSplitViewController::switchToPanel(SideboardPanel panel)
{
    const SplitViewItem* sidebar = sidebarItem();
    if (!sidebar)
        return;
    // A sideboard that is merely squeezed out is not collapsed, so its panel changes without the
    // window being widened.
    if (sidebar->isCollapsed())
        NotificationCenter::defaultCenter().post(NotificationName::openSidebar(), window());
    auto* sideboard = qobject_cast<SideboardViewController*>(sidebar->viewController());
    if (!sideboard)
        return;
    // Called for its side effect: it makes sure the view is loaded before the buttons are fetched.
    sideboard->view();
    switch (panel) {
    case SideboardPanel::Navigator:
        sideboard->switchToItem(sideboard->navigatorButton());
        break;
    case SideboardPanel::Bin:
        sideboard->switchToItem(sideboard->binButton());
        break;
    case SideboardPanel::Locations:
        sideboard->switchToItem(sideboard->locationsButton());
        break;
    case SideboardPanel::Statistics:
        sideboard->switchToItem(sideboard->statisticsButton());
        break;
    case SideboardPanel::Scratchpad:
        sideboard->switchToItem(sideboard->scratchpadButton());
        break;
    }
}

void MainSplitViewController::updateLiveMargins()
{
    // The throttle may run the request later, so it holds a guarded pointer. The notification is
    // posted without a window as its object.
    const QPointer<MainSplitViewController> guard(this);
    m_liveMarginsThrottle.request([guard] {
        if (guard)
            NotificationCenter::defaultCenter().post(NotificationName::shouldUpdateLiveMargins());
    });
}

void MainSplitViewController::convertToTarnwick()
{
    if (Document* shown = document())
        shown->convertToTarnwickDocument();
}

void MainSplitViewController::saveSidebarWidth()
{
    Document* shown = document();
    const SplitViewItem* sidebar = sidebarItem();
    if (!shown || !sidebar || sidebar->isCollapsed() || !m_splitView || m_splitView->count() == 0)
        return;
    // A sideboard the window squeezed keeps the width it was given: the squeeze is no choice of
    // the writer's.
    const int paneWidth = m_splitView->sizes().value(0);
    // A pane still at the width it was placed at, when that is less than the wanted one, was
    // narrowed by the window. Wanted 300 and placed at 270, it records 300; if its width has since
    // become 320, it records 320.
    const bool squeezed = m_sidebarSqueezedOut
        || (paneWidth == m_placedSidebarWidth && m_placedSidebarWidth < m_wantedSidebarWidth);
    const std::optional<double> width = MainSplitRules::sidebarWidthToRecord(
        squeezed ? m_wantedSidebarWidth : paneWidth, shown->sidebarDividerWidth());
    if (!width)
        return;
    shown->setSidebarDividerWidth(*width);
    shown->noteViewStateChange();
}

bool MainSplitViewController::validateMenuItem(const QString& title) const
{
    return MainSplitRules::isMenuItemEnabled(title, document());
}

void MainSplitViewController::showGenderAnalysis()
{
    Window* own = window();
    if (!own || own->attachedSheet())
        return;
    std::unique_ptr<WindowController> made
        = SceneRegistry::shared().instantiateController<WindowController>(QStringLiteral("Gender"));
    if (!made || !made->contentViewController())
        return;
    // The content gets this controller, not the document, and can reach the document through
    // analysedDocument() and end the sheet through closeGenderAnalysisWindow().
    made->contentViewController()->setRepresentedObject(this);
    made->window()->setTitle(QStringLiteral("Gender Analysis"));
    WindowController* controller = made.release();
    controller->setParent(this);
    // The pointer is kept only on success, because beginThemedSheet has already deleted the
    // controller when it returns false.
    if (beginThemedSheet(own, controller))
        m_genderWindowController = controller;
}

bool MainSplitViewController::beginThemedSheet(Window* own, WindowController* controller)
{
    Window* sheet = controller->window();
    // The theme callback can be called after this controller is gone; it then returns no theme.
    const QPointer<MainSplitViewController> self(this);
    WindowThemeFollower::attach(
        sheet, [self]() -> std::shared_ptr<Theme> { return self ? self->theme() : nullptr; });
    const QPointer<WindowController> guard(controller);
    // The controller is a child of this one and may have been deleted with it before the sheet
    // ends, hence the guard. deleteLater lets the sheet finish its closing before its controller
    // goes.
    if (!own->beginSheet(sheet, [guard](int) {
            if (guard)
                guard->deleteLater();
        })) {
        delete controller;
        return false;
    }
    return true;
}

void MainSplitViewController::showSessions()
{
    Window* own = window();
    const Document* shown = document();
    if (!own || !shown || own->attachedSheet())
        return;
    auto* sessions = new SessionsViewController;
    sessions->setSessions(shown->sessions());
    sessions->setParentWindow(own);
    auto* controller = new WindowController(this);
    controller->setContentViewController(sessions);
    Window* sheet = controller->window();
    sheet->setTitle(QStringLiteral("Writing Sessions"));
    sheet->resize(480, 320);
    if (beginThemedSheet(own, controller))
        m_sessionsWindowController = controller;
}

void MainSplitViewController::closeGenderAnalysisWindow()
{
    // The member is cleared before the sheet is ended, so a second call made meanwhile finds
    // nothing to close.
    const QPointer<WindowController> controller = m_genderWindowController;
    m_genderWindowController = nullptr;
    if (!controller)
        return;
    Window* own = window();
    // Ending the sheet runs the completion set in beginThemedSheet, which deletes the controller.
    // Without a window or a loaded sheet that completion is not reached from here, so the
    // controller is deleted directly.
    if (own && controller->windowIfLoaded())
        own->endSheet(controller->windowIfLoaded());
    else
        controller->deleteLater();
}

void MainSplitViewController::windowWillClose(const Notification& notification)
{
    // Has to come before the teardown, as it needs both the document and the sideboard item.
    saveSidebarWidth();
    if (!isOwnWindow(notification.object))
        return;
    // Works on its own copy of the list, since removing items changes the controller's list during
    // the loop.
    const QList<SplitViewItem*> items = splitViewItems();
    for (SplitViewItem* item : items) {
        ViewController* controller = item->viewController();
        if (!controller)
            continue;
        removeSplitViewItem(controller);
        controller->setRepresentedObject(nullptr);
        // Deleted later because this runs inside the delivery of the close notification.
        controller->deleteLater();
    }
    setRepresentedObject(nullptr);
}

void MainSplitViewController::updateDividerColor()
{
    // Without a document the last theme is kept, so the divider does not lose its colour.
    if (Document* shown = document())
        m_theme = ThemeController::forDocument(*shown)->currentTheme();
    if (m_splitView && m_theme)
        m_splitView->setColor(m_theme->borderColor());
}

} // namespace tw
