#pragma once

#include "app/DocumentWindowBase.h"
#include "platform/NotificationCenter.h"
#include "platform/QtTimerScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/TouchBar.h"
#include "window/model/WindowSizeRecorder.h"

#include <memory>

class QMenuBar;

namespace tw {

class MainTabViewController;
class SideboardViewController;

// The controller of one document window (scene "Document" / "Document Window Controller").
// Its content is the window's split view controller, which shows the document.
//
// When the window loads it is set up as every window that shows documents is
// (DocumentWindowBase: delegate, size and position of MainWindowGeometry, the window's menu bar
// and TouchBarManager); a new window steps aside from any document window it would cover
// exactly. It builds its Touch Bar, and follows updateTouchBars (any sender) by building a fresh
// one. The manager's targets are this window's tab controller, sideboard and main container, so
// the bars of this window (its own, the editor's, the preview's) act on it alone. Each time the
// window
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
class MainWindowController : public DocumentWindowBase {
    Q_OBJECT

public:
    static const QString& touchBarCustomizationIdentifier(); // "com.fernvaleworks.Tarnwick.touchBar"
    static const QString& sidebarItemIdentifier(); // "com.fernvaleworks.Tarnwick.TouchBarItem.sidebar"
    static const QString& mainItemIdentifier(); // "com.fernvaleworks.Tarnwick.TouchBarItem.main"

    explicit MainWindowController(QObject* parent = nullptr);
    ~MainWindowController() override;

    // Also steps aside from any document window it would cover exactly.
    void centerOnScreen() override;

    // True once the window's first show has settled: a resize from then on is the user's.
    bool isSizeSettled() const { return m_sizeRecorder.isSettled(); }
    // True while a size the user gave the window waits to be stored.
    bool isSizeStorePending() const { return m_sizeRecorder.isStorePending(); }

    TouchBar* touchBar() const { return m_touchBar.get(); }
    int touchBarGeneration() const { return m_touchBarGeneration; }
    std::unique_ptr<TouchBar> makeTouchBar() const;
    void invalidateTouchBars();

    QMenuBar* menuBar() const;

    // Shows the document's name and edited state in the title bar.
    void updateTitle();

    // WindowDelegate.
    bool windowShouldClose(Window& window) override;
    void windowWillClose(Window& window) override;

protected:
    void windowDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveWindowSize();
    MainTabViewController* mainTabViewController() const;
    SideboardViewController* sideboardViewController() const;

    std::unique_ptr<TouchBar> m_touchBar;
    int m_touchBarGeneration = 0;
    // The user's answers allowed the close that is being carried out.
    bool m_closeApproved = false;
    bool m_closeQuestionOpen = false;
    // The user chose to close without the changes that could not be written.
    bool m_changesDiscarded = false;
    bool m_autosaveAlertOpen = false;
    // The autosave failure last told (domain, code and reason); cleared by a write.
    QString m_toldAutosaveFailure;
    QtTimerScheduler m_timers;
    WindowSizeRecorder m_sizeRecorder { m_timers, UserDefaults::standard() };
};

} // namespace tw
