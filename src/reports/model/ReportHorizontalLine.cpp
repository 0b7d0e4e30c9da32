/*
 * Passes the rule's kind and frame to the base and keeps its colour.
 */
#include "reports/model/ReportHorizontalLine.h"

namespace tw {

ReportHorizontalLine::ReportHorizontalLine(const QRectF& frame, const QColor& color)
    : ReportObject(ReportObjectType::horizontalLine, frame)
    , m_color(color)
{
}

} // namespace tw
