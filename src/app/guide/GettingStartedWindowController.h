#pragma once

#include "platform/widgets/WindowController.h"

namespace tw {

class SceneRegistry;

// The window of the getting-started guide; its content is a GettingStartedViewController.
// Scene: "GettingStarted".
class GettingStartedWindowController : public WindowController {
    Q_OBJECT

public:
    using WindowController::WindowController;

    static void registerScene(SceneRegistry& registry);
};

} // namespace tw
