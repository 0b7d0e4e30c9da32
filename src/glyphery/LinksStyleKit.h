#pragma once

#include "glyphery/DrawingClass.h"
#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QRectF>

namespace tw {

// The one-colour glyphs of links, images and included files: a price tag (reference links), a
// framed picture (images), a chain (links), the framed picture with a cloud, a page with a folded
// corner (included files) and that page with an arrow entering it (included-file assets).
//
// Each routine builds one path and fills it once, nonzero winding, in the colour given, into the
// current graphics context (nothing is drawn without one); holes are outlines wound against the
// one around them. Every point is a fixed fraction of the standardised frame (design size
// 21 × 21), so the picture stretches with the frame and a frame of zero width or height paints
// nothing. The colour stays the context's fill colour; nothing else of its state changes.
//
// Natively with defaults (the 21 × 21 frame at the origin, opaque pure red), or by message:
//   LinksStyleKit::classObject().perform(u"drawLinkTagWithFrame:color:", {QVariant(frame), QVariant(color)});
class GLYPHERY_EXPORT LinksStyleKit {
public:
    LinksStyleKit() = default;

    // Answers "draw<Name>WithFrame:color:" for the six routines, in their declaration order.
    static const DrawingClass& classObject();

    static QColor defaultColor() { return DrawingColor::rgb(1, 0, 0, 1); }

    static void drawLinkTag(const QRectF& frame = QRectF(0, 0, 21, 21), const QColor& color = defaultColor());
    static void drawLinkTag(const QColor& color);
    static void drawImgTag(const QRectF& frame = QRectF(0, 0, 21, 21), const QColor& color = defaultColor());
    static void drawImgTag(const QColor& color);
    static void drawUrlTag(const QRectF& frame = QRectF(0, 0, 21, 21), const QColor& color = defaultColor());
    static void drawUrlTag(const QColor& color);
    static void drawCloudImgTag(
        const QRectF& frame = QRectF(0, 0, 21, 21), const QColor& color = defaultColor());
    static void drawCloudImgTag(const QColor& color);
    static void drawIncludeAliasTag(
        const QRectF& frame = QRectF(0, 0, 21, 21), const QColor& color = defaultColor());
    static void drawIncludeAliasTag(const QColor& color);
    static void drawIncludeTag(
        const QRectF& frame = QRectF(0, 0, 21, 21), const QColor& color = defaultColor());
    static void drawIncludeTag(const QColor& color);
};

} // namespace tw
