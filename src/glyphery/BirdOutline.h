#pragma once

#include "glyphery/GlypheryExport.h"

#include <QPainterPath>
#include <QPointF>

namespace tw {

// The small bird of the sprint graphics: a songbird in silhouette facing right, head and beak at
// the upper right, tail at the lower left, in a 13 × 10-point box centred on its anchor (x from
// −6.5 to 6.5, y from −5 to 5, y up). One closed outline of 20 cubic curves that starts at the
// beak tip (6.5, 3.82) and runs anticlockwise over the head, down the back to the tail tip
// (−6.5, −3.87), its leftmost point, under the belly, whose lowest point is (−2.41, −5), and up
// the breast; its closing straight segment is the beak's lower edge.
//
// Every drawing of the bird uses this one outline; each computes the points directly around its
// own anchor (no transform is involved), so the outline is the same point for point.
class GLYPHERY_EXPORT BirdOutline {
public:
    BirdOutline() = delete;

    static QPainterPath around(const QPointF& anchor);
};

} // namespace tw
