/*
 * Measures how well a glyph can be read by painting it into an image and comparing the pixels with
 * the ground. text() packs a string as a drawing with its size; paintedRatio() paints such a
 * drawing at several offsets and takes strongestRatio() of each result. shaded() repeats that
 * measurement for darker or lighter candidates until one passes on all grounds.
 */
#include "ui/model/PaintedContrast.h"

#include "ui/model/ColorContrast.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tw::PaintedContrast {

Glyph text(const QString& text, const QFont& font, int flags, int width)
{
    const QFontMetrics metrics(font);
    const int boxWidth = width > 0 ? width : metrics.horizontalAdvance(text) + 1;
    // The height of 65536 is practically no limit, so wrapped text is measured with all its lines.
    const QRect box = metrics.boundingRect(QRect(0, 0, boxWidth, 1 << 16), flags, text);
    // Room on every side for what slanted and overhanging glyphs paint outside their advance.
    const int margin = std::max(2, metrics.height() / 2);
    const QRect laidOut(margin, margin, boxWidth, box.height());
    Glyph glyph;
    glyph.size = QSize(boxWidth + 2 * margin, box.height() + 2 * margin);
    // Captured by value, so the drawing can outlive the arguments of this call.
    glyph.drawing = [text, font, flags, laidOut](QPainter& painter, const QColor& color) {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(laidOut, flags, text);
    };
    return glyph;
}

double strongestRatio(const QImage& image, const QColor& ground)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    // Caches the ratio per colour, since a glyph image repeats few colours over many pixels. An
    // image without pixels gives 1, no contrast.
    QHash<QRgb, double> seen;
    double strongest = 1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // RGB32 leaves the top byte without meaning; setting it keeps equal colours under one
            // key.
            const QRgb pixel = line[x] | 0xff000000u;
            auto found = seen.constFind(pixel);
            if (found == seen.constEnd())
                found = seen.insert(pixel, ColorContrast::ratio(QColor::fromRgb(pixel), ground));
            strongest = std::max(strongest, found.value());
        }
    }
    return strongest;
}

double paintedRatio(
    const Drawing& drawing, const QSize& size, const QColor& color, const QColor& ground, qreal pixelRatio)
{
    if (size.isEmpty())
        return 1;
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1;
    // One pixel to spare on the right for the shifted copies; an opaque image, as a window's.
    const QSize device(int(std::ceil((size.width() + 1) * ratio)), int(std::ceil(size.height() * ratio)));
    QImage image(device, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    double weakest = 21;
    for (const qreal offset : { 0.0, 0.25, 0.5, 0.75 }) {
        // Filled anew for each offset, or the previous copy would still show and raise the result.
        image.fill(ColorContrast::composited(ground, Qt::white));
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            painter.translate(offset, 0);
            drawing(painter, color);
        }
        weakest = std::min(weakest, strongestRatio(image, ColorContrast::composited(ground, Qt::white)));
    }
    return weakest;
}

QColor shaded(const QColor& color, const QList<QColor>& grounds, double minimum, const QSize& size,
    const Drawing& drawing, qreal pixelRatio)
{
    if (grounds.isEmpty())
        return color;
    const auto reads = [&](const QColor& candidate) {
        return std::all_of(grounds.cbegin(), grounds.cend(), [&](const QColor& ground) {
            return paintedRatio(drawing, size, candidate, ground, pixelRatio) >= minimum;
        });
    };
    if (reads(color))
        return color;
    const QColor first = ColorContrast::composited(grounds.first(), Qt::white);
    const QColor black(Qt::black), white(Qt::white);
    const QColor target
        = ColorContrast::ratio(black, first) >= ColorContrast::ratio(white, first) ? black : white;
    // A translucent colour is flattened first, so the mixing below works on opaque components.
    const QColor start = ColorContrast::composited(color, first);
    for (int step = 1; step < 20; ++step) {
        // Runs from 0.05 to 0.95. A component of 0.6 going to black is 0.45 at step 5: 0.6 − 0.6 ×
        // 0.25.
        const float t = float(step) / 20;
        const QColor mixed = QColor::fromRgbF(start.redF() + (target.redF() - start.redF()) * t,
            start.greenF() + (target.greenF() - start.greenF()) * t,
            start.blueF() + (target.blueF() - start.blueF()) * t);
        if (reads(mixed))
            return mixed;
    }
    // The end of the scale is returned without being measured.
    return target;
}

} // namespace tw::PaintedContrast
