/*
 * Draws the report's icons as vector shapes into a transparent image sized for the requested box.
 * image() checks the name and size, sets up the scale from the 36-unit drawing square, then hands
 * the painter to one of two drawing functions. names() repeats the two names that image() accepts,
 * so both must change together.
 */
#include "reports/model/ReportArtwork.h"

#include "common/ColorHex.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tw {

namespace {

constexpr qreal PixelsPerPoint = 4;

// Both icons are drawn on a 36-unit square and scaled to the requested box.
void drawMilestone(QPainter& painter, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(9, 4, 2.5, 29), 1, 1);
    QPainterPath flag;
    flag.moveTo(11.5, 5);
    flag.cubicTo(17, 2, 22, 9, 29, 6);
    flag.lineTo(29, 19);
    flag.cubicTo(22, 22, 17, 15, 11.5, 18);
    flag.closeSubpath();
    painter.drawPath(flag);
    painter.drawEllipse(QRectF(5, 30.5, 10.5, 3));
}

// The 3-unit pen straddles the circle's edge, so the ring spans 5 to 31 across and 8 to 34 down.
void drawStopwatch(QPainter& painter, const QColor& color)
{
    painter.setBrush(Qt::NoBrush);
    QPen ring(color, 3);
    painter.setPen(ring);
    painter.drawEllipse(QRectF(6.5, 9.5, 23, 23));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(15, 2, 6, 3), 1, 1);
    painter.drawRect(QRectF(16.75, 4.5, 2.5, 4));
    QPen hand(color, 2.5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(hand);
    painter.drawLine(QPointF(18, 21), QPointF(18, 13.5));
    painter.drawLine(QPointF(18, 21), QPointF(23, 24));
}

} // namespace

QStringList ReportArtwork::names()
{
    return { QStringLiteral("milestone"), QStringLiteral("dodarizoriz") };
}

std::optional<QImage> ReportArtwork::image(const QString& name, const QSizeF& size)
{
    const bool milestone = name == u"milestone";
    // Written as !(x > 0), the size tests also reject NaN.
    if ((!milestone && name != u"dodarizoriz") || !(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    // Rounding up keeps a fractional box covered: 10.1 points give 40.4, hence 41 pixels.
    const QSize pixels(
        int(std::ceil(size.width() * PixelsPerPoint)), int(std::ceil(size.height() * PixelsPerPoint)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter starts, so that it works in points rather than pixels.
    image.setDevicePixelRatio(PixelsPerPoint);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width() / 36.0, size.height() / 36.0);
    const QColor color = colorFromHex(QStringLiteral("2faad1"), 1);
    if (milestone)
        drawMilestone(painter, color);
    else
        drawStopwatch(painter, color);
    painter.end();
    return image;
}

} // namespace tw
