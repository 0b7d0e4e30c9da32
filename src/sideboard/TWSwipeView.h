#pragma once

#include "sideboard/model/SwipeLatch.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

class QWheelEvent;

namespace tw {

// A view that turns a horizontal two-finger swipe into advanceSideboardTab or
// retractSideboardTab, posted with the view's window as object (SwipeLatch decides). Vertical
// scrolling passes on to the parent as usual; horizontal-only events stop here.
class TWSwipeView : public QWidget {
    Q_OBJECT

public:
    explicit TWSwipeView(QWidget* parent = nullptr);

    // Kept for the owner; the view does not draw it.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    bool scrollingEnabled() const { return m_scrollingEnabled; }
    void setScrollingEnabled(bool enabled) { m_scrollingEnabled = enabled; }
    const SwipeLatch& latch() const { return m_latch; }
    bool enableSwiping() const { return m_latch.enableSwiping(); }
    void setEnableSwiping(bool enable) { m_latch.setEnableSwiping(enable); }

    // The precise deltas of a wheel event in points, positive to the right and up: a touchpad's
    // pixel delta, else a wheel's angle delta at 8 units a point (so one notch, 120 units, is 15
    // points: a tilting wheel never switches a tab).
    static QPointF scrollingDeltas(const QWheelEvent& event);
    // Runs `latch` on the event and posts the tab notification it asks for, with `view`'s window
    // as object. True when the event is ordinary scrolling that the view should handle as such.
    static bool judgeSwipe(SwipeLatch& latch, const QWheelEvent& event, QWidget* view);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QColor m_backgroundColor = Qt::transparent;
    bool m_scrollingEnabled = true;
    SwipeLatch m_latch;
};

} // namespace tw
