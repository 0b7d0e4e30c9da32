/*
 * Draws a tag glyph through the static drawTag(), used both by the widget's paintEvent() and by
 * callers with a painter of their own. It moves the origin to the frame's corner, opens a graphics
 * context of the frame's height and picks the glyph by type.
 */
#include "sideboard/NavCellIconView.h"

#include "glyphery/GraphicsContext.h"
#include "glyphery/LinksStyleKit.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

NavCellIconView::NavCellIconView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NavCellIconView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    drawTag(painter, QRectF(0, 0, width(), height()), m_type, m_color);
}

void NavCellIconView::drawTag(
    QPainter& painter, const QRectF& frame, TWDOutlineObjectType type, const QColor& color)
{
    painter.save();
    painter.translate(frame.topLeft());
    {
        // The inner block makes the scope and context end before the painter is restored, in the
        // reverse order of their setup.
        GraphicsContext context(painter, frame.height());
        GraphicsContext::Scope scope(context);
        const QRectF box(0, 0, frame.width(), frame.height());
        switch (type) {
        case TWDOutlineObjectType::includedFile:
            LinksStyleKit::drawIncludeTag(box, color);
            break;
        case TWDOutlineObjectType::link:
            LinksStyleKit::drawUrlTag(box, color);
            break;
        case TWDOutlineObjectType::referenceLink:
            LinksStyleKit::drawLinkTag(box, color);
            break;
        case TWDOutlineObjectType::image:
            LinksStyleKit::drawImgTag(box, color);
            break;
        default:
            break;
        }
    }
    painter.restore();
}

} // namespace tw
