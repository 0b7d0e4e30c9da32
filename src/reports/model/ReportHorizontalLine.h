#pragma once

#include "reports/model/ReportObject.h"

#include <QColor>

namespace tw {

// A rule: its frame filled in its colour.
class ReportHorizontalLine : public ReportObject {
public:
    ReportHorizontalLine(const QRectF& frame, const QColor& color);

    const QColor& color() const { return m_color; }

private:
    QColor m_color;
};

} // namespace tw
