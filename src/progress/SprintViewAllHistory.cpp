/*
 * Paints the flat link button through the style kit, which works in y-up coordinates.
 */
#include "progress/SprintViewAllHistory.h"

#include "common/ColorHex.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/SprintStyleKitCombined.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

SprintViewAllHistory::SprintViewAllHistory(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

void SprintViewAllHistory::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    const QRectF dirty(event->rect());
    // Qt's y runs down from the top, so the rectangle is flipped: in a height of 21, y 5 with
    // height 10 becomes 21 - 5 - 10 = 6.
    SprintStyleKitCombined::drawSprintViewAll(
        QRectF(dirty.x(), height() - dirty.y() - dirty.height(), dirty.width(), dirty.height()),
        colorFromHex(QStringLiteral("2faad1"), 1), Qt::black, Qt::black);
}

} // namespace tw
