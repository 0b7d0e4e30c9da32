#pragma once

#include "platform/widgets/ViewController.h"

#include <QString>

class QStackedWidget;

namespace tw {

// A view controller whose view is a QStackedWidget showing the view of one child at a time,
// with no tab strip of its own (the owners switch tabs with their own buttons and menus).
//
// Each tab item is a child controller with a label and an identifier. Adding a tab loads its
// view into the stack. The first tab added becomes the selected one.
//
// Switching: the leaving child's view is hidden before the entering one is shown, so the
// leaving child gets viewWillDisappear / viewDidDisappear before the entering child gets
// viewWillAppear / viewDidAppear (while the tab controller's view shows). The hooks
// tabViewWillSelect() and tabViewDidSelect() run around the switch, and
// selectedTabViewItemIndexChanged is emitted after it.
class TabViewController : public ViewController {
    Q_OBJECT

public:
    struct TabViewItem {
        ViewController* viewController = nullptr;
        QString label;
        QString identifier;
    };

    explicit TabViewController(QObject* parent = nullptr);
    ~TabViewController() override;

    QStackedWidget* tabView();

    // Adds a tab for `controller` (owned); returns its index.
    int addTabViewItem(ViewController* controller, const QString& label = {}, const QString& identifier = {});
    int insertTabViewItem(
        ViewController* controller, int index, const QString& label = {}, const QString& identifier = {});
    // Removes the tab of `controller`; the caller owns the controller afterwards. When the
    // selected tab goes, the tab that takes its index (or the last one) is selected.
    void removeTabViewItem(ViewController* controller);

    QList<TabViewItem> tabViewItems() const;
    int indexOfTabViewItem(const ViewController* controller) const;
    int indexOfTabViewItem(const QString& identifier) const;

    // -1 without tabs.
    int selectedTabViewItemIndex() const { return m_selectedIndex; }
    // Out-of-range indexes and the current index change nothing.
    void setSelectedTabViewItemIndex(int index);
    ViewController* selectedViewController() const;

Q_SIGNALS:
    void selectedTabViewItemIndexChanged(int index);

protected:
    void loadView() override;
    void childViewControllerRemoved(ViewController* child) override;

    virtual void tabViewWillSelect(int index) { Q_UNUSED(index) }
    virtual void tabViewDidSelect(int index) { Q_UNUSED(index) }

private:
    QList<TabViewItem> m_items;
    int m_selectedIndex = -1;
};

} // namespace tw
