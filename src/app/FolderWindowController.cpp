/*
 * Runs a window that shows a folder document and, in its pane, one document at a time. makeFor()
 * creates the controller from its scene, ties it to the folder and loads the window;
 * windowDidLoad() then places the window and builds its menus. When the pane shows another
 * document, the menu bar is built afresh for that document's split view. Closing runs once and
 * releases the pane's document before the folder.
 */
#include "app/FolderWindowController.h"

#include "app/MainMenuController.h"
#include "documents/FolderDocument.h"
#include "platform/widgets/SceneRegistry.h"
#include "ui/model/ThemeController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/MainSplitViewController.h"

namespace tw {

namespace {

QList<FolderWindowController*>& liveControllers()
{
    // Built at first use; the constructor and destructor keep it to controllers that still exist.
    static QList<FolderWindowController*> controllers;
    return controllers;
}

} // namespace

FolderWindowController::FolderWindowController(QObject* parent)
    : DocumentWindowBase(parent)
{
    liveControllers().append(this);
}

FolderWindowController::~FolderWindowController()
{
    liveControllers().removeAll(this);
}

QList<FolderWindowController*> FolderWindowController::all()
{
    return liveControllers();
}

FolderWindowController* FolderWindowController::makeFor(FolderDocument& folder)
{
    ThemeController::forDocument(folder)->loadCurrentTheme();
    std::unique_ptr<FolderWindowController> made
        = SceneRegistry::shared().instantiateController<FolderWindowController>(QStringLiteral("Folder"));
    if (!made)
        return nullptr;
    FolderWindowController* controller = made.release();
    // Set before window() is called, since windowDidLoad() takes the window's title from m_folder.
    controller->m_folder = &folder;
    controller->setDocument(&folder);
    if (ViewController* content = controller->contentViewController())
        content->setRepresentedObject(&folder);
    controller->window();
    folder.addWindowController(controller);
    QObject::connect(&folder, &DocumentBase::showWindowsRequested, controller, &WindowController::showWindow);
    // A close begun at the window has already set isClosing(), so the folder's own closing, which
    // releaseDocument() may cause, does not close the window again.
    QObject::connect(&folder, &DocumentBase::willClose, controller, [controller] {
        if (!controller->isClosing())
            controller->close();
    });
    return controller;
}

FolderDocument* FolderWindowController::folderDocument() const
{
    return m_folder.data();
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
    Window* own = adoptWindow();
    if (!own)
        return;
    if (m_folder)
        own->setTitle(m_folder->displayName());
    placeWindow();
    // Looked up at each touch: the pane replaces its controllers at every switch.
    makeTouchBarManager([this] { return shownSplitViewController(); });
    // The first bar is built without a document; childViewControllerChanged replaces it once the
    // pane shows one.
    rebuildMenuBar(nullptr);
    if (DocumentContainerViewController* pane = documentPane())
        connect(pane, &DocumentContainerViewController::childViewControllerChanged, this,
            &FolderWindowController::rebuildMenuBar);
}

void FolderWindowController::rebuildMenuBar(MainSplitViewController* split)
{
    MainMenuController* menus = buildMenuBar(split);
    if (!menus)
        return;
    // buildMenuBar() has just made a new menu controller without a save command, so the command is
    // set at each rebuild.
    const QPointer<FolderWindowController> guard(this);
    // Save goes through the pane, which saves by its own rules; Save As and Revert act on the
    // document the pane shows, as in a document window.
    menus->setSaveCommand([guard] {
        if (DocumentContainerViewController* pane = guard ? guard->documentPane() : nullptr)
            pane->saveDocument();
    });
}

MainSplitViewController* FolderWindowController::shownSplitViewController() const
{
    DocumentContainerViewController* pane = documentPane();
    return pane ? pane->childViewController() : nullptr;
}

bool FolderWindowController::windowShouldClose(Window& window)
{
    DocumentContainerViewController* pane = documentPane();
    // Without a pane there is nothing to ask about, so the window may close.
    return !pane || pane->shouldCloseWindow(window);
}

void FolderWindowController::windowWillClose(Window&)
{
    if (!beginClosing())
        return;
    if (DocumentContainerViewController* pane = documentPane())
        pane->releaseDocument();
    if (FolderDocument* folder = m_folder.data())
        releaseDocument(*folder);
    // Deferred, because this runs inside the window's call to its delegate.
    deleteLater();
}

} // namespace tw
