#include "app/ApplicationScenes.h"

#include "app/FeedbackViewController.h"
#include "app/FolderWindowController.h"
#include "app/FountainCheatSheetViewController.h"
#include "app/GettingStartedWindowController.h"
#include "app/LaunchScreenViewController.h"
#include "app/MainWindowController.h"
#include "app/MarkdownCheatSheetViewController.h"
#include "app/PreferencesViewController.h"
#include "app/SupportViewController.h"
#include "editor/StandardTitlePageEditorViewController.h"
#include "panels/CharactersViewController.h"
#include "panels/GenderViewController.h"
#include "platform/widgets/SceneRegistry.h"
#include "progress/SprintViewController.h"
#include "reports/ReportWindowController.h"
#include "sideboard/SideboardScenes.h"
#include "ui/ThemesViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/CompareViewController.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/PlaceholderViewController.h"
#include "window/TemplatesViewController.h"

namespace tw {

void ApplicationScenes::registerAll(SceneRegistry& registry)
{
    const QString document = QStringLiteral("Document");
    registry.registerScene(document, QStringLiteral("Document Window Controller"), [] {
        auto controller = std::make_unique<MainWindowController>();
        controller->setContentViewController(new MainSplitViewController);
        return std::unique_ptr<QObject>(controller.release());
    });
    registry.registerScene(document, QStringLiteral("Main Split View Controller"),
        [] { return std::unique_ptr<QObject>(new MainSplitViewController); });
    registry.registerScene(document, QStringLiteral("Main View Controller"),
        [] { return std::unique_ptr<QObject>(new MainContainerViewController); });
    SideboardScenes::registerAll(registry);
    ThemesViewController::registerScene(registry);
    LaunchScreenViewController::registerScene(registry);
    FeedbackViewController::registerScene(registry);
    SupportViewController::registerScene(registry);
    GettingStartedWindowController::registerScene(registry);
    PreferencesViewController::registerScenes(registry);
    ReportWindowController::registerScene(registry);
    SprintViewController::registerScene(registry);
    StandardTitlePageEditorViewController::registerScene(registry);
    FountainCheatSheetViewController::registerScene(registry);
    MarkdownCheatSheetViewController::registerScene(registry);
    TemplatesViewController::registerScene(registry);
    registry.registerScene(QStringLiteral("Folder"), {}, [] {
        auto controller = std::make_unique<FolderWindowController>();
        auto* split = new FolderSplitViewController;
        split->setupItems();
        controller->setContentViewController(split);
        return std::unique_ptr<QObject>(controller.release());
    });
    CharactersViewController::registerScenes(registry);
    GenderViewController::registerScene(registry);
    CompareViewController::registerScene(registry);
}

} // namespace tw
