#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QImage;
class QPainter;

namespace tw {

// Contrast as it reaches the screen. Thin strokes (light or italic small type, hairline icons)
// rarely cover a whole pixel once antialiased, so their pixels lie between the colour they are
// drawn in and the ground: a colour that reads as a colour can paint a glyph that does not. These
// functions draw the glyph with the same painter the window uses and read the pixels back.
// They need a QGuiApplication (fonts) and run on the main thread.
namespace PaintedContrast {

// Draws the glyph in `color`, in device-independent pixels, at the painter's origin.
using Drawing = std::function<void(QPainter& painter, const QColor& color)>;

// A drawing and the area it needs.
struct Glyph {
    QSize size;
    Drawing drawing;
};

// `text` in `font` as a label or button draws it: laid out with `flags` (alignment, word wrap)
// in a box `width` pixels wide (0: as wide as the text), on whole pixels as widgets place text.
Glyph text(const QString& text, const QFont& font, int flags, int width = 0);

// The contrast of the pixel of `image` that stands out most from the opaque `ground`: what the
// eye reads as the glyph's strongest stroke.
double strongestRatio(const QImage& image, const QColor& ground);

// The least strongestRatio of `drawing` done in `color` on `ground` in an area `size` wide and
// high at `pixelRatio` device pixels per pixel, over the quarter-pixel offsets the glyph may be
// placed at (a glyph's antialiased pixels change with the fraction of its position).
double paintedRatio(const Drawing& drawing, const QSize& size, const QColor& color, const QColor& ground,
    qreal pixelRatio = 1);

// `color` where `drawing` in it reaches `minimum` as painted on every one of `grounds`; else the
// colour shaded, in steps of 5% toward black (on a light first ground) or white (on a dark one),
// until it does, or black or white where no shade does. The grounds are expected to be alike in
// lightness (a list and its chosen row), so shading for one never loses the other.
QColor shaded(const QColor& color, const QList<QColor>& grounds, double minimum, const QSize& size,
    const Drawing& drawing, qreal pixelRatio = 1);

} // namespace PaintedContrast

} // namespace tw
