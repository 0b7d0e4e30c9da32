/*
 * Registers the factory for the guide's window: each call makes a window controller, gives it a
 * content controller on the standard user defaults, sets the title and hands ownership to the
 * caller as a QObject.
 */
#include "app/guide/GettingStartedWindowController.h"

#include "app/guide/GettingStartedViewController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"

namespace tw {

void GettingStartedWindowController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("GettingStarted"), QString(), [] {
        auto controller = std::make_unique<GettingStartedWindowController>();
        controller->setContentViewController(new GettingStartedViewController(UserDefaults::standard()));
        controller->window()->setTitle(QStringLiteral("Getting Started"));
        return std::unique_ptr<QObject>(controller.release());
    });
}

} // namespace tw
