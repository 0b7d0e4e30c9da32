#pragma once

#include "platform/widgets/ViewController.h"

#include <QPointer>

namespace tw {

class SplitViewController;

// One pane of a SplitViewController: its view controller and the pane's limits. Made and
// owned by the split view controller; its setters act on the split view at once.
//
// Thickness is the pane's extent across the dividers (the width of side-by-side panes), in
// device-independent pixels. A collapsed pane keeps its view visible at zero thickness, so
// collapsing sends no appearance calls.
class SplitViewItem {
public:
    enum class Behavior {
        Default,
        Sidebar, // the pane toggleSidebar() opens and closes
    };

    ViewController* viewController() const { return m_viewController.data(); }
    Behavior behavior() const { return m_behavior; }

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // Whether the user may collapse the pane by dragging its divider; sidebars can by default.
    bool canCollapse() const { return m_canCollapse; }
    void setCanCollapse(bool canCollapse);

    // Limits the user's dragging and setPosition(); 0 minimum and a negative maximum mean none.
    qreal minimumThickness() const { return m_minimumThickness; }
    void setMinimumThickness(qreal thickness);
    qreal maximumThickness() const { return m_maximumThickness; }
    void setMaximumThickness(qreal thickness);

    // Kept for the controllers that set them; the split view does not act on them.
    qreal preferredThicknessFraction() const { return m_preferredThicknessFraction; }
    void setPreferredThicknessFraction(qreal fraction) { m_preferredThicknessFraction = fraction; }
    bool isSpringLoaded() const { return m_springLoaded; }
    void setSpringLoaded(bool springLoaded) { m_springLoaded = springLoaded; }

private:
    friend class SplitViewController;
    SplitViewItem(SplitViewController* owner, ViewController* controller, Behavior behavior);

    SplitViewController* m_owner;
    QPointer<ViewController> m_viewController;
    Behavior m_behavior;
    bool m_collapsed = false;
    bool m_canCollapse = false;
    qreal m_minimumThickness = 0;
    qreal m_maximumThickness = -1;
    qreal m_preferredThicknessFraction = -1;
    bool m_springLoaded = false;
    int m_thicknessBeforeCollapse = 0;
};

} // namespace tw
