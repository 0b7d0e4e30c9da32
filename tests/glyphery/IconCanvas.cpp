/*
 * Paints a scene once, in the constructor, and then answers questions about the finished image.
 * The constructor maps the window onto the pixels, y-up or flipped, and the readers apply the
 * inverse mapping from the same window, scale and flag, so a change to one side needs the same
 * change to the other. Colours are stored premultiplied and converted back before a caller sees
 * them.
 */
#include "IconCanvas.h"

#include <QPainter>
#include <cmath>

using namespace tw;

IconCanvas::IconCanvas(const QRectF& window, const Painting& paint, int scale, bool flipped)
    : m_window(window)
    , m_scale(scale)
    , m_flipped(flipped)
    , m_image(qRound(window.width() * scale), qRound(window.height() * scale),
          QImage::Format_ARGB32_Premultiplied)
{
    // A new QImage holds uninitialised pixels, which would otherwise count as paint.
    m_image.fill(Qt::transparent);
    // Declared ahead of the context in either branch, so the context is destroyed first and can
    // still restore the painter.
    QPainter painter(&m_image);
    painter.scale(scale, scale);
    if (flipped) {
        painter.translate(-window.x(), -window.y());
        GraphicsContext context(painter);
        GraphicsContext::Scope current(context);
        paint(context);
    } else {
        GraphicsContext context(painter, window.height());
        // The offset goes through the context, after its flip, so that it counts in y-up units.
        // The flipped branch has no such flip and shifts the painter directly.
        context.translate(-window.x(), -window.y());
        GraphicsContext::Scope current(context);
        paint(context);
    }
}

double IconCanvas::alphaAt(double x, double y) const
{
    // Rounding down matters just outside the window: -0.4 becomes column -1 and is rejected, where
    // a cast alone would give column 0. In a y-up window the lower edge itself already falls one
    // row past the image.
    const int column = static_cast<int>(std::floor((x - m_window.x()) * m_scale));
    const double fromTop = m_flipped ? y - m_window.y() : m_window.y() + m_window.height() - y;
    const int row = static_cast<int>(std::floor(fromTop * m_scale));
    if (!m_image.valid(column, row))
        return 0;
    return qAlpha(m_image.pixel(column, row)) / 255.0;
}

QRectF IconCanvas::paintedBounds() const
{
    return boundsWhere([](const QColor& color) { return color.alpha() >= 128; });
}

QColor IconCanvas::colorAt(double x, double y) const
{
    const int column = static_cast<int>(std::floor((x - m_window.x()) * m_scale));
    const double fromTop = m_flipped ? y - m_window.y() : m_window.y() + m_window.height() - y;
    const int row = static_cast<int>(std::floor(fromTop * m_scale));
    if (!m_image.valid(column, row))
        return QColor(Qt::transparent);
    return QColor::fromRgba(qUnpremultiply(m_image.pixel(column, row)));
}

QRectF IconCanvas::boundsWhere(const std::function<bool(const QColor&)>& accepts, const QRectF& region) const
{
    const auto inRegion = [&](int column, int row) {
        if (region.isNull())
            return true;
        // The centre of the pixel decides, so one that straddles the region's edge counts only if
        // its centre is inside.
        const double x = m_window.x() + (column + 0.5) / m_scale;
        const double fromTop = (row + 0.5) / m_scale;
        const double y = m_flipped ? m_window.y() + fromTop : m_window.y() + m_window.height() - fromTop;
        return region.contains(x, y);
    };
    // Starting from inverted limits lets the first accepted pixel set all four; `right` staying at
    // -1 means none was accepted.
    int left = m_image.width(), right = -1, top = m_image.height(), bottom = -1;
    for (int row = 0; row < m_image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(m_image.constScanLine(row));
        for (int column = 0; column < m_image.width(); ++column) {
            if (inRegion(column, row) && accepts(QColor::fromRgba(qUnpremultiply(line[column])))) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    }
    if (right < 0)
        return QRectF();
    // The pixel limits are inclusive, hence the + 1: columns 80 to 159 at scale 8 give x = 10 and
    // width 10. Rows 120 to 159 of a y-up window 20 high give y = 0 and height 5.
    const double x = m_window.x() + double(left) / m_scale;
    const double width = double(right + 1 - left) / m_scale;
    const double height = double(bottom + 1 - top) / m_scale;
    const double y = m_flipped ? m_window.y() + double(top) / m_scale
                               : m_window.y() + m_window.height() - double(bottom + 1) / m_scale;
    return QRectF(x, y, width, height);
}

double IconCanvas::maximumAlpha() const
{
    int maximum = 0;
    for (int row = 0; row < m_image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(m_image.constScanLine(row));
        for (int column = 0; column < m_image.width(); ++column)
            maximum = std::max(maximum, qAlpha(line[column]));
    }
    return maximum / 255.0;
}
