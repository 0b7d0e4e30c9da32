/*
 * Describes the feedback web form by its size, title and page path, and registers a scene that
 * wraps the form's controller in a window controller.
 */
#include "app/FeedbackViewController.h"

#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/WindowController.h"

namespace tw {

FeedbackViewController::FeedbackViewController(UserDefaults& defaults, QObject* parent)
    : WebFormViewController(form(), defaults, parent)
{
}

WebFormViewController::Form FeedbackViewController::form()
{
    return { QSizeF(768, 640), QStringLiteral("Feedback"), QStringLiteral("/tarnwick-2/feedback.php") };
}

void FeedbackViewController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("FeedbackWindow"), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new FeedbackViewController(UserDefaults::standard()));
        // The registry's maker returns a plain QObject pointer, so ownership passes from one
        // unique_ptr to the other.
        return std::unique_ptr<QObject>(controller.release());
    });
}

} // namespace tw
