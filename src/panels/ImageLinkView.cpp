#include "panels/ImageLinkView.h"

#include "glyphery/GraphicsContext.h"
#include "glyphery/LinksStyleKit.h"

#include <QPainter>

namespace tw {

ImageLinkView::ImageLinkView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageLinkView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ImageLinkView::paintEvent(QPaintEvent*)
{
    // The whole glyph, scaled to the view, whatever part of it is being redrawn.
    QPainter painter(this);
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    LinksStyleKit::drawImgTag(QRectF(0, 0, width(), height()), m_color);
}

} // namespace tw
