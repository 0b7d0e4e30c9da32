#pragma once

#include "glyphery/GraphicsContext.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <functional>

using namespace tw;

// A raster of a y-up window of user space, `scale` pixels per unit, painted through a current
// GraphicsContext. Reads back coverage at user points and the painted bounding box in user
// units, so tests speak the drawings' own coordinates.
class IconCanvas {
public:
    using Painting = std::function<void(GraphicsContext&)>;

    IconCanvas(const QRectF& window, const Painting& paint, int scale = 8, bool flipped = false);

    const QImage& image() const { return m_image; }
    // Alpha (0 to 1) of the pixel holding the user point; 0 outside the window.
    double alphaAt(double x, double y) const;
    bool painted(double x, double y) const { return alphaAt(x, y) > 0.9; }
    bool clear(double x, double y) const { return alphaAt(x, y) < 0.02; }
    // Bounding box of the pixels at least half covered, in user units; null when none is.
    QRectF paintedBounds() const;
    double maximumAlpha() const;
    bool isBlank() const { return maximumAlpha() == 0; }
    // The unpremultiplied colour of the pixel holding the user point; transparent outside.
    QColor colorAt(double x, double y) const;
    // Bounding box, in user units, of the pixels the predicate accepts (only those whose centre
    // lies in `region`, when one is given); null when none does.
    QRectF boundsWhere(
        const std::function<bool(const QColor&)>& accepts, const QRectF& region = QRectF()) const;

private:
    QRectF m_window;
    int m_scale;
    bool m_flipped;
    QImage m_image;
};
