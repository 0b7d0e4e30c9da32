#pragma once

#include "pdf/PDFPresenter.h"
#include "platform/ParagraphStyle.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// The share of the text area's lines that each row of the title page's grid receives.
struct RowDistribution {
    qreal top = 0;
    qreal center = 0;
    qreal bottom = 0;
};

// Lays a Fountain title page out as one printed page: a grid of three rows (top, centre,
// bottom) of three boxes (left, centre, right). Each box stacks the lines of its title-page
// keys from its top edge; centre boxes are padded toward their middle and bottom boxes toward
// their bottom with blank lines. A line "term :: definition" is set in two columns meeting at
// the box's centre line. Keys no box names are not printed.
//
// Drive it with layoutGrid(), addBoxesToPage() and renderBoxes(), in that order, once each;
// pages() then holds the one printed page (page number "0", no watermark). The nine boxes come
// first in the page's objects, carrying frames only, followed by the text items.
//
// The page stays one printed page: text that would run past its bottom edge (drawn at the
// width of its box) is cut where the page ends, and whatever follows it in that box is left
// out. The page's warnings then name each key whose text was cut or left out.
class PDFTitlePagePresenter : public PDFPresenter {
public:
    explicit PDFTitlePagePresenter(const Paginator& paginator);
    ~PDFTitlePagePresenter() override;

    // Computes the nine box frames from the page size, the top and bottom margins and the line
    // height. Boxes span the page one inch in from each side, whatever the side margins.
    void layoutGrid();
    // Appends the nine boxes, row by row, left to right.
    void addBoxesToPage();
    // Fills the boxes with text items.
    void renderBoxes();

    RowDistribution rowDistribution() const { return m_rowDistribution; }
    const PDFPrintablePagePtr& page() const { return m_page; }
    // Height of one line of title-page text (one body line of the template); measured once.
    qreal lineHeight();

private:
    // Title, credit, author and source with their blank lines between them; `keys`, when
    // given, receives the key of each line (empty for the blank ones).
    QStringList centralTitlePageBlockValues(QStringList* keys = nullptr) const;
    // The lines of the first key of `keys` that the title page holds; empty when none.
    // `found`, when given, receives that key.
    QStringList titlePageValues(const QStringList& keys, QString* found = nullptr) const;
    // Appends the lines of the first key of `keys` the title page holds to `values`, and that
    // key once for each of them to `valueKeys`.
    void appendValues(QStringList& values, QStringList& valueKeys, const QStringList& keys) const;
    // Stacks `values` in `box`; `keys` names the title-page key of each value (empty for the
    // blank lines), for the warning when one is cut.
    void addValues(const QStringList& values, const QStringList& keys, const PDFPrintableObject& box,
        ParagraphStyle::Alignment alignment);
    // Sets "term :: definition" in two columns with its top at `y`; returns the height used,
    // or nothing (and sets nothing) when the item would run past the bottom of the page.
    std::optional<qreal> addTermListItem(const QString& string, const PDFPrintableObject& box, qreal y);
    // Records in the page's warnings that the text of `key` was cut (once per key).
    void noteCut(const QString& key);
    // The blank lines that put `lineCount` lines in the middle (toMiddle) or at the bottom of
    // `box`; none when they do not fit.
    QStringList paddingValues(const PDFPrintableObject& box, qsizetype lineCount, bool toMiddle);

    RowDistribution m_rowDistribution { 0.2, 0.4, 0.4 };
    PDFPrintablePagePtr m_page;
    PDFPrintableObjectPtr m_tlBox;
    PDFPrintableObjectPtr m_tcBox;
    PDFPrintableObjectPtr m_trBox;
    PDFPrintableObjectPtr m_clBox;
    PDFPrintableObjectPtr m_ccBox;
    PDFPrintableObjectPtr m_crBox;
    PDFPrintableObjectPtr m_blBox;
    PDFPrintableObjectPtr m_bcBox;
    PDFPrintableObjectPtr m_brBox;
    std::optional<qreal> m_lineHeight;
};

} // namespace tw
