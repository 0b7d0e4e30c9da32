/*
 * Places the stage-play columns at multiples of the base class's column unit and passes the
 * remaining kinds on to the base class. The two methods choose their kinds separately, so a kind
 * can get its margin here and its width from the base.
 */
#include "pagination/Templates/PageMetricsStageplay.h"

namespace tw {

namespace {

constexpr qreal indent = 36;
constexpr qreal actionLeftFactor = 5.29411765;
constexpr qreal actionWidthFactor = 7.441176471;
constexpr qreal wideWidthFactor = 9.73529412;
constexpr qreal cueLeftFactor = 3.1470588235;
constexpr qreal cueWidthFactor = 7.3235294118;
constexpr qreal dialogueLeftFactor = 0.47887324;
constexpr qreal parentheticalWidthFactor = 7.05882353;

} // namespace

qreal PageMetricsStageplay::leftMarginForElementType(ElementType type, qint64 level) const
{
    const qreal u = columnUnit();
    switch (type) {
    case ElementType::action:
        // With a column unit of 34 this is 180 + 36 = 216, and the width of 253 ends the column at
        // 469.
        return u * actionLeftFactor + indent;
    case ElementType::lyric:
        return indent;
    case ElementType::characterCue:
    case ElementType::parenthetical:
    case ElementType::dualDialogueCharacterCue:
        return u * cueLeftFactor + indent;
    case ElementType::dialogue:
        return u * dialogueLeftFactor + indent;
    default:
        return PageMetrics::leftMarginForElementType(type, level);
    }
}

qreal PageMetricsStageplay::widthForElementType(ElementType type, qint64 level) const
{
    const qreal u = columnUnit();
    switch (type) {
    case ElementType::action:
        return u * actionWidthFactor;
    case ElementType::lyric:
    case ElementType::dialogue:
        // At the same unit this is 331, so lyrics, which start at 36, end at 367.
        return u * wideWidthFactor;
    case ElementType::characterCue:
        return u * cueWidthFactor;
    case ElementType::parenthetical:
        return u * parentheticalWidthFactor;
    default:
        return PageMetrics::widthForElementType(type, level);
    }
}

} // namespace tw
