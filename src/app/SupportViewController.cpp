/*
 * Supplies the size, title and path that make the general web form window the priority-support
 * one; the base class does the loading, centring and titling.
 */
#include "app/SupportViewController.h"

#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/WindowController.h"

namespace tw {

// form() is static, so it can be called here, before the base class has been constructed.
SupportViewController::SupportViewController(UserDefaults& defaults, QObject* parent)
    : WebFormViewController(form(), defaults, parent)
{
}

WebFormViewController::Form SupportViewController::form()
{
    return { QSizeF(768, 680), QStringLiteral("Tarnwick Pro Priority Support"),
        QStringLiteral("/tarnwick-2/pro-support.php") };
}

void SupportViewController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("SupportWindow"), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new SupportViewController(UserDefaults::standard()));
        return std::unique_ptr<QObject>(controller.release());
    });
}

} // namespace tw
