/*
 * Paints the editor's status bar: on a paint event QWidget draws first, then the dirty rectangle,
 * less a strip along its top, is filled with the background colour.
 */
#include "editor/StatusBarView.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

StatusBarView::StatusBarView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusBarView"));
}

void StatusBarView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    const QRectF dirty = event->rect();
    QPainter painter(this);
    painter.fillRect(QRectF(dirty.left(), dirty.top() + m_gradientHeight, dirty.width(),
                         dirty.height() - m_gradientHeight),
        m_backgroundColor);
}

} // namespace tw
