/*
 * Paints one antialiased rounded rectangle in the stored colour; setting a colour only schedules
 * the repaint that shows it.
 */
#include "app/launch/LaunchWindowContentView.h"

#include "common/ColorHex.h"

#include <QPainter>
#include <QPainterPath>

namespace tw {

LaunchWindowContentView::LaunchWindowContentView(QWidget* parent)
    : QWidget(parent)
    , m_backgroundColor(colorFromHex(QStringLiteral("f1f1f2"), 1))
{
    // Without this attribute the corners, which paintEvent leaves unpainted, could show an opaque
    // background.
    setAttribute(Qt::WA_TranslucentBackground);
}

void LaunchWindowContentView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void LaunchWindowContentView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(outline, m_backgroundColor);
}

} // namespace tw
