#pragma once

#include "glyphery/DrawingClass.h"
#include "glyphery/GlypheryExport.h"

#include <QRectF>

namespace tw {

// The progress marks of the getting-started window, in fixed colours: a dot per page, ready
// (slate grey-blue), active (blue) or completed (green with a white check mark), and the grey
// line that joins the dots. The dot is the oval inscribed in (minX, minY, floor(W + 0.5), H), so
// it is a circle only in a square frame; the check mark follows the frame's unrounded size. The
// line is a bar 1 point wide at the frame's left edge, as high as the frame. Each leaves its last
// colour as the fill colour; nothing is drawn without a current graphics context.
//
// Natively with a default frame (24 × 24, the line 1 × 20, at the origin), or by message:
//   GettingStarted::classObject().perform(u"drawGsDotReadyWithFrame:", {QVariant(frame)});
class GLYPHERY_EXPORT GettingStarted {
public:
    GettingStarted() = default;

    static const DrawingClass& classObject();

    static void drawGsDotReady(const QRectF& frame = QRectF(0, 0, 24, 24));
    static void drawGsDotActive(const QRectF& frame = QRectF(0, 0, 24, 24));
    static void drawGsDotCompleted(const QRectF& frame = QRectF(0, 0, 24, 24));
    static void drawGsLine(const QRectF& frame = QRectF(0, 0, 1, 20));
};

} // namespace tw
