#pragma once

#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tw {

// A document's print settings: the paper, its orientation and the printer's margins, as one
// page layout. The PDF build lays the pages out on paperSize(); printing hands pageLayout() to
// the printer. A default-made value is US Letter, upright, without margins of its own (the
// templates carry the page margins); a document without settings of its own takes the system's
// paper instead (DocumentPrintInfo).
class PrintInfo {
public:
    PrintInfo();
    explicit PrintInfo(const QPageLayout& layout);

    // A layout of `size` (a standard paper), upright, without margins.
    static PrintInfo forPaper(QPageSize::PageSizeId size);
    // A layout of `paper` (a standard or a custom size), upright, without margins.
    static PrintInfo forPaper(const QPageSize& paper);

    const QPageLayout& pageLayout() const { return m_layout; }
    void setPageLayout(const QPageLayout& layout) { m_layout = layout; }

    // The paper in points as it lies (width and height swapped for landscape).
    QSizeF paperSize() const;
    // The printing system's name of the paper: "iso-" and the size for the ISO A and B papers
    // ("iso-a4"), "na-letter" and "na-legal" for the North American ones, the paper's own key in
    // lower case for the other standard papers; none for a custom size.
    std::optional<QString> paperName() const;

    bool operator==(const PrintInfo& other) const { return m_layout == other.m_layout; }

private:
    QPageLayout m_layout;
};

} // namespace tw
