#pragma once

#include "panels/CheatSheetViewController.h"

namespace tw {

class SceneRegistry;

// The Fountain cheat sheet: the page "/app-support/fountain-cheat-sheet" of the web service host,
// cached and bundled as "fountain-cheat-sheet.html". Scene "FountainCheatSheet" (a window
// controller around this controller).
class FountainCheatSheetViewController : public CheatSheetViewController {
    Q_OBJECT

public:
    explicit FountainCheatSheetViewController(UserDefaults& defaults, QObject* parent = nullptr);

    static QString pagePath(); // "/app-support/fountain-cheat-sheet"
    static void registerScene(SceneRegistry& registry);

    void viewDidLoad() override;
};

} // namespace tw
