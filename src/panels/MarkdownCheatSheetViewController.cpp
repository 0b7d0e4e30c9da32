/*
 * Points the general cheat sheet controller at the Markdown page and registers a scene that wraps
 * it in a window controller.
 */
#include "panels/MarkdownCheatSheetViewController.h"

#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/WindowController.h"

namespace tw {

MarkdownCheatSheetViewController::MarkdownCheatSheetViewController(UserDefaults& defaults, QObject* parent)
    : CheatSheetViewController(defaults, parent)
{
}

QString MarkdownCheatSheetViewController::pagePath()
{
    return QStringLiteral("/app-support/markdown-cheat-sheet");
}

void MarkdownCheatSheetViewController::viewDidLoad()
{
    CheatSheetViewController::viewDidLoad();
    // Uses the defaults given to this controller; UserDefaults::standard() comes in only through
    // the scene's factory.
    setURL(pageURL(defaults(), pagePath()));
}

void MarkdownCheatSheetViewController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("MarkdownCheatSheet"), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new MarkdownCheatSheetViewController(UserDefaults::standard()));
        // Ownership passes to a QObject pointer, and QObject's virtual destructor lets that
        // pointer delete the whole controller.
        return std::unique_ptr<QObject>(controller.release());
    });
}

} // namespace tw
