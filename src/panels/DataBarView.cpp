/*
 * Paints proportional coloured segments over a base colour, using whatever colour and entries were
 * set last.
 */
#include "panels/DataBarView.h"

#include <QPainter>

namespace tw {

DataBarView::DataBarView(QWidget* parent)
    : QWidget(parent)
{
}

void DataBarView::setBaseColor(const QColor& color)
{
    m_baseColor = color;
    update();
}

void DataBarView::setData(const QList<BarData>& data)
{
    m_data = data;
    update();
}

void DataBarView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QRectF bounds = rect();
    painter.fillRect(bounds, m_baseColor);
    // Each segment starts where the previous one ended: at width 240, fractions 0.25 and 0.5 cover
    // 0 to 60 and 60 to 180.
    qreal x = bounds.left();
    for (const BarData& entry : std::as_const(m_data)) {
        const qreal width = bounds.width() * entry.fraction;
        painter.fillRect(QRectF(x, bounds.top(), width, bounds.height()), entry.color);
        x += width;
    }
}

} // namespace tw
