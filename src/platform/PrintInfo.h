#pragma once

#include <QPageLayout>
#include <QSizeF>

namespace tw {

// A document's print settings: the paper, its orientation and the printer's margins, as one
// page layout. The PDF build lays the pages out on paperSize(); printing hands pageLayout() to
// the printer. A new document prints on US Letter, upright, without margins of its own (the
// templates carry the page margins).
class PrintInfo {
public:
    PrintInfo();
    explicit PrintInfo(const QPageLayout& layout);

    // A layout of `size` (a standard paper), upright, without margins.
    static PrintInfo forPaper(QPageSize::PageSizeId size);

    const QPageLayout& pageLayout() const { return m_layout; }
    void setPageLayout(const QPageLayout& layout) { m_layout = layout; }

    // The paper in points as it lies (width and height swapped for landscape).
    QSizeF paperSize() const;

    bool operator==(const PrintInfo& other) const { return m_layout == other.m_layout; }

private:
    QPageLayout m_layout;
};

} // namespace tw
