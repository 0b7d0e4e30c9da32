#pragma once

#include "panels/CheatSheetViewController.h"

namespace tw {

class SceneRegistry;

// The Markdown cheat sheet: the page "/app-support/markdown-cheat-sheet" of the web service host,
// cached and bundled as "markdown-cheat-sheet.html". Scene "MarkdownCheatSheet" (a window
// controller around this controller).
class MarkdownCheatSheetViewController : public CheatSheetViewController {
    Q_OBJECT

public:
    explicit MarkdownCheatSheetViewController(UserDefaults& defaults, QObject* parent = nullptr);

    static QString pagePath(); // "/app-support/markdown-cheat-sheet"
    static void registerScene(SceneRegistry& registry);

    void viewDidLoad() override;
};

} // namespace tw
