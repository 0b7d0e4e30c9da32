#pragma once

#include "documents/DocumentMode.h"
#include "panels/GenderAnalysisOwner.h"
#include "platform/NotificationCenter.h"
#include "platform/QtTimerScheduler.h"
#include "platform/widgets/SplitViewController.h"
#include "platform/widgets/WindowController.h"
#include "ui/Themeable.h"
#include "ui/model/Theme.h"
#include "window/model/Throttle.h"

#include <QPointer>

#include <memory>

namespace tw {

class DividerColorSplitView;
class MainContainerViewController;

// The content of every document window: the sideboard on the left (scene "Sideboard" /
// "Sidebar View Controller", a collapsible sidebar 264 to 500 pixels wide) and the main
// container on the right ("Document" / "Main View Controller"). It hands its represented
// object to both, keeps the sideboard's open state in "Open Sidebar" (read once per window,
// written on every open, collapse and when its window becomes the active one), records the
// sideboard's width in the document when the window goes, opens the sideboard for an
// openSidebar notification of its own window only, throttles the editor's live-margin request
// to one shouldUpdateLiveMargins per 0.05 s, and colours its divider with the theme's border
// colour. When its window closes it removes its items and lets go of the document.
//
// The main area keeps a usable editor column at every width (MainSplitRules::placeSidebar):
// a narrowing window takes the width from the sideboard first and, below the window's minimum
// (a window manager may ignore it), leaves the sideboard out. That is layout only: the
// sideboard stays open, keeps the width the user gave it for when there is room again, and
// neither the recorded width nor the document's edited state follows the squeeze.
class MainSplitViewController : public SplitViewController, public Themeable, public GenderAnalysisOwner {
    Q_OBJECT

public:
    static constexpr double liveMarginsInterval = 0.05;

    // The sideboard panels the switch commands select, in the sideboard's order.
    enum class SideboardPanel {
        Navigator,
        Bin,
        Locations,
        Statistics,
        Scratchpad,
    };

    explicit MainSplitViewController(QObject* parent = nullptr);
    ~MainSplitViewController() override;

    void setRepresentedObject(QObject* object) override;

    SplitViewItem* sidebarItem() const;
    MainContainerViewController* mainContainer() const;
    const std::shared_ptr<Theme>& theme() const { return m_theme; }

    bool isSidebarCollapsed() const;
    // Whether the sideboard is out of sight: collapsed, or squeezed out of a narrow window.
    bool isSidebarHidden() const;
    // Brings a hidden sideboard back (as openSidebar does), or collapses a shown one.
    void toggleSidebar();
    // A null notification acts at once; otherwise only one posted for this window does. The
    // sideboard opens, and a window too narrow to show it beside the editor is widened as far as
    // its screen allows.
    void openSidebar(const Notification* notification = nullptr);
    void collapseSidebar(const Notification* notification = nullptr);
    void switchToPanel(SideboardPanel panel);
    void updateLiveMargins();
    void convertToTarnwick();
    // Records the sideboard's width in the document (whole pixels; an unchanged width does
    // nothing, a new one marks the document edited). Nothing while the sideboard is collapsed.
    // A sideboard the window squeezed records the width it was given, not the squeezed one.
    void saveSidebarWidth();
    bool validateMenuItem(const QString& title) const;
    // Opens the gender analysis (storyboard "Gender") as a sheet on this window: a new sheet and
    // controller each time, its content representing this controller. Nothing happens without a
    // window, without the scene or while another sheet is attached.
    void showGenderAnalysis();
    // Ends the gender analysis sheet; its controllers are deleted once it has ended.
    void closeGenderAnalysisWindow() override;
    Document* analysedDocument() const override { return document(); }
    WindowController* genderWindowController() const { return m_genderWindowController.data(); }
    // Opens the writing-sessions sheet listing the document's sessions; a new sheet each time.
    // Nothing happens without a document, without a window or while another sheet is attached.
    void showSessions();
    WindowController* sessionsWindowController() const { return m_sessionsWindowController.data(); }

    // Themeable.
    Document* themedDocument() const override { return document(); }
    void themeDidChange() override { updateDividerColor(); }

    // Whether the window is too narrow to show the open sideboard beside the editor (the
    // sideboard is then out of sight but still open).
    bool isSidebarSqueezedOut() const { return m_sidebarSqueezedOut; }
    // The width the open sideboard takes when the window has room for it.
    int wantedSidebarWidth() const { return m_wantedSidebarWidth; }
    // The width this split needs to keep the editor's column beside the sideboard as it stands
    // (MainSplitRules::windowMinimumWidth); a pane beside it gives way to it.
    int neededWidth() const;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

Q_SIGNALS:
    // What the main container's tabs ask of the window's menus (MainTabViewController); the
    // window's menu controller connects them.
    void menusShouldFollowMode(DocumentMode mode);
    void viewToggleTitleChanged(const QString& title);
    // neededWidth() may have changed (the sideboard opened or collapsed).
    void neededWidthChanged();
    // isSidebarHidden() may have changed.
    void sidebarHiddenChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows `controller`'s window as a sheet of `own` in this window's theme; the controller goes
    // when the sheet ends, or at once (with false) when `own` cannot take the sheet.
    bool beginThemedSheet(Window* own, WindowController* controller);
    void setupItems();
    void setInitialOpenState();
    void saveWindowState(const Notification& notification);
    void windowWillClose(const Notification& notification);
    void updateDividerColor();
    // Shows or hides the sidebar pane's view (the appearance calls of the panes follow).
    static void showSidebarPane(SplitViewItem& sidebar, bool shown);
    void writeOpenSidebar(bool open);
    // The window's minimum width for the sideboard's state (MainSplitRules::windowMinimumWidth),
    // plus what stands beside the split in the window (the folder window's outline).
    void updateWindowMinimumWidth();
    int windowNeededWidth() const;
    // Widens the window to windowNeededWidth(), as far as its screen allows.
    void widenWindowForSidebar();
    // Shares the split's width between the open sideboard and the main area (see the class
    // comment). `adoptPaneWidth`: the sideboard pane's width as it stands is the one it wants
    // (after a drag, or a width set from outside); otherwise the wanted width is kept.
    void placeSidebar(bool adoptPaneWidth);
    void removeWindowObservers();
    bool isOwnWindow(const QObject* object) const;

    DividerColorSplitView* m_splitView = nullptr;
    std::shared_ptr<Theme> m_theme = std::make_shared<Theme>();
    NotificationCenter::Token m_closeObserver = 0;
    NotificationCenter::Token m_openSidebarObserver = 0;
    NotificationCenter::Token m_becameMainObserver = 0;
    QtTimerScheduler m_timers;
    Throttle m_liveMarginsThrottle { m_timers, liveMarginsInterval };
    QPointer<WindowController> m_genderWindowController;
    QPointer<WindowController> m_sessionsWindowController;
    int m_wantedSidebarWidth = 0;
    // The sideboard width the last placement gave (-1: none yet), to tell a width set from
    // outside from one this controller set.
    int m_placedSidebarWidth = -1;
    bool m_sidebarSqueezedOut = false;
    bool m_placingSidebar = false;
};

} // namespace tw
