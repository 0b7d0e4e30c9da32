/*
 * Fills a SceneRegistry with factories, each filed under a storyboard name and a scene name, that
 * build a window controller or view controller when the scene is asked for. Many scenes register
 * themselves; the document and folder windows are put together here from a window controller and
 * its split view. Auxiliary windows go through registerClosingByKeys(), which puts a factory of
 * its own in front of the original one to add the closing keys. Callbacks such as openReport()
 * give lower layers a way to reach the application.
 */
#include "app/ApplicationScenes.h"

#include "app/AppDelegate.h"
#include "app/FeedbackViewController.h"
#include "app/FolderWindowController.h"
#include "app/MainWindowController.h"
#include "app/ReleaseNotesViewController.h"
#include "app/SupportViewController.h"
#include "app/guide/GettingStartedWindowController.h"
#include "app/launch/LaunchScreenViewController.h"
#include "app/preferences/PreferencesViewController.h"
#include "editor/StandardTitlePageEditorViewController.h"
#include "panels/AssetsViewController.h"
#include "panels/CharactersViewController.h"
#include "panels/CheatSheetWindows.h"
#include "panels/FountainCheatSheetViewController.h"
#include "panels/GenderViewController.h"
#include "panels/LinksViewController.h"
#include "panels/MarkdownCheatSheetViewController.h"
#include "platform/widgets/DialogKeys.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "progress/SprintHistoryViewController.h"
#include "progress/SprintViewController.h"
#include "progress/StatisticsViewController.h"
#include "reports/ReportWindowController.h"
#include "sideboard/SideboardScenes.h"
#include "ui/ThemesViewController.h"
#include "window/CompareViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/TemplatesViewController.h"

#include <functional>
#include <memory>

namespace tw {

namespace {

// Looks the application delegate up at each call, so a scene can be registered with this function
// before a delegate exists; without one the call does nothing.
void openReport()
{
    if (AppDelegate* app = AppDelegate::shared())
        app->openReport();
}

// The main container of a document window: once its document is saved on close, the
// application's characters list follows the window that is in front now. A folder window's pane
// leaves the list alone.
std::unique_ptr<QObject> makeMainContainer()
{
    // The raw pointer serves the connection below, while the unique_ptr keeps ownership until the
    // container is returned. Since the container is also the connection's context object, the
    // handler goes away with it.
    auto container = std::make_unique<MainContainerViewController>();
    MainContainerViewController* made = container.get();
    QObject::connect(
        made, &MainContainerViewController::documentSavedOnClose, made, [made](Document*, bool saved) {
            // A main container can sit in a document window or in a folder window's pane; only a
            // window whose delegate is a MainWindowController counts. A close that did not save,
            // or a container that is in no window, changes nothing either.
            const Window* own = made->window();
            if (saved && own && qobject_cast<MainWindowController*>(own->delegate()))
                AppDelegate::updateCharactersListShortly();
        });
    return container;
}

// Registers what `registerScenes` registers, with the initial scene of each of `storyboards`
// making windows that close by `keys`: a window without a menu bar of its own cannot reach
// File > Close, so it takes every key the platform binds to Close (Ctrl+W, Ctrl+F4) itself.
void registerClosingByKeys(SceneRegistry& registry, const std::function<void(SceneRegistry&)>& registerScenes,
    const QStringList& storyboards, DialogKeys::Keys keys = DialogKeys::Keys::CloseCommand)
{
    // The scenes are registered twice: in the real registry, so that scenes other than the initial
    // ones are there as well, and in a private one that keeps the original factories. The initial
    // scenes are then registered again under the same storyboard and an empty scene name. Their
    // new factory must ask the private registry, because asking the real one would lead back to
    // itself without end.
    registerScenes(registry);
    auto originals = std::make_shared<SceneRegistry>();
    registerScenes(*originals);
    for (const QString& storyboard : storyboards) {
        // The factory shares ownership of the private registry, which therefore outlives this
        // function for as long as one of the factories is kept.
        registry.registerScene(storyboard, QString(), [originals, storyboard, keys] {
            std::unique_ptr<QObject> made = originals->instantiate(storyboard);
            // A scene whose object is not a WindowController is passed on unchanged, without the
            // keys.
            if (auto* controller = qobject_cast<WindowController*>(made.get())) {
                DialogKeys::install(controller->window(), keys);
                // A window that Escape closes is a dialog: its buttons answer Alt-letters too.
                if (keys == DialogKeys::Keys::CloseCommandAndEscape)
                    DialogKeys::giveButtonsMnemonics(controller->window());
            }
            return made;
        });
    }
}

} // namespace

void ApplicationScenes::registerAll(SceneRegistry& registry)
{
    const QString document = QStringLiteral("Document");
    // Ownership moves from the typed pointer to a QObject pointer through release(), because the
    // registry's factories return plain QObjects.
    registry.registerScene(document, QStringLiteral("Document Window Controller"), [] {
        auto controller = std::make_unique<MainWindowController>();
        controller->setContentViewController(new MainSplitViewController);
        return std::unique_ptr<QObject>(controller.release());
    });
    registry.registerScene(document, QStringLiteral("Main Split View Controller"),
        [] { return std::unique_ptr<QObject>(new MainSplitViewController); });
    registry.registerScene(
        document, QStringLiteral("Main View Controller"), [] { return makeMainContainer(); });
    SideboardScenes::registerAll(registry);
    LinksViewController::registerScene(registry);
    AssetsViewController::registerScene(registry);
    // openReport() is passed as a plain function, so the statistics scenes can open the report
    // without knowing the application delegate; the sprint scene below gets the same one.
    StatisticsViewController::registerScenes(registry, openReport);
    ThemesViewController::registerScene(registry);
    LaunchScreenViewController::registerScene(registry);
    registerClosingByKeys(
        registry, FeedbackViewController::registerScene, { QStringLiteral("FeedbackWindow") });
    registerClosingByKeys(
        registry, SupportViewController::registerScene, { QStringLiteral("SupportWindow") });
    registerClosingByKeys(
        registry, GettingStartedWindowController::registerScene, { QStringLiteral("GettingStarted") });
    // The preferences are a dialog: Escape closes them as well.
    registerClosingByKeys(registry, PreferencesViewController::registerScenes,
        { QStringLiteral("Preferences"), QStringLiteral("DebugPreferences") },
        DialogKeys::Keys::CloseCommandAndEscape);
    ReportWindowController::registerScene(registry);
    SprintViewController::registerScene(registry, openReport);
    registerClosingByKeys(
        registry, SprintHistoryViewController::registerScene, { QStringLiteral("SprintHistory") });
    registerClosingByKeys(
        registry, ReleaseNotesViewController::registerScene, { QStringLiteral("ReleaseNotes") });
    StandardTitlePageEditorViewController::registerScene(registry);
    // The storyboard name must match the one the controller registers under, or the wrapped
    // factory would find no original to build. The cheat sheets take theirs from
    // CheatSheetWindows.
    registerClosingByKeys(registry, FountainCheatSheetViewController::registerScene,
        { CheatSheetWindows::fountainStoryboard() });
    registerClosingByKeys(registry, MarkdownCheatSheetViewController::registerScene,
        { CheatSheetWindows::markdownStoryboard() });
    TemplatesViewController::registerScene(registry);
    registry.registerScene(QStringLiteral("Folder"), {}, [] {
        auto controller = std::make_unique<FolderWindowController>();
        auto* split = new FolderSplitViewController;
        // The split is set up before it becomes the content, so the window controller is not
        // handed one whose setupItems() has yet to run.
        split->setupItems();
        controller->setContentViewController(split);
        return std::unique_ptr<QObject>(controller.release());
    });
    registerClosingByKeys(
        registry, CharactersViewController::registerScenes, { CharactersViewController::storyboardName() });
    GenderViewController::registerScene(registry);
    CompareViewController::registerScene(registry);
}

} // namespace tw
