#pragma once

#include "reports/model/ReportObject.h"

namespace tw {

// One card of the grid layout: an image, texts and a rule stacked inside a row. Its cells are
// placed at the row's x plus the column's x plus their own x; their y is subtracted from the
// row's bottom edge (the column's own y is not used). `separatorFrame` locates the thin
// vertical rule at the column's left edge, in the same way.
class ReportColumn : public ReportObject {
public:
    ReportColumn(const QRectF& frame, const QRectF& separatorFrame, ReportObjectList cells);

    const ReportObjectList& cells() const { return m_cells; }
    const QRectF& separatorFrame() const { return m_separatorFrame; }

    QString debugDescription() const override;

private:
    ReportObjectList m_cells;
    QRectF m_separatorFrame;
};

} // namespace tw
