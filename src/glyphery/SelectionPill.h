#pragma once

#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QRectF>

namespace tw {

// The selection pill of pill-shaped text cells: a filled rounded rectangle (corner radius 4)
// 26 points high whose top edge lies on the frame's top edge, starting at the frame's
// (unrounded) minimum x and as wide as the frame's width rounded half up to whole points. It is
// not clipped: a frame lower than 26 points lets it overhang the frame's bottom edge. Called
// natively only (there is no message form); leaves the colour as the context's fill colour and
// changes nothing else. Nothing is drawn without a current graphics context.
class GLYPHERY_EXPORT SelectionPill {
public:
    SelectionPill() = default;

    static QColor defaultColor() { return DrawingColor::calibratedRgb(0, 0, 0, 1); }

    static void drawPill(const QRectF& frame = QRectF(0, 0, 120, 26), const QColor& color = defaultColor());
    static void drawPill(const QColor& color);
};

} // namespace tw
