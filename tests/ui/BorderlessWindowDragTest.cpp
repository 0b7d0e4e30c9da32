/*
 * Checks how a window drag turns mouse positions into window origins, in y-up coordinates. Each
 * test stores the grab point with mouseDown, then passes mouseDragged a location, the window's
 * present frame and the visible frame. The new origin is the old one plus location minus grab,
 * held within the limits. A limit also rewrites the stored grab, so the tests read initialLocation
 * afterwards or drag a second time.
 */
#include "ui/model/BorderlessWindowDrag.h"

#include <gtest/gtest.h>

using namespace tw;

namespace {

// The main screen's visible frame under a 23-point menu bar: (0, 23), 1440 x 877, so its top is
// at 900.
const QRectF visibleFrame(0, 23, 1440, 877);

// With y pointing up, `y` is the window's lower edge and `y + height` its top on the screen.
QRectF windowAt(qreal x, qreal y, qreal width = 400, qreal height = 300)
{
    return QRectF(x, y, width, height);
}

} // namespace

TEST(BorderlessWindowDragTest, TheWindowFollowsTheMouseFromWhereItWasGrabbed)
{
    BorderlessWindowDrag drag;
    drag.mouseDown(QPointF(50, 50));
    EXPECT_EQ(drag.mouseDragged(QPointF(30, 60), windowAt(100, 100), visibleFrame), QPointF(80, 110));
    EXPECT_EQ(drag.initialLocation(), QPointF(50, 50));
}

TEST(BorderlessWindowDragTest, EdgesStopTheWindowAndMoveTheGrabPoint)
{
    struct Case {
        const char* what;
        QRectF frame;
        QPointF grab;
        QPointF location;
        QPointF origin;
        QPointF grabAfter;
    };
    // Top edge row: 590 + 70 - 50 = 610 would put the top at 910, so the origin is held at 600 and
    // the grab's y becomes 70. An axis that meets no limit keeps its grab of 50.
    const Case cases[] = {
        { "left edge stops at screen x 0", windowAt(10, 100), { 50, 50 }, { 20, 50 }, { 0, 100 },
            { 20, 50 } },
        { "bottom may go below the visible frame, down to 0", windowAt(100, 30), { 50, 50 }, { 50, 30 },
            { 100, 10 }, { 50, 50 } },
        { "bottom edge stops at screen y 0", windowAt(100, 30), { 50, 50 }, { 50, 10 }, { 100, 0 },
            { 50, 10 } },
        { "top edge stops at the visible frame's top (900)", windowAt(100, 590), { 50, 50 }, { 50, 70 },
            { 100, 600 }, { 50, 70 } },
        { "right edge stops at the visible frame's right", windowAt(1000, 100), { 50, 50 }, { 100, 50 },
            { 1040, 100 }, { 100, 50 } },
        // Wider than the visible frame: the right limit is applied after the left one and wins.
        { "a window wider than the screen keeps its right edge on the screen", windowAt(0, 100, 1600, 300),
            { 50, 50 }, { 40, 50 }, { -160, 100 }, { 40, 50 } },
        { "taller than the screen: the top limit wins", windowAt(100, 0, 400, 1000), { 50, 50 }, { 50, 40 },
            { 100, -100 }, { 50, 40 } },
    };
    for (const Case& c : cases) {
        BorderlessWindowDrag drag;
        drag.mouseDown(c.grab);
        EXPECT_EQ(drag.mouseDragged(c.location, c.frame, visibleFrame), c.origin) << c.what;
        EXPECT_EQ(drag.initialLocation(), c.grabAfter) << c.what;
    }
}

TEST(BorderlessWindowDragTest, AfterALimitTheWindowFollowsAsSoonAsTheMouseTurnsBack)
{
    BorderlessWindowDrag drag;
    drag.mouseDown(QPointF(50, 50));
    const std::optional<QPointF> stopped
        = drag.mouseDragged(QPointF(20, 50), windowAt(10, 100), visibleFrame);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->x(), 0);
    // The limit moved the grab to x 20, so 0 + 25 - 20 = 5. With the old grab of 50 the window
    // would stay at 0 until the mouse had passed x 50.
    EXPECT_EQ(drag.mouseDragged(QPointF(25, 50), windowAt(stopped->x(), stopped->y()), visibleFrame),
        QPointF(5, 100));
}

TEST(BorderlessWindowDragTest, WithoutAScreenTheWindowStaysAndTheGrabIsKept)
{
    BorderlessWindowDrag drag;
    drag.mouseDown(QPointF(50, 50));
    // Without limits this drag would lead to x -540; no origin comes back, so the caller has
    // nothing to apply.
    EXPECT_FALSE(drag.mouseDragged(QPointF(-500, 70), windowAt(10, 100), std::nullopt).has_value());
    EXPECT_EQ(drag.initialLocation(), QPointF(50, 50));
}
