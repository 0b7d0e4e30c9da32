#pragma once

#include "reports/model/ReportObject.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace tw {

class ReportColumn;
class ReportRow;

// One page of the writing report: US Letter (612 x 792 points), drawing its objects in order
// and nothing else (no background).
//
// Drawing: a rule at the top level is filled at its frame; a row restarts the column count when
// it is a header row and draws its cells; texts, images and columns at the top level are not
// drawn. Grid columns are counted as they are drawn: columns two to five of every group of five
// since the last header row get a thin separator at their left edge, and the fifth ends the
// group.
//
// The count starts again at zero at the beginning of every drawing pass, so drawing a page
// twice (shown, then saved) puts the separators in the same places: a count carried over from
// the previous pass would shift them on a page whose last row of cards was not full.
class ReportPDFPage {
public:
    static constexpr QSizeF pageSize { 612, 792 };

    explicit ReportPDFPage(ReportObjectList objects);

    const ReportObjectList& objects() const { return m_objects; }
    // Columns drawn since the last header row or the end of a group of five.
    int columnCount() const { return m_columnCount; }

    // The whole page, (0, 0, 612, 792), for every display box.
    QRectF bounds() const { return QRectF(QPointF(0, 0), pageSize); }

    // Draws the page onto `painter`, whose space is the page in points with the origin at the
    // top-left corner and y downwards (a QPdfWriter at 72 dpi). Leaves the painter's state as
    // it found it.
    void draw(QPainter& painter);

private:
    void drawRow(QPainter& painter, const ReportRow& row);
    void drawColumn(QPainter& painter, const ReportColumn& column, const QRectF& parent);
    // Draws a text or image cell into `rect` (page space, y upwards).
    static void drawCell(QPainter& painter, const ReportObject& cell, const QRectF& rect);
    static void fill(QPainter& painter, const QRectF& rect, const QColor& color);
    // A rectangle of the page space (y upwards) in the painter's space.
    static QRectF painterRect(const QRectF& rect);

    ReportObjectList m_objects;
    int m_columnCount = 0;
};

} // namespace tw
