/*
 * Paints the background and then the plain characters of an attributed string; its attributes play
 * no part in the drawing.
 */
#include "ui/PopUpMenuItemView.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

PopUpMenuItemView::PopUpMenuItemView(QWidget* parent)
    : ContainerView(parent)
{
    setBackgroundColor(QColor(Qt::blue));
}

void PopUpMenuItemView::setAttributedString(const AttributedString& string)
{
    m_attributedString = string;
    update();
}

void PopUpMenuItemView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The background goes first, or it would cover the text.
    fillBackground(painter, event->rect());
    painter.drawText(event->rect(), Qt::AlignLeft | Qt::AlignTop, m_attributedString.string());
}

} // namespace tw
