/*
 * Both answers start from the base class: margins are its margins plus a fixed shift, and widths
 * are either its own or a multiple of its column unit.
 */
#include "pagination/Templates/PageMetricsScreenplay.h"

namespace tw {

namespace {

constexpr qreal indent = 36;
constexpr qreal fullWidthFactor = 13.4117647059;
constexpr qreal dialogueLeftFactor = 2.0882352941;

} // namespace

qreal PageMetricsScreenplay::leftMarginForElementType(ElementType type, qint64 level) const
{
    const qreal base = PageMetrics::leftMarginForElementType(type, level);
    return type == ElementType::toc ? base : base + indent;
}

qreal PageMetricsScreenplay::widthForElementType(ElementType type, qint64 level) const
{
    const qreal u = columnUnit();
    const qreal fullWidth = u * fullWidthFactor;
    switch (type) {
    case ElementType::sceneHeader:
    case ElementType::characterCue:
    case ElementType::dialogue:
    case ElementType::parenthetical:
    case ElementType::termList:
        return PageMetrics::widthForElementType(type, level);
    // With a column unit of 34 the full width is 456 and the left edge is 71 + 36 = 107, which
    // leaves 349.
    case ElementType::lyric:
        // Lyrics run on to the right edge of the text block.
        return fullWidth - (u * dialogueLeftFactor + indent);
    case ElementType::blockquote:
        // Level 0 keeps the full width; each deeper level loses one more blockquoteIndent.
        return fullWidth - qreal(level) * blockquoteIndent;
    default:
        return fullWidth;
    }
}

} // namespace tw
