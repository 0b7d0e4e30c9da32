#include "panels/AssetIconView.h"

#include "glyphery/GraphicsContext.h"
#include "glyphery/LinksStyleKit.h"

#include <QPainter>

namespace tw {

AssetIconView::AssetIconView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AssetIconView::paintEvent(QPaintEvent*)
{
    // The whole glyph, scaled to the view, whatever part of it is being redrawn: a glyph scaled
    // to a partial rectangle would shrink and move.
    QPainter painter(this);
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    const QRectF frame(0, 0, width(), height());
    if (m_type == AssetItemType::file)
        LinksStyleKit::drawIncludeAliasTag(frame, drawingColor());
    else
        LinksStyleKit::drawImgTag(frame, drawingColor());
}

} // namespace tw
