#pragma once

#include "pagination/PageBreakLocation.h"
#include "platform/FontSpec.h"
#include "platform/Range.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <functional>

class QPainter;

namespace tw {

class AttributeStore;
class LineGeometry;

// The editor's own marks around the text: coloured backgrounds of highlighted text, the rule
// after a forced page-break line, page-number marks where pages begin, and, when enabled, marks
// for line ends, spaces and tabs.
//
// The marks are computed as a list (fills and texts in view coordinates) and painted by paint(),
// so what is drawn can be checked without a widget. Everything but the invisibles lies under the
// text. Each call looks only at the characters of the range being drawn.
class TWDLayoutManager {
public:
    // The custom attributes the styling sets and this class draws; each value is a QColor.
    static const QString PageBreakAttribute; // "FTNPageBreak"
    static const QString CharacterHighlightAttribute; // "CharacterHighlight"
    static const QString ForcedHighlightAttribute; // "TWForcedHighlight"
    static const QString CodeHighlightAttribute; // "TWCodeHighlight"
    static const QString HighlightAttribute; // "TWHighlight"
    static const QString HighlightFullAttribute; // "TWHighlightFull"

    // What the view tells about its geometry. `origin` is the text container's origin in view
    // coordinates, `insetWidth` the horizontal text-container inset (one side), `containerWidth`
    // the container's width, `boundsWidth` the view's width; `selection` its selected range.
    struct ViewGeometry {
        QPointF origin;
        qreal insetWidth = 0;
        qreal containerWidth = 0;
        qreal boundsWidth = 0;
        Range selection;
    };

    struct Mark {
        enum class Kind { Fill, Text };
        Kind kind = Kind::Fill;
        QRectF rect; // a fill's rectangle; a text's box (its top-left is where it is drawn)
        QColor color;
        QString text;
        QFont font;
        qreal lineHeightMultiple = 1; // texts only
    };

    TWDLayoutManager();

    bool showInvisibles() const { return m_showInvisibles; }
    void setShowInvisibles(bool show) { m_showInvisibles = show; }
    bool showPageBreaks() const { return m_showPageBreaks; }
    void setShowPageBreaks(bool show) { m_showPageBreaks = show; }
    const QColor& invisiblesColor() const { return m_invisiblesColor; }
    void setInvisiblesColor(const QColor& color) { m_invisiblesColor = color; }
    const QColor& markupColor() const { return m_markupColor; }
    void setMarkupColor(const QColor& color) { m_markupColor = color; }
    // Sorted by location.
    const QList<PageBreakLocation>& pageBreakLocations() const { return m_pageBreakLocations; }
    void setPageBreakLocations(const QList<PageBreakLocation>& locations)
    {
        m_pageBreakLocations = locations;
    }

    // `invisiblesColor` with the alpha of the "InvisiblesAlpha" setting (read at every call).
    QColor specialCharacterColor() const;

    // The marks under the text of `drawn`: highlights, page-break rules and page-number marks.
    QList<Mark> backgroundMarks(
        const AttributeStore& text, const LineGeometry& lines, const ViewGeometry& view, Range drawn) const;
    // The invisible-character marks of `drawn` (none unless showInvisibles); `font` is the
    // text's font and `lineHeightMultipleAt` the line-height multiple of the paragraph style at
    // an index (1 where none is set).
    QList<Mark> invisibleMarks(const AttributeStore& text, const LineGeometry& lines,
        const ViewGeometry& view, Range drawn, const FontSpec& font,
        const std::function<qreal(qsizetype)>& lineHeightMultipleAt) const;

    // The rule and number of each numbered page start of `drawn` (part of the background marks),
    // in a text of `textLength` characters. A mark that would lie over the text of the lines
    // beside it is drawn in the view's right margin instead, right of the text column.
    QList<Mark> pageNumberMarks(
        qsizetype textLength, const LineGeometry& lines, const ViewGeometry& view, Range drawn) const;
    // The page starts of `drawn` that get a number: a start fewer than 20 characters after the
    // previous start (drawn or not) gets none.
    QList<PageBreakLocation> pageNumbersToDraw(Range drawn) const;

    // Line-by-line background pieces of `range` with `selection` left out, before the geometry
    // adjustments: pairs of piece and whether it runs on past its line's end.
    static QList<std::pair<Range, bool>> highlightPieces(
        const LineGeometry& lines, Range range, Range selection);

    static void paint(QPainter& painter, const QList<Mark>& marks);
    // The part of `area` that no opaque fill among `marks` covers: the only part the view's
    // own background needs to be drawn in. A pixel counts as covered when a fill holds it whole.
    static QRegion uncoveredArea(const QRegion& area, const QList<Mark>& marks);

private:
    // Room kept between a moved page mark and the text column, and the view's edge.
    static constexpr qreal markGap = 3;
    // Whether any of `areas` (view coordinates) lies over the glyphs of the line holding
    // `location` or the line before it.
    static bool overlapsText(
        const LineGeometry& lines, const ViewGeometry& view, qsizetype location, const QList<QRectF>& areas);

    void addFullBackground(QList<Mark>& marks, const LineGeometry& lines, const ViewGeometry& view,
        Range range, const QColor& color, bool fullLeft) const;
    void addLineBackground(QList<Mark>& marks, const LineGeometry& lines, const ViewGeometry& view,
        Range range, const QColor& color) const;

    bool m_showInvisibles = false;
    bool m_showPageBreaks = false;
    QColor m_invisiblesColor;
    QColor m_markupColor;
    QList<PageBreakLocation> m_pageBreakLocations;
};

} // namespace tw
