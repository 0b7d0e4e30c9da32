#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <utility>

namespace tw {

// Where the pages of a PDF lie in a view that stacks them in one column, centred, with a gap
// between them and margins around: one pixel rectangle per page, from the pages' sizes in
// points. Every layout is computed from the sizes alone, so a long PDF is laid out without
// asking the PDF library about each page, and the pages on screen are found by bisection.
//
// The zoom is either a factor (pixels per point times `zoomFactor`) or fitted to the width: the
// widest page fills the viewport between the margins and every page takes the same factor.
// Sizes that are not positive count as the first positive size (or Letter when there is none),
// so one damaged page does not collapse the column. A value type.
class PDFPageLayout {
public:
    struct Settings {
        qreal pixelsPerPoint = 96.0 / 72.0;
        qreal zoomFactor = 1.0;
        bool fitWidth = false;
        int viewportWidth = 0;
        QMargins margins;
        int spacing = 0;
        bool operator==(const Settings&) const = default;
    };

    // Page sizes in points, in page order.
    void setPageSizes(const QList<QSizeF>& sizes);
    const QList<QSizeF>& pageSizes() const { return m_sizes; }
    void layOut(const Settings& settings);
    const Settings& settings() const { return m_settings; }

    int pageCount() const { return int(m_rects.size()); }
    // Empty for an index outside the pages.
    QRect pageRect(int page) const;
    // The whole column with its margins; at least as wide as the viewport.
    QSize documentSize() const { return m_documentSize; }
    // The zoom the pages are drawn at: the factor, or the fitted one.
    qreal effectiveZoom() const { return m_effectiveZoom; }
    // The page shown at height `y`: the page whose rectangle spans it, or in a gap or margin the
    // page above it (the first page above the first one); -1 without pages.
    int pageAt(int y) const;
    // The pages whose rectangles meet the rows top ... bottom - 1: [first, last), empty when none.
    std::pair<int, int> pagesBetween(int top, int bottom) const;

    // A row of the column as a place in the pages, to find it again once they are laid out
    // anew (other sizes, another zoom, a fitted width that changed): the page the row lies on,
    // or the page below a gap or margin it lies in, and how far down that page it lies as a
    // share of the page's height; a row in the gap or margin above the page keeps its distance
    // in pixels, since the gaps do not scale.
    struct Place {
        int page = -1;
        qreal share = 0;
        int above = 0;
    };
    Place placeAt(int y) const;
    // The row of `place` in this layout; 0 without pages.
    int rowOf(const Place& place) const;

private:
    QList<QSizeF> m_sizes;
    Settings m_settings;
    QList<QRect> m_rects;
    QSize m_documentSize;
    qreal m_effectiveZoom = 1.0;
};

} // namespace tw
