#include "panels/LinkGlyphView.h"

#include "glyphery/GraphicsContext.h"

#include <QPainter>

namespace tw {

LinkGlyphView::LinkGlyphView(Drawing drawing, QWidget* parent)
    : QWidget(parent)
    , m_drawing(drawing)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LinkGlyphView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void LinkGlyphView::paintEvent(QPaintEvent*)
{
    // The whole glyph, scaled to the view, whatever part of it is being redrawn.
    QPainter painter(this);
    paintGlyph(painter, size(), m_color);
}

void LinkGlyphView::paintGlyph(QPainter& painter, const QSizeF& size, const QColor& color) const
{
    GraphicsContext context(painter, size.height());
    GraphicsContext::Scope scope(context);
    m_drawing(QRectF(QPointF(), size), color);
}

} // namespace tw
