/*
 * Turns wheel events into either ordinary scrolling or a request to switch tabs. judgeSwipe is
 * static and takes the caller's latch, so other views can share the logic while each keeps its own
 * gesture state. An event goes to the latch once, and its answer decides between passing the event
 * on and posting a notification.
 */
#include "sideboard/TWSwipeView.h"

#include "common/NotificationNames.h"
#include "platform/NotificationCenter.h"

#include <QWheelEvent>

namespace tw {

TWSwipeView::TWSwipeView(QWidget* parent)
    : QWidget(parent)
{
}

QPointF TWSwipeView::scrollingDeltas(const QWheelEvent& event)
{
    if (!event.pixelDelta().isNull())
        return QPointF(event.pixelDelta());
    return QPointF(event.angleDelta()) / 8.0;
}

bool TWSwipeView::judgeSwipe(SwipeLatch& latch, const QWheelEvent& event, QWidget* view)
{
    const QPointF deltas = scrollingDeltas(event);
    switch (latch.handle(deltas.x(), deltas.y())) {
    case SwipeLatch::Action::scroll:
        return true;
    case SwipeLatch::Action::none:
        return false;
    case SwipeLatch::Action::advance:
        NotificationCenter::defaultCenter().post(NotificationName::advanceSideboardTab(), view->window());
        return false;
    case SwipeLatch::Action::retract:
        NotificationCenter::defaultCenter().post(NotificationName::retractSideboardTab(), view->window());
        return false;
    }
    return false;
}

void TWSwipeView::wheelEvent(QWheelEvent* event)
{
    // Accepting the event stops it here; otherwise Qt would offer it to the parent widget.
    if (judgeSwipe(m_latch, *event, this))
        QWidget::wheelEvent(event);
    else
        event->accept();
}

} // namespace tw
