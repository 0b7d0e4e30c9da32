#pragma once

#include "glyphery/DrawingClass.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QRectF>

namespace tw {

// The icon set: twenty-four stateless routines, each filling one monochrome vector icon into
// the current graphics context (GraphicsContext::current(); nothing is drawn without one).
//
// Every routine builds one path of closed subpaths and fills it once, nonzero winding, in the
// colour given, so a translucent colour is applied once and holes are subpaths wound against
// the one around them. It never strokes, saves, transforms or clips; the colour stays the
// context's fill colour afterwards. Icons are designed y-up on a canvas of their own default
// size and fit the frame in one of three ways:
// - fixed: design size, hanging from the frame's top-left corner (minX, maxY), never clipped;
// - stretched (Editor, Preview, Filterinclude, Filterimages, Filterinline, Filterreference,
//   DropDownArrows): each axis scaled to the frame on its own;
// - centred (HalfCircle): a disc 4 across, its square's offsets from the frame's minimum corner
//   floor((size − 4) / 2 + 0.5).
// A frame with a negative width or height is taken with positive sizes.
//
// Two ways to call a routine:
// - natively, drawNavigator(frame, color) with a default frame (the canvas at the origin) and
//   the default colour, or with the colour alone;
// - by message through the class object, as the application's controls do:
//     StyleKit::classObject().perform(u"drawNavigatorWithFrame:color:", {QVariant(frame), QVariant(color)});
//   The message takes exactly a QRectF and a QColor, has no defaults and paints the same pixels.
// The colour is a value, so nothing of the caller's is kept after a call. Reentrant; call from
// the thread that owns the current context.
class GLYPHERY_EXPORT StyleKit {
public:
    StyleKit() = default;

    // The class object answering the selectors "draw<Name>WithFrame:color:" of the routines
    // below, in their declaration order. Built on first use and kept for the library's life.
    static const DrawingClass& classObject();

    // Red 1, green 0.149, blue 0, opaque: the colour of a native call without one.
    static QColor defaultColor();

    static void drawNavigator(
        const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawNavigator(const QColor& color);

    static void drawBin(const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawBin(const QColor& color);

    static void drawStats(const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawStats(const QColor& color);

    static void drawScratchpad(
        const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawScratchpad(const QColor& color);

    static void drawEditor(const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawEditor(const QColor& color);

    static void drawPreview(const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawPreview(const QColor& color);

    static void drawPeople(const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawPeople(const QColor& color);

    static void drawLocation(
        const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawLocation(const QColor& color);

    static void drawLinks(const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawLinks(const QColor& color);

    static void drawFiltersection(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawFiltersection(const QColor& color);

    static void drawFiltersynopses(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawFiltersynopses(const QColor& color);

    static void drawFiltersceneheader(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawFiltersceneheader(const QColor& color);

    static void drawFilternotes(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawFilternotes(const QColor& color);

    static void drawHalfCircle(
        const QRectF& frame = QRectF(0, 0, 8, 4), const QColor& color = defaultColor());
    static void drawHalfCircle(const QColor& color);

    static void drawSettings(
        const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawSettings(const QColor& color);

    static void drawExport(const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawExport(const QColor& color);

    static void drawDropDownArrows(
        const QRectF& frame = QRectF(0, 0, 12, 16), const QColor& color = defaultColor());
    static void drawDropDownArrows(const QColor& color);

    static void drawAddBinCard(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawAddBinCard(const QColor& color);

    static void drawShowHide(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawShowHide(const QColor& color);

    static void drawFilterinclude(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawFilterinclude(const QColor& color);

    static void drawAssets(const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawAssets(const QColor& color);

    static void drawFilterimages(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawFilterimages(const QColor& color);

    static void drawFilterinline(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawFilterinline(const QColor& color);

    static void drawFilterreference(
        const QRectF& frame = QRectF(0, 0, 22, 22), const QColor& color = defaultColor());
    static void drawFilterreference(const QColor& color);
};

} // namespace tw
