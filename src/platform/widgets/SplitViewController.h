#pragma once

#include "platform/widgets/SplitViewItem.h"
#include "platform/widgets/ViewController.h"

#include <memory>
#include <vector>

class QSplitter;

namespace tw {

// A view controller whose view is a QSplitter with one pane per SplitViewItem, side by side
// (vertical dividers) unless the splitter is turned.
//
// Each item's view controller becomes a child of this one; adding loads its view into the
// splitter, removing takes it out (hiding it first, so it disappears) and hands the
// controller to the caller. A subclass that wants a splitter of its own class overrides
// loadView() and passes it to setView().
//
// Divider positions are in device-independent pixels from the splitter's leading edge (left or
// top), as the splitter lays them out.
class SplitViewController : public ViewController {
    Q_OBJECT

public:
    explicit SplitViewController(QObject* parent = nullptr);
    ~SplitViewController() override;

    // The splitter (loads the view).
    QSplitter* splitView();

    // Adds a pane for `controller` (owned) and returns its item.
    SplitViewItem* addSplitViewItem(
        ViewController* controller, SplitViewItem::Behavior behavior = SplitViewItem::Behavior::Default);
    SplitViewItem* insertSplitViewItem(ViewController* controller, int index,
        SplitViewItem::Behavior behavior = SplitViewItem::Behavior::Default);
    // Removes the pane of `controller`; the caller owns the controller afterwards.
    void removeSplitViewItem(ViewController* controller);

    QList<SplitViewItem*> splitViewItems() const;
    SplitViewItem* splitViewItem(ViewController* controller) const;

    // Moves divider `index` (between pane index and index + 1) to `position`, within the
    // panes' limits.
    void setPosition(qreal position, int dividerIndex);
    qreal dividerPosition(int dividerIndex);
    qreal dividerThickness();

    // Opens the first sidebar item when it is collapsed, collapses it when it is open.
    void toggleSidebar();

Q_SIGNALS:
    // A pane was collapsed or opened, by a setter or by the user's drag of a divider.
    void itemCollapsedChanged(SplitViewItem* item);

protected:
    void loadView() override;
    void childViewControllerRemoved(ViewController* child) override;

private:
    friend class SplitViewItem;
    void applyLimits(SplitViewItem* item);
    void applyCollapsed(SplitViewItem* item);
    int indexOf(const SplitViewItem* item) const;
    void syncCollapsedFlags();

    std::vector<std::unique_ptr<SplitViewItem>> m_items;
    bool m_removing = false;
};

} // namespace tw
