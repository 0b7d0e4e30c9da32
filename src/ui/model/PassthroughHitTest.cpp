/*
 * Asks the visible subviews in list order and stops at the first that answers; one without a hit
 * test never does.
 */
#include "ui/model/PassthroughHitTest.h"

namespace tw {

int PassthroughHitTest::pick(const QList<Subview>& subviews, const QPointF& point)
{
    for (int i = 0; i < subviews.size(); ++i) {
        const Subview& subview = subviews[i];
        if (subview.hidden)
            continue;
        if (subview.hitTest && subview.hitTest(point))
            return i;
    }
    return -1;
}

} // namespace tw
