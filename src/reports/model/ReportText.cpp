/*
 * Joins a frame to the styled text drawn in it, and shows that text without its styling in debug
 * output.
 */
#include "reports/model/ReportText.h"

namespace tw {

ReportText::ReportText(const QRectF& frame, AttributedString attributedString)
    : ReportObject(ReportObjectType::text, frame)
    , m_attributedString(std::move(attributedString))
{
}

QString ReportText::debugDescription() const
{
    return ReportObject::debugDescription() + u' ' + m_attributedString.string();
}

} // namespace tw
