/*
 * Computes control positions from sizes and fixed offsets.
 */
#include "ui/model/ControlGeometry.h"

#include <cmath>

namespace tw {

QPointF ControlGeometry::centredDotOrigin(const QRectF& viewFrame, const QRectF& dotFrame)
{
    return { viewFrame.x() + (viewFrame.width() - dotFrame.width()) * 0.5, 3 };
}

QRectF ControlGeometry::popUpArrowsFrame(const QSizeF& size)
{
    // A cell 100 by 25 gives x = 82 and y = 7, rounded from 6.5.
    return { size.width() - 18, std::round((size.height() - 12) * 0.5), 9, 12 };
}

QRectF ControlGeometry::popUpOutlineRect(const QSizeF& size)
{
    // The half-unit offset puts the stroke's edges on whole units.
    return { 0.5, 0.5, std::floor(size.width()) - 1, std::floor(size.height()) - 1 };
}

} // namespace tw
