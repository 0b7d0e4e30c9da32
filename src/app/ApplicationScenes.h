#pragma once

namespace tw {

class SceneRegistry;

// Registers the scenes the application builds its windows from: "Document" / "Document Window
// Controller" (a MainWindowController around a MainSplitViewController), "Document" / "Main
// Split View Controller", "Document" / "Main View Controller", "Document" / "Themes Panel",
// "Sideboard" / "Sidebar View Controller" (a placeholder until the sideboard exists), the
// launch window's "LaunchScreen", the report window's "ProgressReport", and the auxiliary windows
// "FeedbackWindow", "SupportWindow", "GettingStarted", "Preferences" and "DebugPreferences", and
// the folder window "Folder" (a FolderWindowController around a FolderSplitViewController).
class ApplicationScenes {
public:
    ApplicationScenes() = delete;
    static void registerAll(SceneRegistry& registry);
};

} // namespace tw
