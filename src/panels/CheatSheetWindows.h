#pragma once

#include <QString>

namespace tw {

class WindowController;

// Opens the cheat-sheet windows for the menu. Each sheet has one window at a time: choosing it
// while its window is open brings that window to the front; once closed, the window and its
// controller are deleted and the next choice makes a new one (which fetches the page again).
// Main thread only.
class CheatSheetWindows {
public:
    CheatSheetWindows() = delete;

    static QString fountainStoryboard(); // "FountainCheatSheet"
    static QString markdownStoryboard(); // "MarkdownCheatSheet"

    // Shows the window of the sheet's scene, titled `title`; nullptr when no such scene is
    // registered.
    static WindowController* show(const QString& storyboardName, const QString& title);
    // The controller of the sheet's open window, or nullptr.
    static WindowController* windowController(const QString& storyboardName);
};

} // namespace tw
