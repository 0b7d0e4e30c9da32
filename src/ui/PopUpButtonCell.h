#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tw {

// The look of a pop-up button: a thin light-grey rounded outline and a pair of small arrows
// near its right edge, over whatever lies behind (no background, no bezel). Geometry in
// ControlGeometry; the frame's origin plays no part, only its size.
class PopUpButtonCell {
public:
    QColor arrowColor() const { return m_arrowColor; }
    QColor borderColor() const { return m_borderColor; }

    // Draws the arrows, then the outline, in the painter's top-down coordinates.
    void drawBorderAndBackground(QPainter& painter, const QRectF& frame) const;

private:
    QColor m_arrowColor = QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
    QColor m_borderColor = QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
};

} // namespace tw
