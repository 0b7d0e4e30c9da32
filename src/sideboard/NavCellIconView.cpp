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
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    const QRectF frame(0, 0, width(), height());
    switch (m_type) {
    case TWDOutlineObjectType::includedFile:
        LinksStyleKit::drawIncludeTag(frame, m_color);
        break;
    case TWDOutlineObjectType::link:
        LinksStyleKit::drawUrlTag(frame, m_color);
        break;
    case TWDOutlineObjectType::referenceLink:
        LinksStyleKit::drawLinkTag(frame, m_color);
        break;
    case TWDOutlineObjectType::image:
        LinksStyleKit::drawImgTag(frame, m_color);
        break;
    default:
        break;
    }
}

} // namespace tw
