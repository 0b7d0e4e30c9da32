/*
 * Stores a card's cells and rule position and adds the cells to its debug text.
 */
#include "reports/model/ReportColumn.h"

namespace tw {

ReportColumn::ReportColumn(const QRectF& frame, const QRectF& separatorFrame, ReportObjectList cells)
    : ReportObject(ReportObjectType::column, frame)
    , m_cells(std::move(cells))
    , m_separatorFrame(separatorFrame)
{
}

QString ReportColumn::debugDescription() const
{
    // The tw:: prefix is needed because the member function of the same name hides the free one.
    return ReportObject::debugDescription() + u' ' + tw::debugDescription(m_cells);
}

} // namespace tw
