#include "progress/MilestoneView.h"

#include "glyphery/GraphicsContext.h"
#include "glyphery/MilestoneStyleKit.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

MilestoneView::MilestoneView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(ringSize, ringSize);
}

void MilestoneView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void MilestoneView::setText(const QString& text)
{
    m_text = text;
    setToolTip(text);
    update();
}

void MilestoneView::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void MilestoneView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    {
        GraphicsContext context(painter, height());
        GraphicsContext::Scope scope(context);
        // The ring is pinned to the frame's top-left corner, so the frame is the whole view: a
        // partial repaint's rectangle would move the ring.
        MilestoneStyleKit::classObject().perform(u"drawMilestoneRingWithFrame:sucessColor:",
            { QVariant::fromValue(QRectF(0, 0, width(), height())), QVariant::fromValue(m_color) });
    }
    QFont font = painter.font();
    font.setPointSizeF(7.5);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(m_textColor);
    painter.drawText(QRectF(0, 0, ringSize, ringSize), Qt::AlignCenter, m_text);
}

} // namespace tw
