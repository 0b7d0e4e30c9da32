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
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    m_drawing(QRectF(0, 0, width(), height()), m_color);
}

} // namespace tw
