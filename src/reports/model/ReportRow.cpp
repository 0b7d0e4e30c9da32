/*
 * Builds a row around the list of cells it takes over and includes those cells in its debug text.
 */
#include "reports/model/ReportRow.h"

namespace tw {

ReportRow::ReportRow(const QRectF& frame, ReportObjectList cells)
    : ReportObject(ReportObjectType::row, frame)
    , m_cells(std::move(cells))
{
}

QString ReportRow::debugDescription() const
{
    return ReportObject::debugDescription() + u' ' + tw::debugDescription(m_cells);
}

} // namespace tw
