#pragma once

#include "platform/Error.h"
#include "platform/Range.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tw {

// What the preview tab decides without a widget: which PDF page shows a text location and where
// the text of a page begins (both from the page table of the build on display), the zoom a new
// PDF gets, what a scroll-wheel event does, and whether the text refers to images or included
// files the document does not hold.
//
// Page table: `locationsOfPageBreaks` holds the text location at which each body page begins, in
// page order, one entry per page; with a title page every body page sits one PDF page later.
// Page indexes are 0-based indexes into the PDF. Main thread only; a value type.
class PreviewModel {
public:
    // The largest zoom a new PDF keeps while no zoom has been saved.
    static constexpr double maxScale = 3.0;

    // The page-index failure of rangeAtTopOfPage(): domain "Tarnwick", code -404.
    static const QString& pageErrorDomain();
    enum PageErrorCode {
        PageIndexOutOfBounds = -404,
    };
    // The alerts the preview shows: domain "com.fernvaleworks.Tarnwick", code -1 for the build's
    // error message and -808 for missing assets.
    static const QString& alertErrorDomain();
    enum AlertCode {
        BuildErrorAlert = -1,
        MissingAssetsAlert = -808,
    };
    static Error buildError(const QString& message);
    static Error missingAssetsError();

    const QList<qint64>& locationsOfPageBreaks() const { return m_locationsOfPageBreaks; }
    void setLocationsOfPageBreaks(const QList<qint64>& locations) { m_locationsOfPageBreaks = locations; }
    bool hasTitlePage() const { return m_hasTitlePage; }
    void setHasTitlePage(bool hasTitlePage) { m_hasTitlePage = hasTitlePage; }
    // The identifier of the PDF on display (a fresh UUID string until the first one shows).
    const QString& pdfIdentifier() const { return m_pdfIdentifier; }
    void setPdfIdentifier(const QString& identifier) { m_pdfIdentifier = identifier; }

    // The page that prints `location`: the last body page whose start is at or before it (the
    // entries are walked from the first and the walk stops at the first one past the location),
    // or the first of the pages that share that start, the others being pages without text of
    // their own (notes carried over, an empty page between two page breaks, the later pages of
    // an included PDF), which repeat the start of the page before them. A location before the
    // first page start, or an empty table, gives the page before the first body page: the title
    // page, or -1 without one. The result is not clamped to the PDF; use clampedPageIndex().
    int pageIndexForLocation(qint64 location) const;
    // `index` limited to 0 ... pageCount - 1; none when there are no pages.
    static std::optional<int> clampedPageIndex(int index, int pageCount);

    // Where the text of PDF page `pageIndex` begins, with length 0. The title page and the first
    // body page begin at 0; a body page past the table takes its last entry (0 for an empty
    // table). An index outside the PDF's `pageCount` pages fails with PageIndexOutOfBounds and
    // the description "Index <i> is out of the document bounds. Document page count: <n>".
    std::optional<Range> rangeAtTopOfPage(int pageIndex, int pageCount, Error* error = nullptr) const;

    // The zoom of a newly displayed PDF: the saved zoom when there is one, else the view's
    // current zoom, at most maxScale.
    static double scaleFactorForNewPDF(std::optional<double> savedScale, double currentScale);

    // The ground the pages lie on: the theme's background, darkened a little when it is so light
    // that white paper would run into it.
    static QColor groundColor(const QColor& background);

    enum class WheelAction {
        Scroll, // any vertical movement (NaN included) scrolls as usual
        SwitchToEditor, // no vertical movement, more than 3 to the right
        Swallow, // every other sideways movement: the preview never scrolls sideways
    };
    static WheelAction wheelAction(double deltaX, double deltaY);

    // Whether the text refers to assets the document lacks: an included file name, or an image
    // reference other than an http:// or https:// address, that is not among `importedPaths`
    // (the paths of the document's images, "assets/<name>.<ext>", and included files).
    static bool hasMissingAssets(const QSet<QString>& importedPaths, const QSet<QString>& includeNames,
        const QSet<QString>& imageReferences);

private:
    QList<qint64> m_locationsOfPageBreaks;
    bool m_hasTitlePage = false;
    QString m_pdfIdentifier;
};

} // namespace tw
