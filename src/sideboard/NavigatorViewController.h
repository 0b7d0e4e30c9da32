#pragma once

#include "platform/NotificationCenter.h"
#include "platform/SchedulerHolder.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/SideboardChildViewController.h"
#include "ui/BorderedView.h"
#include "ui/CustomSearchField.h"
#include "ui/TWPopover.h"

#include <QColor>
#include <QPointer>

#include <memory>
#include <optional>

namespace tw {

class NavigatorOutlineModel;
class NavigatorTableController;
class NavigatorVisibilityViewController;

// The first panel of the sideboard: an outline of the document (section headers, synopses,
// scene headings, notes, included files, links, reference links and images) that the user can
// narrow with a search and filter by kind. The outline is rebuilt in the background after every
// edit, filter change, appearance and "updateSidebar" request; the row at the editor's selection
// is marked active; a click on a row shows the editor and flashes the item there. The panel's
// export command opens the listed items' text as a new document.
//
// The list logic is NavigatorOutlineModel's; this controller builds the widgets, connects the
// model to the document while the panel is visible, and applies the theme. While the table is
// off screen (another panel chosen, the sidebar collapsed to no width, the window hidden) the
// model is suspended: edits build no outline until the table shows again. Main thread only.
class NavigatorViewController : public SideboardChildViewController {
    Q_OBJECT

public:
    // Timers (highlight delay, click delays) run on `timers` (see SchedulerHolder).
    explicit NavigatorViewController(TimerScheduler* timers = nullptr, QObject* parent = nullptr);
    ~NavigatorViewController() override;

    NavigatorOutlineModel* outline() const { return m_outline.get(); }
    NavigatorTableController* tableController() const { return m_tableController; }
    NavigatorTableView* tableView() const;
    CustomSearchField* searchField() const { return m_searchField.data(); }
    ActivatableButton* visibilityButton() const { return m_visibilityButton.data(); }
    BorderedView* searchFieldContainer() const { return m_searchFieldContainer.data(); }
    TWPopover* visibilityPopover() const { return m_visibilityPopover.data(); }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    // Cancels pending builds and starts a new one.
    void updateOutline();
    // Re-applies the search text.
    void controlTextDidChange();
    // Opens the filter popover, or closes it when it is open.
    void openVisibilityPopover();
    void popoverDidClose();
    // Sets the scroll bars for the document theme's light or dark mode.
    void updateTheme();

    void updateColors() override;
    std::optional<QString> exportString() const override;
    void windowWillClose(const Notification& notification) override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showItems(bool hasItems);
    void followTableVisibility(const QWidget& table);
    void connectToDocument();
    void disconnectFromDocument();

    SchedulerHolder m_timers;
    std::unique_ptr<NavigatorOutlineModel> m_outline;
    NavigatorTableController* m_tableController = nullptr;
    QPointer<CustomSearchField> m_searchField;
    QPointer<ActivatableButton> m_visibilityButton;
    QPointer<BorderedView> m_searchFieldContainer;
    QPointer<NavigatorTableView> m_tableView;
    // The same table as a plain object, for the event filter (see eventFilter).
    QPointer<QObject> m_tableObject;
    QPointer<TWPopover> m_visibilityPopover;
    QColor m_borderColor = QColor(Qt::red);
    NotificationCenter::Token m_updateSidebarObserver = 0;
    NotificationCenter::Token m_updateEditorObserver = 0;
    NotificationCenter::Token m_documentRevertObserver = 0;
};

} // namespace tw
