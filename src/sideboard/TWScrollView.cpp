/*
 * Passes each wheel event through the shared swipe judgement and scrolls only when told to; other
 * events are accepted, so no parent scrolls instead.
 */
#include "sideboard/TWScrollView.h"

#include "sideboard/TWSwipeView.h"

#include <QWheelEvent>

namespace tw {

TWScrollView::TWScrollView(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

void TWScrollView::wheelEvent(QWheelEvent* event)
{
    if (TWSwipeView::judgeSwipe(m_latch, *event, this))
        QScrollArea::wheelEvent(event);
    else
        event->accept();
}

} // namespace tw
