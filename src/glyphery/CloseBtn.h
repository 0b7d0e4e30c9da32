#pragma once

#include "glyphery/DrawingClass.h"
#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QRectF>

namespace tw {

// The mark of the small close and cancel buttons: a circled bold cross (a ring one twelfth of the
// frame wide with a cross of two bars inside it), stretched to the frame (design size 12 × 12).
// One path of three outlines, filled once, nonzero winding, in the colour given, so a
// translucent colour tints the whole glyph evenly; the colour stays the context's fill colour.
// Nothing is drawn without a current graphics context.
//
// Natively with defaults (12 × 12 at the origin, opaque pure red), or by message:
//   CloseBtn::classObject().perform(u"drawCloseButtonWithFrame:color:", {QVariant(frame), QVariant(color)});
class GLYPHERY_EXPORT CloseBtn {
public:
    CloseBtn() = default;

    static const DrawingClass& classObject();

    static QColor defaultColor() { return DrawingColor::rgb(1, 0, 0, 1); }

    static void drawCloseButton(
        const QRectF& frame = QRectF(0, 0, 12, 12), const QColor& color = defaultColor());
    static void drawCloseButton(const QColor& color);
};

} // namespace tw
