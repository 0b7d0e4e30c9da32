#pragma once

#include "reports/model/ReportObject.h"

namespace tw {

// A horizontal band of a page: its cells are texts and images (table layout) or columns (grid
// layout). A header row (section icon or title) is kept with what follows by the table layout's
// pagination, and drawing restarts the count of grid columns at it.
class ReportRow : public ReportObject {
public:
    ReportRow(const QRectF& frame, ReportObjectList cells);

    const ReportObjectList& cells() const { return m_cells; }
    bool isHeaderRow() const { return m_isHeaderRow; }
    void setHeaderRow(bool isHeaderRow) { m_isHeaderRow = isHeaderRow; }

    QString debugDescription() const override;

private:
    ReportObjectList m_cells;
    bool m_isHeaderRow = false;
};

} // namespace tw
