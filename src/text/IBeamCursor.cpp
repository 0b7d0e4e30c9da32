/*
 * Strokes one open path twice into a transparent pixmap and wraps the result as a cursor. Nothing
 * is cached, so each call draws anew, and QPixmap needs the application object to exist first.
 */
#include "text/IBeamCursor.h"

#include <QPainter>
#include <QPainterPath>

namespace tw {

QPixmap IBeamCursor::image(CursorMode mode)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    const QColor beam = mode == CursorMode::light ? QColor(30, 30, 30) : QColor(235, 235, 235);
    const QColor outline = mode == CursorMode::light ? QColor(255, 255, 255, 220) : QColor(0, 0, 0, 200);

    QPainterPath path;
    // The stem and the two serifs of the beam.
    path.moveTo(5, 1.5);
    path.lineTo(7, 1.5);
    path.quadTo(8, 1.5, 8, 3);
    path.lineTo(8, 13);
    path.quadTo(8, 14.5, 7, 14.5);
    path.lineTo(5, 14.5);
    path.moveTo(11, 1.5);
    path.lineTo(9, 1.5);
    path.quadTo(8, 1.5, 8, 3);
    path.moveTo(8, 13);
    path.quadTo(8, 14.5, 9, 14.5);
    path.lineTo(11, 14.5);
    path.moveTo(6.5, 8);
    path.lineTo(9.5, 8);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The wide pass has to go first: the 1.2 wide beam then covers its middle and leaves (3 - 1.2)
    // / 2 = 0.9 of outline on each side.
    painter.setPen(QPen(outline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(beam, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    return pixmap;
}

QCursor IBeamCursor::cursor(CursorMode mode)
{
    return QCursor(image(mode), 8, 8);
}

} // namespace tw
