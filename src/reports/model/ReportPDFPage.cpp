/*
 * Draws a page's objects with a painter whose y axis points down, while that of the frames points
 * up. draw() walks the rows and rules, drawRow() and drawColumn() work out where text, images and
 * cards sit on the page, and painterRect() does the flip last, just before painting. m_columnCount
 * carries on from row to row and decides which cards get a separator, so the objects must be drawn
 * in order.
 */
#include "reports/model/ReportPDFPage.h"

#include "common/ColorHex.h"
#include "platform/TextMeasurer.h"
#include "reports/model/ReportColumn.h"
#include "reports/model/ReportHorizontalLine.h"
#include "reports/model/ReportImage.h"
#include "reports/model/ReportRow.h"
#include "reports/model/ReportText.h"

#include <QPainter>

namespace tw {

namespace {

constexpr qreal SeparatorWidth = 0.5;
constexpr int ColumnsPerGroup = 5;

} // namespace

ReportPDFPage::ReportPDFPage(ReportObjectList objects)
    : m_objects(std::move(objects))
{
}

QRectF ReportPDFPage::painterRect(const QRectF& rect)
{
    // On a 792-point page a rule at y 100 with height 1 gets its top at 691.
    return QRectF(rect.x(), pageSize.height() - rect.y() - rect.height(), rect.width(), rect.height());
}

void ReportPDFPage::fill(QPainter& painter, const QRectF& rect, const QColor& color)
{
    painter.fillRect(painterRect(rect), color);
}

void ReportPDFPage::draw(QPainter& painter)
{
    painter.save();
    // The same page is drawn again for each output, so a count left by the previous pass must go.
    m_columnCount = 0;
    for (const ReportObjectPtr& object : std::as_const(m_objects)) {
        if (!object)
            continue;
        switch (object->type()) {
        case ReportObjectType::horizontalLine:
            // If kind and class disagree, the cast gives null and nothing is drawn.
            if (auto* line = dynamic_cast<const ReportHorizontalLine*>(object.get()))
                fill(painter, line->frame(), line->color());
            break;
        case ReportObjectType::row:
            if (auto* row = dynamic_cast<const ReportRow*>(object.get())) {
                // A section's last row may hold fewer than five cards. After three, the next
                // section's first card would count as the fourth and get a separator at its left.
                if (row->isHeaderRow())
                    m_columnCount = 0;
                drawRow(painter, *row);
            }
            break;
        // These kinds are drawn only as cells.
        case ReportObjectType::text:
        case ReportObjectType::image:
        case ReportObjectType::column:
            break;
        }
    }
    painter.restore();
}

void ReportPDFPage::drawRow(QPainter& painter, const ReportRow& row)
{
    const QRectF& frame = row.frame();
    for (const ReportObjectPtr& cell : row.cells()) {
        if (!cell)
            continue;
        switch (cell->type()) {
        case ReportObjectType::horizontalLine:
            if (auto* line = dynamic_cast<const ReportHorizontalLine*>(cell.get()))
                fill(painter, line->frame(), line->color());
            break;
        case ReportObjectType::column:
            if (auto* column = dynamic_cast<const ReportColumn*>(cell.get()))
                drawColumn(painter, *column, frame);
            break;
        case ReportObjectType::text:
        case ReportObjectType::image: {
            const QRectF& cellFrame = cell->frame();
            drawCell(painter, *cell,
                QRectF(frame.x() + cellFrame.x(), frame.y() - cellFrame.y(), cellFrame.width(),
                    cellFrame.height()));
            break;
        }
        case ReportObjectType::row:
            break;
        }
    }
}

void ReportPDFPage::drawColumn(QPainter& painter, const ReportColumn& column, const QRectF& parent)
{
    ++m_columnCount;
    const qreal x = parent.x() + column.frame().x();
    for (const ReportObjectPtr& cell : column.cells()) {
        if (!cell)
            continue;
        const QRectF& cellFrame = cell->frame();
        // With the row at x 36 and y 500 and the column at x 100, a cell at x 8 and y -60 lands at
        // x 144 and y 560, above the row's bottom edge.
        const QRectF rect(
            x + cellFrame.x(), parent.y() - cellFrame.y(), cellFrame.width(), cellFrame.height());
        if (cell->type() == ReportObjectType::horizontalLine) {
            if (auto* line = dynamic_cast<const ReportHorizontalLine*>(cell.get()))
                fill(painter, rect, line->color());
        } else if (cell->type() == ReportObjectType::text || cell->type() == ReportObjectType::image) {
            drawCell(painter, *cell, rect);
        }
    }
    // The first card of a group has no neighbour at its left, so only cards two to five get the
    // rule. Its width is the constant, not that of the separator frame.
    if (m_columnCount >= 2 && m_columnCount <= ColumnsPerGroup) {
        const QRectF& separator = column.separatorFrame();
        fill(painter,
            QRectF(
                parent.x() + separator.x(), parent.y() - separator.y(), SeparatorWidth, separator.height()),
            colorFromHex(QStringLiteral("bcbec0"), 1));
    }
    // The sixth card counts as the first of the next group.
    if (m_columnCount == ColumnsPerGroup)
        m_columnCount = 0;
}

void ReportPDFPage::drawCell(QPainter& painter, const ReportObject& cell, const QRectF& rect)
{
    const QRectF target = painterRect(rect);
    if (cell.type() == ReportObjectType::text) {
        // After the flip, topLeft() is the upper corner on paper. Only the width is passed on, so
        // the frame's height does not limit the text here.
        if (auto* text = dynamic_cast<const ReportText*>(&cell))
            TextMeasurer::draw(painter, text->attributedString(), target.topLeft(), target.width());
    } else if (cell.type() == ReportObjectType::image) {
        auto* image = dynamic_cast<const ReportImage*>(&cell);
        if (image && image->image())
            painter.drawImage(target, *image->image());
    }
}

} // namespace tw
