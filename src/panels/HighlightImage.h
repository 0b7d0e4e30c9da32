#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace tw {

// The picture in the header of the characters table's highlight column: a grey filled circle.
// It is drawn 14 points in from the left of the section, with the destination's own y, width
// and height, so it sits beside the column's left edge rather than on it.
class HighlightImage {
public:
    static constexpr QSizeF size { 12, 12 };
    static constexpr qreal leftInset = 14;

    // Draws into `destination` (y-down coordinates of `painter`).
    static void draw(QPainter& painter, const QRectF& destination);
};

} // namespace tw
