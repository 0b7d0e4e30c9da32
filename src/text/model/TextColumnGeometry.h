#pragma once

#include "platform/FontSpec.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace tw {

// The arithmetic of the editor's clean text view: the width of its centred text column, its
// text-container insets (never negative; typewriter mode centres the caret line vertically)
// and where the custom caret sits. Plain functions, so they are checked without a widget.
class TextColumnGeometry {
public:
    TextColumnGeometry() = delete;

    // Width of the letter "x" in `font` as the column counts it (design metrics, screen size).
    static qreal letterWidth(const FontSpec& font);

    // Letters across the column for a column-width choice: 2 → 125, 1 → 100, 0 → 81, or 79 on
    // paper named exactly "iso-a4"; any other choice → 0 (no column).
    static int letterCount(int columnWidthIndex, const std::optional<QString>& paperName);

    // The column width in points: 0 when columns are off or the choice is unknown; letters are
    // 10 points wide when there is no font.
    static qreal maxColumnWidth(bool useColumnWidth, std::optional<qreal> letterWidth, int columnWidthIndex,
        const std::optional<QString>& paperName);

    // The text-container inset (horizontal, vertical) for a view `frameWidth` wide. With a
    // column, the horizontal inset centres it, and is never less than `padding` (the column
    // narrows in a view too narrow for it and the paddings); without one it is `padding`. The vertical inset
    // is `topPadding`, plus half of what the visible height leaves beside one line of the font in typewriter
    // mode (which needs both a visible height and a font).
    static QSizeF textContainerInset(qreal frameWidth, qreal column, qreal padding, qreal topPadding,
        bool typewriter, std::optional<qreal> visibleHeight, std::optional<qreal> fontPointSize);

    // The caret view's frame for a caret rectangle: `width` wide, centred on the rectangle's x
    // (half the width rounded, halves away from zero), as tall as the rectangle.
    static QRectF caretFrame(const QRectF& caretRect, qreal width);
    // Half the caret's width with round corners, else 0.
    static qreal caretCornerRadius(qreal width, bool roundCorners) { return roundCorners ? width / 2 : 0; }
};

} // namespace tw
