#include "panels/ReferenceTagView.h"

#include "glyphery/GraphicsContext.h"
#include "glyphery/LinksStyleKit.h"

#include <QPainter>

namespace tw {

ReferenceTagView::ReferenceTagView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReferenceTagView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ReferenceTagView::paintEvent(QPaintEvent*)
{
    // The whole glyph, scaled to the view, whatever part of it is being redrawn.
    QPainter painter(this);
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    LinksStyleKit::drawLinkTag(QRectF(0, 0, width(), height()), m_color);
}

} // namespace tw
