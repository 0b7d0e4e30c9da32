/*
 * Stacks page rectangles in one column and converts between rows and pages. layOut() rebuilds the
 * rectangles, the column size and the effective zoom from the kept sizes and settings; the queries
 * only read that result. To hold a scroll position across a new layout, take placeAt() before it
 * and pass the place to rowOf() after it.
 */
#include "window/model/PDFPageLayout.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

bool isPositive(const QSizeF& size)
{
    // NaN already fails the comparisons with 0; the finite checks are there for infinity.
    return size.width() > 0 && size.height() > 0 && std::isfinite(size.width())
        && std::isfinite(size.height());
}

} // namespace

void PDFPageLayout::setPageSizes(const QList<QSizeF>& sizes)
{
    m_sizes = sizes;
    // New sizes make the old rectangles stale, so the last settings are applied again at once.
    layOut(m_settings);
}

void PDFPageLayout::layOut(const Settings& settings)
{
    m_settings = settings;
    m_rects.clear();
    m_rects.reserve(m_sizes.size());

    const auto firstPositive = std::find_if(m_sizes.cbegin(), m_sizes.cend(), isPositive);
    const QSizeF fallback = firstPositive != m_sizes.cend() ? *firstPositive : QSizeF(612, 792);
    qreal widest = 0;
    for (const QSizeF& size : m_sizes)
        widest = std::max(widest, isPositive(size) ? size.width() : fallback.width());

    const QMargins& margins = settings.margins;
    const qreal available = settings.viewportWidth - margins.left() - margins.right();
    // The factor stands unless a fit can be computed without dividing by zero or going negative.
    // For a viewport of 1000 with side margins of 20 and a widest page of 612 points at 96/72, the
    // fit is 960 / 816, about 1.18.
    m_effectiveZoom = settings.zoomFactor;
    if (settings.fitWidth && widest > 0 && available > 0 && settings.pixelsPerPoint > 0)
        m_effectiveZoom = available / (widest * settings.pixelsPerPoint);
    const qreal scale = m_effectiveZoom * settings.pixelsPerPoint;

    int widestPixels = 0;
    QList<QSize> pixelSizes;
    pixelSizes.reserve(m_sizes.size());
    for (const QSizeF& size : m_sizes) {
        const QSizeF points = isPositive(size) ? size : fallback;
        // At least one pixel each way, so that even at a tiny zoom no page has an empty rectangle.
        const QSize pixels(std::max(1, int(std::lround(points.width() * scale))),
            std::max(1, int(std::lround(points.height() * scale))));
        widestPixels = std::max(widestPixels, pixels.width());
        pixelSizes.append(pixels);
    }
    const int width = std::max(settings.viewportWidth, widestPixels + margins.left() + margins.right());
    int y = margins.top();
    for (const QSize& pixels : pixelSizes) {
        // Centred in the column; the margins hold when the column is wider than the viewport.
        const int x = std::max(margins.left(), (width - pixels.width()) / 2);
        m_rects.append(QRect(QPoint(x, y), pixels));
        y += pixels.height() + settings.spacing;
    }
    // The loop adds a gap after the last page too. With a top margin of 10, spacing 8 and heights
    // 100 and 200, the tops are 10 and 118, and y goes from 326 back to 318.
    if (!pixelSizes.isEmpty())
        y -= settings.spacing;
    m_documentSize = QSize(width, y + margins.bottom());
}

QRect PDFPageLayout::pageRect(int page) const
{
    return page >= 0 && page < m_rects.size() ? m_rects.at(page) : QRect();
}

int PDFPageLayout::pageAt(int y) const
{
    if (m_rects.isEmpty())
        return -1;
    // The last page whose top is at or above y.
    const auto after = std::upper_bound(
        m_rects.cbegin(), m_rects.cend(), y, [](int row, const QRect& rect) { return row < rect.top(); });
    // With tops 10 and 118, row 112 in the gap gives page 0; row 5 precedes both tops and is
    // raised from -1 to 0.
    return std::max(0, int(after - m_rects.cbegin()) - 1);
}

std::pair<int, int> PDFPageLayout::pagesBetween(int top, int bottom) const
{
    if (bottom <= top || m_rects.isEmpty())
        return { 0, 0 };
    // QRect::bottom() is the last row inside the page, so a page ending exactly on `top` is
    // included. Both searches need the pages in ascending order.
    const auto first = std::partition_point(
        m_rects.cbegin(), m_rects.cend(), [top](const QRect& rect) { return rect.bottom() < top; });
    const auto last = std::partition_point(
        first, m_rects.cend(), [bottom](const QRect& rect) { return rect.top() < bottom; });
    if (first == last)
        return { 0, 0 };
    return { int(first - m_rects.cbegin()), int(last - m_rects.cbegin()) };
}

PDFPageLayout::Place PDFPageLayout::placeAt(int y) const
{
    int page = pageAt(y);
    if (page < 0)
        return {};
    // pageAt() gives the page above a gap, but a place belongs to the one below: with tops 10 and
    // 118, row 112 becomes page 1, 6 above. Below the last page there is none to move to, so the
    // share goes past 1.
    if (y > pageRect(page).bottom() && page + 1 < pageCount())
        ++page;
    const QRect rect = pageRect(page);
    Place place;
    place.page = page;
    if (y < rect.top())
        place.above = rect.top() - y;
    else if (rect.height() > 0)
        place.share = qreal(y - rect.top()) / rect.height();
    return place;
}

int PDFPageLayout::rowOf(const Place& place) const
{
    if (m_rects.isEmpty() || place.page < 0)
        return 0;
    // A place from a layout with more pages lands on the last page of this one.
    const QRect rect = pageRect(std::min(place.page, pageCount() - 1));
    if (place.above > 0)
        return rect.top() - place.above;
    return rect.top() + int(std::lround(place.share * rect.height()));
}

} // namespace tw
