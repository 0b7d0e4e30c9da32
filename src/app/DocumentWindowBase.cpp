#include "app/DocumentWindowBase.h"

#include "app/MainMenuController.h"
#include "platform/DocumentBase.h"
#include "platform/UserDefaults.h"
#include "sideboard/SideboardViewController.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/model/MainWindowGeometry.h"

#include <QEvent>
#include <QMenuBar>
#include <QTimer>

namespace tw {

DocumentWindowBase::DocumentWindowBase(QObject* parent)
    : WindowController(parent)
{
}

DocumentWindowBase::~DocumentWindowBase()
{
    if (Window* own = windowIfLoaded())
        own->removeEventFilter(this);
}

MainMenuController* DocumentWindowBase::menuController() const
{
    return m_menuController.data();
}

Window* DocumentWindowBase::adoptWindow()
{
    Window* own = windowIfLoaded();
    if (!own)
        return nullptr;
    own->setDelegate(this);
    own->setAttribute(Qt::WA_DeleteOnClose, false);
    own->installEventFilter(this);
    return own;
}

void DocumentWindowBase::adjustWindowSize()
{
    Window* own = windowIfLoaded();
    if (!own)
        return;
    // A stored size below the window's minimum (a window manager may let the user go there)
    // would be raised by the toolkit after the window was placed for the smaller size.
    const QSize decoration = own->frameGeometry().size() - own->size();
    const QSizeF minimum(own->minimumSize() + decoration);
    const QSizeF size
        = MainWindowGeometry::limitedSize(MainWindowGeometry::requestedSize(UserDefaults::standard()),
            minimum, Window::mainScreenVisibleFrame());
    own->setFrame(QRectF(own->frame().topLeft(), size));
    m_sizeSetHere = own->size();
    m_decorationAtPlacement = own->frameGeometry().size() - own->size();
}

void DocumentWindowBase::centerOnScreen()
{
    Window* own = windowIfLoaded();
    const QRectF screen = Window::mainScreenFrame();
    if (!own || screen.isEmpty())
        return;
    own->setFrameOrigin(
        MainWindowGeometry::initialOrigin(own->frame().size(), screen, Window::mainScreenVisibleFrame()));
}

void DocumentWindowBase::placeWindow()
{
    adjustWindowSize();
    centerOnScreen();
}

void DocumentWindowBase::makeTouchBarManager(std::function<MainSplitViewController*()> splitView)
{
    Window* own = windowIfLoaded();
    if (!own)
        return;
    // The manager lives as long as the window, so the tabs of every document shown find it there.
    m_touchBarManager = new TouchBarManager(nullptr, nullptr, own);
    registerTouchBarTargets(*m_touchBarManager, this, std::move(splitView));
}

void DocumentWindowBase::registerTouchBarTargets(
    TouchBarManager& manager, QObject* owner, std::function<MainSplitViewController*()> splitView)
{
    const auto mainContainer = [splitView]() -> MainContainerViewController* {
        MainSplitViewController* split = splitView();
        return split ? split->mainContainer() : nullptr;
    };
    const auto tabs = [mainContainer]() -> MainTabViewController* {
        const MainContainerViewController* container = mainContainer();
        return container ? qobject_cast<MainTabViewController*>(container->tabViewController()) : nullptr;
    };
    manager.setMainTabViewController({ owner,
        [tabs] {
            if (MainTabViewController* shown = tabs())
                shown->selectEditor();
        },
        [tabs] {
            if (MainTabViewController* shown = tabs())
                shown->selectPreview();
        },
        [tabs]() -> Document* {
            const MainTabViewController* shown = tabs();
            return shown ? shown->document() : nullptr;
        } });
    manager.setSidebarViewController(
        { owner, [splitView](int index) {
             MainSplitViewController* split = splitView();
             const SplitViewItem* item = split ? split->sidebarItem() : nullptr;
             if (auto* sideboard
                 = item ? qobject_cast<SideboardViewController*>(item->viewController()) : nullptr)
                 sideboard->selectTab(index);
         } });
    // A sprint stopped from the bar lets this window's sprint bar hide and closes it.
    manager.setMainContainerViewController(
        { owner, [mainContainer] {
             if (MainContainerViewController* container = mainContainer()) {
                 container->setSprintBarShouldHide(true);
                 container->closeSprintBar();
             }
         } });
}

MainMenuController* DocumentWindowBase::buildMenuBar(MainSplitViewController* split)
{
    Window* own = windowIfLoaded();
    if (!own)
        return nullptr;
    if (m_menuController) {
        delete m_menuController->menuBar();
        delete m_menuController.data();
    }
    m_menuController = new MainMenuController(this);
    m_menuController->buildMenuBar(own, split);
    return m_menuController.data();
}

bool DocumentWindowBase::beginClosing()
{
    if (m_closing)
        return false;
    m_closing = true;
    return true;
}

void DocumentWindowBase::releaseDocument(DocumentBase& document)
{
    document.removeWindowController(this);
    if (!document.isClosed() && document.windowControllers().isEmpty())
        document.close();
}

bool DocumentWindowBase::placeAgainWhenFramed()
{
    Window* own = windowIfLoaded();
    if (!own || !m_placedOnScreen || own->isFullScreen() || own->isMaximized()
        || own->frameGeometry().size() - own->size() == m_decorationAtPlacement)
        return false;
    // A window manager that frames the window only after it is shown changes the frame but not
    // the content: such a change places the window once more, decoration included. The size set
    // here counts as such also once the window's minimum has grown past it (the sideboard's room
    // arrives after the first placement); a window left where it was placed without its title
    // bar would have that bar above the screen.
    if (own->size() != m_sizeSetHere && own->size() != m_sizeSetHere.expandedTo(own->minimumSize()))
        return false;
    placeWindow();
    return true;
}

bool DocumentWindowBase::eventFilter(QObject* watched, QEvent* event)
{
    Window* own = windowIfLoaded();
    if (own && watched == own && m_placedOnScreen
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeAgainWhenFramed();
    if (watched == own && event->type() == QEvent::Show && !m_placedOnScreen) {
        // The window system reports the frame's decoration only once the window is shown, so
        // the frame is sized and placed again then, decoration included.
        m_placedOnScreen = true;
        placeWindow();
        // A window manager may frame the window later still without moving or resizing its
        // content, so that no event tells: its frame is looked at for a while after the show.
        auto* watch = new QTimer(this);
        watch->setInterval(framingWatchInterval);
        connect(watch, &QTimer::timeout, this, [this, watch, ticks = 0]() mutable {
            if (placeAgainWhenFramed() || ++ticks >= framingWatchTicks)
                watch->deleteLater();
        });
        watch->start();
    }
    return WindowController::eventFilter(watched, event);
}

} // namespace tw
