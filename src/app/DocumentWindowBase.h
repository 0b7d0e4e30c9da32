#pragma once

#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "window/TouchBarManager.h"

#include <QPointer>

#include <functional>

namespace tw {

class DocumentBase;
class MainMenuController;
class MainSplitViewController;

// What the two windows that show documents (the document window, MainWindowController, and the
// folder window, FolderWindowController) set up alike.
//
// - adoptWindow(): the controller becomes the window's delegate and watches its events; the
//   window is never deleted by its close (the controller deletes itself when it has done).
// - Placement: the size of MainWindowGeometry (the stored "WindowWidth" and "WindowHeight" when
//   both exist, else the width of "Column Width Index" and a height of 2000, raised to the
//   window's minimum and cut down to the screen) at the current origin (adjustWindowSize()), then centred
//   horizontally with its top at the top of the main screen (centerOnScreen()). The window system reports the
//   frame's decoration only once the window is shown, so the first show places the window again, and so does
//   a window manager's framing that comes later still (the content keeps the size set here, the decoration
//   around it changes), so the whole frame fits the screen's available area.
// - A TouchBarManager held by the window, whose targets are the controllers under a main split
//   view looked up at each touch.
// - A menu bar built by a MainMenuController for a main split view, built again on demand.
// - On close, the document lets this window go and closes once no window shows it.
//
// Main thread only.
class DocumentWindowBase : public WindowController, public WindowDelegate {
    Q_OBJECT

public:
    ~DocumentWindowBase() override;

    // Sizes the window from the defaults at its current origin.
    virtual void adjustWindowSize();
    // Centres the window horizontally on the main screen, its top at the top of the screen.
    virtual void centerOnScreen();

    // The manager this window holds; nullptr until the window has loaded.
    TouchBarManager* touchBarManager() const { return m_touchBarManager.data(); }
    MainMenuController* menuController() const;
    // True once the window has started to close.
    bool isClosing() const { return m_closing; }

    // Points a window's Touch Bar targets at the controllers under the main split view that
    // `splitView` gives at each touch (they are made after the window and may be replaced; with
    // none the touch does nothing).
    static void registerTouchBarTargets(
        TouchBarManager& manager, QObject* owner, std::function<MainSplitViewController*()> splitView);

protected:
    explicit DocumentWindowBase(QObject* parent = nullptr);

    // The loaded window, made this controller's to manage (see the class comment); nullptr
    // when the window has not loaded.
    Window* adoptWindow();
    // adjustWindowSize() and centerOnScreen().
    void placeWindow();
    bool isPlacedOnScreen() const { return m_placedOnScreen; }
    // How long after the first show a late framing of the window is looked for.
    static constexpr int framingWatchInterval = 50; // milliseconds
    static constexpr int framingWatchTicks = 40;
    // Places the window again when a window manager framed it since it was placed (its
    // decoration changed, its content kept the size set here); true when it did.
    bool placeAgainWhenFramed();
    // The content size adjustWindowSize() gave the window last (a resize to it is not the
    // user's).
    QSize sizeSetHere() const { return m_sizeSetHere; }
    // Makes the window's TouchBarManager (once the window has loaded).
    void makeTouchBarManager(std::function<MainSplitViewController*()> splitView);
    // Replaces the menu controller and its menu bar with new ones for `split` (none when no
    // document is shown).
    MainMenuController* buildMenuBar(MainSplitViewController* split);

    // Marks the window closing; false when it already was (the close runs once).
    bool beginClosing();
    // The document lets this window go, and closes when no other window shows it.
    void releaseDocument(DocumentBase& document);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TouchBarManager> m_touchBarManager;
    QPointer<MainMenuController> m_menuController;
    bool m_placedOnScreen = false;
    bool m_closing = false;
    QSize m_sizeSetHere;
    // The window manager's decoration around the content when the window was placed.
    QSize m_decorationAtPlacement;
};

} // namespace tw
