#pragma once

#include "platform/AttributedString.h"
#include "reports/model/ReportObject.h"

namespace tw {

// A text drawn into its frame: the first line at the top of the frame, wrapping inside its
// width.
class ReportText : public ReportObject {
public:
    ReportText(const QRectF& frame, AttributedString attributedString);

    const AttributedString& attributedString() const { return m_attributedString; }
    AttributedString& attributedString() { return m_attributedString; }

    QString debugDescription() const override;

private:
    AttributedString m_attributedString;
};

} // namespace tw
