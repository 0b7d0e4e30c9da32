#pragma once

#include "app/WebFormViewController.h"

namespace tw {

class SceneRegistry;

// The feedback form of the maker's web site in a window of 768 × 640 points, titled "Feedback" once the
// form loads. Scene: "FeedbackWindow" (a window controller around this controller).
class FeedbackViewController : public WebFormViewController {
    Q_OBJECT

public:
    explicit FeedbackViewController(UserDefaults& defaults, QObject* parent = nullptr);

    static Form form();
    static void registerScene(SceneRegistry& registry);
};

} // namespace tw
