#pragma once

#include "platform/NotificationCenter.h"
#include "ui/ActivatableButton.h"
#include "ui/TarnwickViewController.h"
#include "ui/ToolbarSelection.h"

#include <QList>
#include <QPointer>

namespace tw {

class DotView;
class TabViewController;
class ToolbarView;
class TWSwipeView;

// The left item of every document window: a row of five tab buttons (navigator, bin,
// statistics, assets, scratchpad, in that order; a button's position is its tab index) with a
// dot under the active one, above a tab view that shows one of the five panels. The panels are
// the "Sideboard" scenes "Navigator", "Bin", "Statistics", "Assets" and "Scratchpad", made once
// when the view loads; each gets the host's represented object whenever the host does.
//
// The tab index lives in the document (`currentTabIndex`) and in "Selected Sidebar Item
// Index". A window opens on its document's tab (tab 0 when the stored index names none); that
// first selection writes nothing. After it, three roads select a tab, and each stores the index
// in the document and marks it edited:
// - switchToItem() (the buttons, the window's panel commands) also writes the default;
// - selectTab() (an index from outside, ignored out of range) writes no default;
// - advanceTab() / retractTab() (a swipe in this window; no wrapping) write no default.
// The default is also refreshed from this window's tab whenever the window becomes main.
// Each selection hides the old panel before the new one shows, so every panel hears each
// appearance and disappearance once.
//
// Main thread only.
class SideboardViewController : public TarnwickViewController {
    Q_OBJECT

public:
    explicit SideboardViewController(QObject* parent = nullptr);
    ~SideboardViewController() override;

    // The scene identifiers of the panels, in tab order.
    static const QStringList& panelIdentifiers();

    ActivatableButton* navigatorButton() const { return m_navigatorButton; }
    ActivatableButton* binButton() const { return m_binButton; }
    ActivatableButton* statisticsButton() const { return m_statisticsButton; }
    ActivatableButton* locationsButton() const { return m_locationsButton; }
    ActivatableButton* scratchpadButton() const { return m_scratchpadButton; }
    ActivatableButton* activeButton() const { return m_selection.activeButton(); }
    const QList<ActivatableButton*>& allButtons() const { return m_allButtons; }
    DotView* dotView() const { return m_selection.dotView(); }
    ToolbarView* toolbarView() const { return m_toolbarView; }
    TabViewController* tabView() const { return m_tabView; }
    // The panel of a tab, or nullptr.
    ViewController* panel(int index) const;
    // The selected tab, or -1 before the panels exist.
    int selectedIndex() const;

    void switchToItem(ActivatableButton* button);
    void selectTab(int index);
    void advanceTab(const Notification& notification);
    void retractTab(const Notification& notification);
    // Writes the selected tab to the default; a notification about another window is ignored,
    // none acts at once.
    void saveSidebarTabState(const Notification* notification = nullptr);
    void configureButtonsBasedOnDocumentSyntax();

    void setRepresentedObject(QObject* object) override;
    void updateColors() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadTabs();
    void showTab(int index);
    // What every selection by the user records: the Touch Bar is told, and the document keeps
    // the index and is marked edited.
    void recordSelection(int index);
    void stepTab(const Notification& notification, int step);
    bool isOwnWindow(const QObject* object) const;
    void removeObservers();

    ActivatableButton* m_navigatorButton = nullptr;
    ActivatableButton* m_binButton = nullptr;
    ActivatableButton* m_statisticsButton = nullptr;
    ActivatableButton* m_locationsButton = nullptr;
    ActivatableButton* m_scratchpadButton = nullptr;
    // The active tab button, with the dot under it.
    ToolbarSelection m_selection;
    QList<ActivatableButton*> m_allButtons;
    ToolbarView* m_toolbarView = nullptr;
    TWSwipeView* m_containerView = nullptr;
    TabViewController* m_tabView = nullptr;
    QList<NotificationCenter::Token> m_observers;
};

} // namespace tw
