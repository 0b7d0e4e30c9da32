#pragma once

namespace tw {

class SceneRegistry;

// Registers the scenes the application builds its windows from: "Document" / "Document Window
// Controller" (a MainWindowController around a MainSplitViewController), "Document" / "Main
// Split View Controller", "Document" / "Main View Controller", "Document" / "Themes Panel",
// the storyboard "Sideboard" (its own scenes and the panels of the folders above it), the
// launch window's "LaunchScreen", the report window's "ProgressReport", the auxiliary windows
// "FeedbackWindow", "SupportWindow", "GettingStarted", "Preferences" and "DebugPreferences", and
// the folder window "Folder" (a FolderWindowController around a FolderSplitViewController).
// What the scenes below the application need of it (the report window, the characters list)
// is handed to them here.
class ApplicationScenes {
public:
    ApplicationScenes() = delete;
    static void registerAll(SceneRegistry& registry);
};

} // namespace tw
