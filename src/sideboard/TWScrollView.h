#pragma once

#include "sideboard/model/SwipeLatch.h"

#include <QScrollArea>

namespace tw {

// A side panel's scroll view: vertical scrolling as usual (recording its direction), a
// horizontal two-finger swipe turned into advanceSideboardTab or retractSideboardTab for the
// view's window (see SwipeLatch and TWSwipeView). Horizontal-only events never scroll it.
//
// scrollingEnabled is set by the panel base while its panel is on screen; the view's own
// handling does not read it.
class TWScrollView : public QScrollArea {
    Q_OBJECT

public:
    explicit TWScrollView(QWidget* parent = nullptr);

    bool scrollingEnabled() const { return m_scrollingEnabled; }
    void setScrollingEnabled(bool enabled) { m_scrollingEnabled = enabled; }
    bool enableSwiping() const { return m_latch.enableSwiping(); }
    void setEnableSwiping(bool enable) { m_latch.setEnableSwiping(enable); }
    VerticalScrollDirection currentVerticalScrollDirection() const
    {
        return m_latch.currentVerticalScrollDirection();
    }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_scrollingEnabled = true;
    SwipeLatch m_latch;
};

} // namespace tw
