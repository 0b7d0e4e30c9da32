#pragma once

#include "app/WebFormViewController.h"

namespace tw {

class SceneRegistry;

// The priority-support form of the maker's web site in a window of 768 × 680 points, titled "Tarnwick Pro
// Priority Support" once the form loads. Scene: "SupportWindow" (a window controller around this controller).
class SupportViewController : public WebFormViewController {
    Q_OBJECT

public:
    explicit SupportViewController(UserDefaults& defaults, QObject* parent = nullptr);

    static Form form();
    static void registerScene(SceneRegistry& registry);
};

} // namespace tw
