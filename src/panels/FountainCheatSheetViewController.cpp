/*
 * Gives the shared cheat-sheet controller the path of one page and registers the scene that wraps
 * it in a window. Once the base class has finished its own loading step, the page address is built
 * from the user defaults and that path.
 */
#include "panels/FountainCheatSheetViewController.h"

#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/WindowController.h"

namespace tw {

FountainCheatSheetViewController::FountainCheatSheetViewController(UserDefaults& defaults, QObject* parent)
    : CheatSheetViewController(defaults, parent)
{
}

QString FountainCheatSheetViewController::pagePath()
{
    return QStringLiteral("/app-support/fountain-cheat-sheet");
}

void FountainCheatSheetViewController::viewDidLoad()
{
    CheatSheetViewController::viewDidLoad();
    setURL(pageURL(defaults(), pagePath()));
}

void FountainCheatSheetViewController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("FountainCheatSheet"), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new FountainCheatSheetViewController(UserDefaults::standard()));
        // Handed over as a plain QObject; CheatSheetWindows::show() asks for it as a
        // WindowController.
        return std::unique_ptr<QObject>(controller.release());
    });
}

} // namespace tw
