#pragma once

#include "platform/NotificationCenter.h"
#include "platform/QtTimerScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/TouchBar.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "window/TouchBarManager.h"
#include "window/model/WindowSizeRecorder.h"

#include <QPointer>

#include <functional>
#include <memory>

class QMenuBar;

namespace tw {

class DocumentBase;
class MainMenuController;
class MainSplitViewController;
class MainTabViewController;
class SideboardViewController;

// The controller of one document window (scene "Document" / "Document Window Controller").
// Its content is the window's split view controller, which shows the document.
//
// When the window loads it becomes the window's delegate, takes the size and position of
// MainWindowGeometry, builds the window's menu bar (MainMenuController) and its Touch Bar, and
// follows updateTouchBars (any sender) by building a fresh Touch Bar. The window holds its own
// TouchBarManager, whose targets are this window's tab controller, sideboard and main
// container, so the bars of this window (its own, the editor's, the preview's) act on it
// alone. Each time the window
// becomes the active one or is resized, the characters panel is refreshed 0.1 s later.
//
// A size the user gives the window is stored for the next window once the resize has settled
// (WindowSizeRecorder; never in full screen or maximised, never a size set here). A window
// manager that adds its title bar only after the window showed makes the window sized and
// placed again, so the frame has the remembered size. Escape that
// nothing in the window used leaves full screen (the main container's cancelOperation).
//
// The title is the document's name, with " — Edited" while it has unsaved changes. A failed
// automatic autosave of the document shows one alert on the window (DocumentSaving).
//
// The window and its document end together. Before the user's close goes ahead the document
// is prepared for it (DocumentSaving::prepareToClose: a file is written, an untitled document
// asks "Save…", "Don't Save" or "Cancel"); the window stays while a question is open or when
// the answer keeps it. When the window closes, a document with unsaved changes is autosaved
// (in place when it has a file, else to its autosave copy), the document is closed (its
// controller lets it go) and this controller deletes itself.
class MainWindowController : public WindowController, public WindowDelegate {
    Q_OBJECT

public:
    static const QString& touchBarCustomizationIdentifier(); // "com.fernvaleworks.Tarnwick.touchBar"
    static const QString& sidebarItemIdentifier(); // "com.fernvaleworks.Tarnwick.TouchBarItem.sidebar"
    static const QString& mainItemIdentifier(); // "com.fernvaleworks.Tarnwick.TouchBarItem.main"

    explicit MainWindowController(QObject* parent = nullptr);
    ~MainWindowController() override;

    // Sizes the window from the defaults (see MainWindowGeometry) at its current origin.
    void adjustWindowSize();
    // Centres the window horizontally on the main screen, its top at the top of the screen.
    void centerOnScreen();

    TouchBar* touchBar() const { return m_touchBar.get(); }
    int touchBarGeneration() const { return m_touchBarGeneration; }
    std::unique_ptr<TouchBar> makeTouchBar() const;
    void invalidateTouchBars();
    // The manager this window holds; nullptr until the window has loaded.
    TouchBarManager* touchBarManager() const { return m_touchBarManager.data(); }

    MainMenuController* menuController() const { return m_menuController; }
    QMenuBar* menuBar() const;

    // Shows the document's name and edited state in the title bar.
    void updateTitle();

    // WindowDelegate.
    bool windowShouldClose(Window& window) override;
    void windowWillClose(Window& window) override;
    // True once the window has started to close.
    bool isClosing() const { return m_closing; }

    // Points a window's Touch Bar targets at the controllers under the main split view that
    // `splitView` gives at each touch (they are made after the window and may be replaced; with
    // none the touch does nothing). The folder window shares this with the document window.
    static void registerTouchBarTargets(
        TouchBarManager& manager, QObject* owner, std::function<MainSplitViewController*()> splitView);

protected:
    void windowDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveWindowSize();
    void registerTouchBarTargets();
    MainTabViewController* mainTabViewController() const;
    SideboardViewController* sideboardViewController() const;

    QPointer<TouchBarManager> m_touchBarManager;
    std::unique_ptr<TouchBar> m_touchBar;
    int m_touchBarGeneration = 0;
    MainMenuController* m_menuController = nullptr;
    bool m_closing = false;
    bool m_placedOnScreen = false;
    // The user's answers allowed the close that is being carried out.
    bool m_closeApproved = false;
    bool m_closeQuestionOpen = false;
    // The user chose to close without the changes that could not be written.
    bool m_changesDiscarded = false;
    bool m_autosaveAlertOpen = false;
    QtTimerScheduler m_timers;
    WindowSizeRecorder m_sizeRecorder { m_timers, UserDefaults::standard() };
    // The content size this controller gave the window last (a resize to it is not the user's)
    // and the window manager's decoration known then.
    QSize m_sizeSetHere;
    QSize m_decorationAtPlacement;
};

} // namespace tw
