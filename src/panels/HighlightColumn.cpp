/*
 * Paints a table header as usual, then lays a small picture over one chosen section, clipped to
 * that section's bounds.
 */
#include "panels/HighlightColumn.h"

#include "panels/HighlightImage.h"

#include <QPainter>

namespace tw {

HighlightColumn::HighlightColumn(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

void HighlightColumn::setHighlightSection(int section)
{
    m_highlightSection = section;
    viewport()->update();
}

QRectF HighlightColumn::imageDestination(const QRect& sectionRect)
{
    const QSizeF size = HighlightImage::size;
    // A section 30 high gives y = (30 - 12) / 2 = 9. The x of 0 is a placeholder:
    // HighlightImage::draw puts its own left inset there.
    return QRectF(0, (sectionRect.height() - size.height()) / 2, size.width(), size.height());
}

void HighlightColumn::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_highlightSection)
        return;
    painter->save();
    painter->translate(rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), rect.size()));
    HighlightImage::draw(*painter, imageDestination(rect));
    painter->restore();
}

} // namespace tw
