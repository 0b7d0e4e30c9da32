/*
 * Fills the exposed area with the background colour, then lets the stacked widget paint.
 */
#include "panels/CalloutTabView.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

CalloutTabView::CalloutTabView(QWidget* parent)
    : QStackedWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameShape(QFrame::NoFrame);
}

void CalloutTabView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void CalloutTabView::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class paints, as a widget allows one
        // active painter at a time.
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillRect(event->rect(), m_backgroundColor);
    }
    QStackedWidget::paintEvent(event);
}

} // namespace tw
