#pragma once

#include "pagination/ElementFormatter.h"
#include "pagination/Page.h"
#include "pagination/PaginatedElement.h"
#include "pagination/Styles.h"
#include "pdf/PDFPresenter.h"
#include "pdf/PresentedPages.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <optional>

namespace tw {

// Turns the laid-out body pages of a pagination run into printed pages, one per page and in the
// same order, each carrying its page's number.
//
// A page of an included PDF becomes a printed page with only that page set. Every other page
// gets its elements (text, highlight bands behind highlighted characters' speeches, table
// cells and borders, term lists in two columns, scene numbers in both margins, page numbers of
// table-of-contents entries, paragraph numbers), its footnotes, its link annotations, and its
// decorations: the header and footer lines with their placeholders resolved and the watermark.
//
// Decorations: the template's default header and footer apply from the second body page on; a
// "header", "footer" or "watermark" directive replaces them from its page on, and one whose
// value is empty or "%none" switches its line off. In header and footer texts "%pp" (any case)
// is the number of body pages, "%p" the page's number and "%#" ... "%######" the section title
// in force at levels 1 to 6; watermarks are drawn as written.
//
// Every frame is in page coordinates (points, origin lower-left); the paginator's frames, taken
// from the top-left of the text area with y downwards, are converted here. One presenter serves
// one run: render() is called once on the paginating thread, or presentPage() once per body page
// in order on one thread of its own, while the run fills the pages after it.
//
// Given what an earlier run of the same document printed (`earlier`, laid out with the same page
// template, options and highlighted characters), a page that run printed is taken as it is when
// this run holds that page or its copy at the same place and everything else its drawing read is
// the same (see PresentedPages).
class PDFDocumentPresenter : public PDFPresenter {
public:
    explicit PDFDocumentPresenter(
        const Paginator& paginator, std::shared_ptr<const PresentedPages> earlier = nullptr);
    // A presenter of pages as they are closed, while the paginator fills the pages after them:
    // it reads of the paginator only what filling does not change (its template, options and
    // highlighted characters) and formats with a copy of its element formatter. The page count
    // is not known yet: a running line that shows it is marked (showedPageCount()), and such
    // pages must be presented again once it is known.
    struct WhileFilling { };
    PDFDocumentPresenter(const Paginator& paginator, WhileFilling);
    ~PDFDocumentPresenter() override;

    // Presents the next body page (the first call the first page) and returns its printed page.
    PDFPrintablePagePtr presentPage(const PagePtr& page);
    // Whether a page presented so far shows the page count.
    bool showedPageCount() const { return m_showedPageCount; }
    // The printed pages so far, one per page presented, in order.
    const QList<PDFPrintablePagePtr>& pages() const { return m_pages; }

    // Presents every page of the paginator and returns pages().
    QList<PDFPrintablePagePtr> render();
    // What render() printed, for a later run; taken once.
    std::shared_ptr<PresentedPages> takePresented() { return std::move(m_presented); }
    // How many pages render() took from the earlier run.
    qsizetype pagesReused() const { return m_pagesReused; }

    // True when a directive value switches its line off: "%none" in any letter case, with any
    // spaces and tabs around it.
    static bool deactivateDirective(const std::optional<QString>& value);

private:
    void renderPage(const Page& page);
    // The earlier run's printing of `page`, the body page at m_pageIndex, when it holds.
    const PresentedPages::Entry* earlierPrinting(const PagePtr& page) const;
    void mergeSectionHeaders();

    // Decorations.
    void handleDirectives(const ElementList& directives, PDFPrintablePage& page);
    void addHeader(const QString& string, int pageIndex, PDFPrintablePage& page);
    void addFooter(const QString& string, int pageIndex, PDFPrintablePage& page);
    void addHeaderOrFooter(const QString& string, int pageIndex, PDFPrintablePage& page, bool header);
    QString modifyString(const QString& string) const;
    QString sectionHeaderReplacedString(const QString& string) const;
    void modifyAttributedString(AttributedString& attributedString, Styles styles) const;

    // Elements.
    void processElements(const QList<PaginatedElementPtr>& elements, PDFPrintablePage& page);
    // The page's notes, each its "tag. text" where pagination placed it inside the text block
    // (below the element that holds its reference, or at the top of the next page), in the
    // order of the page's list; after the page's header and footer.
    void addFootnotes(const QList<PaginatedElementPtr>& footnotes, PDFPrintablePage& page) const;
    std::optional<QColor> highlightColorForElement(const PaginatedElement& paginatedElement) const;
    void addHighlightColor(
        PDFPrintablePage& page, const std::optional<QColor>& color, const QRectF& frame) const;
    void addTermListItem(
        PDFPrintablePage& page, const PaginatedElement& paginatedElement, const QRectF& frame) const;
    void addTableRow(
        PDFPrintablePage& page, const PaginatedElement& paginatedElement, const QRectF& frame) const;
    // `rightColumn`: the element stands in the right column of a dual dialogue.
    void processAdditionalFeatures(const PaginatedElement& paginatedElement, const QRectF& frame,
        PDFPrintablePage& page, bool rightColumn);
    void addSceneNumber(
        const QString& sceneNumber, PDFPrintablePage& printablePage, const QRectF& rect) const;
    void addTableOfContentsPageNumbers(
        const PaginatedElement& tocElement, const QRectF& frame, PDFPrintablePage& printablePage) const;
    // In a 36-point column at the page's left edge; the right column of a dual dialogue (which
    // stands level with the left one) has its numbers in a column at the right edge.
    void addParagraphNumberToPage(
        PDFPrintablePage& printablePage, qint64 number, const QRectF& frame, bool rightColumn) const;

    // Dual-dialogue cues met since the last element outside a speech.
    int m_dualDialogueCues = 0;
    // Section titles in force on the page being presented, by level (1 for "#").
    QMap<qint64, QString> m_sectionHeadersForPage;
    QMap<qint64, QString> m_previousSectionHeadersForPage;
    // Left margin of the template: the x offset of the laid-out frames.
    qreal m_xMargin = 0;
    // Top edge of the text area in page coordinates.
    qreal m_y = 0;
    // 0-based index of the body page being presented.
    int m_pageIndex = 0;
    QString m_pageNumber = QStringLiteral("0");
    // Whether the running lines of the page being presented show the page count or section
    // titles.
    mutable bool m_showsPageCount = false;
    mutable bool m_showsSectionTitles = false;
    bool m_showedPageCount = false;
    // Set for a presenter made WhileFilling: the formatter it uses instead of the paginator's.
    std::optional<ElementFormatter> m_ownFormatter;
    // The first section title of each level on the page being presented.
    QMap<qint64, QString> m_ownSectionTitles;
    std::shared_ptr<const PresentedPages> m_earlier;
    std::shared_ptr<PresentedPages> m_presented = std::make_shared<PresentedPages>();
    qsizetype m_pagesReused = 0;
};

} // namespace tw
