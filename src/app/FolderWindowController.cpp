#include "app/FolderWindowController.h"

#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/FolderDocument.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "sideboard/SideboardViewController.h"
#include "ui/model/ThemeController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/TouchBarManager.h"
#include "window/model/MainWindowGeometry.h"

#include <QEvent>
#include <QMenuBar>

namespace tw {

FolderWindowController::FolderWindowController(QObject* parent)
    : WindowController(parent)
{
}

FolderWindowController::~FolderWindowController()
{
    if (Window* own = windowIfLoaded())
        own->removeEventFilter(this);
}

FolderWindowController* FolderWindowController::makeFor(FolderDocument& folder)
{
    ThemeController::forDocument(folder)->loadCurrentTheme();
    std::unique_ptr<FolderWindowController> made
        = SceneRegistry::shared().instantiateController<FolderWindowController>(QStringLiteral("Folder"));
    if (!made)
        return nullptr;
    FolderWindowController* controller = made.release();
    controller->m_folder = &folder;
    controller->setDocument(&folder);
    if (ViewController* content = controller->contentViewController())
        content->setRepresentedObject(&folder);
    controller->window();
    folder.addWindowController(controller);
    QObject::connect(&folder, &DocumentBase::showWindowsRequested, controller, &WindowController::showWindow);
    QObject::connect(&folder, &DocumentBase::willClose, controller, [controller] {
        if (!controller->m_closing)
            controller->close();
    });
    return controller;
}

FolderDocument* FolderWindowController::folderDocument() const
{
    return m_folder.data();
}

MainMenuController* FolderWindowController::menuController() const
{
    return m_menuController.data();
}

FolderSplitViewController* FolderWindowController::splitViewController() const
{
    return qobject_cast<FolderSplitViewController*>(contentViewController());
}

DocumentContainerViewController* FolderWindowController::documentPane() const
{
    FolderSplitViewController* split = splitViewController();
    return split ? split->documentPane() : nullptr;
}

void FolderWindowController::windowDidLoad()
{
    Window* own = windowIfLoaded();
    if (!own)
        return;
    own->setDelegate(this);
    own->setAttribute(Qt::WA_DeleteOnClose, false);
    if (m_folder)
        own->setTitle(m_folder->displayName());
    own->installEventFilter(this);
    placeWindow();
    // The manager lives as long as the window, so the tabs of every document shown find it.
    m_touchBarManager = new TouchBarManager(nullptr, nullptr, own);
    registerTouchBarTargets();
    rebuildMenuBar(nullptr);
    if (DocumentContainerViewController* pane = documentPane())
        connect(pane, &DocumentContainerViewController::childViewControllerChanged, this,
            &FolderWindowController::rebuildMenuBar);
}

void FolderWindowController::placeWindow()
{
    Window* own = windowIfLoaded();
    if (!own)
        return;
    const QSizeF size = MainWindowGeometry::limitedToScreen(
        MainWindowGeometry::requestedSize(UserDefaults::standard()), Window::mainScreenVisibleFrame());
    own->setFrame(QRectF(own->frame().topLeft(), size));
    const QRectF screen = Window::mainScreenFrame();
    if (!screen.isEmpty())
        own->setFrameOrigin(
            MainWindowGeometry::initialOrigin(own->frame().size(), screen, Window::mainScreenVisibleFrame()));
}

void FolderWindowController::rebuildMenuBar(MainSplitViewController* split)
{
    Window* own = windowIfLoaded();
    if (!own)
        return;
    if (m_menuController) {
        delete m_menuController->menuBar();
        delete m_menuController.data();
    }
    m_menuController = new MainMenuController(this);
    m_menuController->buildMenuBar(own, split);
    const QPointer<FolderWindowController> guard(this);
    // Save goes through the pane, which saves by its own rules; Save As and Revert act on the
    // document the pane shows, as in a document window.
    m_menuController->setSaveCommand([guard] {
        if (DocumentContainerViewController* pane = guard ? guard->documentPane() : nullptr)
            pane->saveDocument();
    });
}

MainSplitViewController* FolderWindowController::shownSplitViewController() const
{
    DocumentContainerViewController* pane = documentPane();
    return pane ? pane->childViewController() : nullptr;
}

void FolderWindowController::registerTouchBarTargets()
{
    // Looked up at each touch: the pane replaces its controllers at every switch.
    MainWindowController::registerTouchBarTargets(
        *m_touchBarManager, this, [this] { return shownSplitViewController(); });
}

bool FolderWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowIfLoaded() && event->type() == QEvent::Show && !m_placedOnScreen) {
        // The window system reports the frame's decoration only once the window is shown.
        m_placedOnScreen = true;
        placeWindow();
    }
    return WindowController::eventFilter(watched, event);
}

void FolderWindowController::windowWillClose(Window&)
{
    if (m_closing)
        return;
    m_closing = true;
    if (DocumentContainerViewController* pane = documentPane())
        pane->releaseDocument();
    if (FolderDocument* folder = m_folder.data()) {
        folder->removeWindowController(this);
        if (!folder->isClosed() && folder->windowControllers().isEmpty())
            folder->close();
    }
    deleteLater();
}

} // namespace tw
