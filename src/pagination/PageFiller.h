#pragma once

#include "Parsers/Element.h"
#include "pagination/Page.h"
#include "pagination/PageBreakLocation.h"
#include "pagination/PaginationContext.h"
#include "platform/AttributedString.h"
#include "platform/Range.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tw {

class ElementHeights;

// Places measured groups on pages and closes pages: vertical positions, the two columns of
// dual dialogue, directives that ride on a page (header, footer and watermark ones on every
// later page too), footnote references and their notes, pages of included PDFs, page numbers,
// and where each page begins in the text.
//
// Notes: an element's notes go below it, in the room left inside the text block. A note that
// room cannot hold goes, with the element's notes after it, to the top of the next page, and
// the page takes nothing more that prints (blank lines after the element stay on it): what
// follows starts the next page, below those notes. A note taller than a text block is cut
// between its lines. The notes of the part of a block a page break cuts off wait for the rest
// of the block and go below it (holdNotesOf()). The notes of a table's rows go below the table,
// or below its part on a page that a page break ends, never between its rows. A page that holds
// only notes begins nowhere new in the text: its entry repeats the page's before it
// (locationsOfPageBreaks(), determinePageBreakLocations()).
//
// Geometry: a placed element's frame is in points inside the page's text block, x from its
// left edge, y downwards from its top.
class PageFiller {
public:
    // On a footnote reference: how far (points, qreal) its baseline is raised above the line's.
    // Measuring ignores it; the reference is set in a smaller font either way, and drawn raised.
    static inline const QString& BaselineOffsetAttribute = AttributedString::Attributes::BaselineOffsetKey;

    PageFiller(const PaginationContext& context, ElementHeights& heights);

    // Replaces each footnote reference ("[^tag]") in `text` by its tag, set in 0.8 of the
    // template font's size and raised (BaselineOffsetAttribute), and returns the tags in the
    // order they stood. Every text that prints a reference sets it so: placed elements, table
    // cells and the two columns of a term list.
    static QStringList raiseFootnoteReferences(AttributedString& text, const PageMetrics& metrics);

    // The notes that footnote references on placed text refer to (tag to text).
    void setFootnotes(const std::optional<QHash<QString, QString>>& footnotes) { m_footnotes = footnotes; }
    // Everything stands on one page (no page breaks): notes go below their elements whatever
    // the room, and none moves on.
    void setOnePage(bool onePage) { m_onePage = onePage; }
    // `element`, the part of a block that a page break cuts off, keeps its notes back when it
    // is placed: they go below the next element placed, the rest of the block, after its own.
    void holdNotesOf(const PaginatedElementPtr& element) { m_holdNotesOf = element.get(); }
    // Called before the group `next` is measured against the room left. Places the notes of the
    // table just placed, unless `next` goes on with its rows; then, when notes wait for the next
    // page, closes the current one, so that they stand first on the next.
    void settleCarriedNotes(const PaginatedGroup& next);
    // Closes the last page, and the pages of the notes that still wait after it.
    void closeLastPage();

    // Replaces the page being filled with an empty one of the text block's height.
    void startFirstPage();
    // Ends the current page: records where it begins, numbers it (a "pagenumber" directive on
    // it sets the running number), appends it and opens a new page carrying the global
    // directives, with the notes that waited for it at its top. A page number that reads as a
    // decimal integer counts on by one; any other, and one whose successor would overflow, is
    // repeated on the following pages.
    void closeCurrentPage();

    // Places a group on the current page below what is there.
    void addToCurrentPage(const PaginatedGroup& group);
    // The group starts the next page (the current one is closed unless it holds nothing, not
    // even notes).
    void pushGroup(const PaginatedGroup& group);
    // The group is placed and the page closed after it.
    void finishPageWithGroup(const PaginatedGroup& group);
    // How far below the top of a page that holds nothing the group would reach, placed as
    // addToCurrentPage() places it (both columns of dual dialogue side by side, unprinted blank
    // lines left out); footnotes are not counted.
    qreal heightOnEmptyPage(const PaginatedGroup& group) const;
    // Whether the group, placed at the top of a page that holds nothing, ends within the text
    // block, or below it by no more than the template lets a group that just misses a page run
    // on (cheatPageBreakByAmount). A group that does not can only be cut: moving it on gains
    // nothing.
    bool fitsOnEmptyPage(const PaginatedGroup& group) const;
    // Each page of the local PDF file the element names becomes a page of its own; a file that
    // cannot be read as a PDF, or one not on this machine, gives none.
    void paginateImportedPDF(const PaginatedElement& element);

    // One entry per finished page, in page order: where it begins in the text and its number.
    QList<PageBreakLocation> determinePageBreakLocations() const;
    // Appends finished pages taken over from an earlier run, recording where they begin and
    // numbering them on as closing them would (the pages are this run's own objects and hold no
    // page-number directive); the page being filled is dropped for an empty one that is never
    // closed.
    void appendFinishedPages(const QList<PagePtr>& pages);
    // Tells every placed section header from page `fromPage` on the index and number of its page.
    void determineSectionHeaderPageIndexes(qsizetype fromPage = 0) const;

    // Takes up the filling where an earlier run over the same groups stood between two groups:
    // its closed pages (shared, never changed here), where they begin, the global directives
    // met, the number of the page being filled, a copy of that page as it was then (its
    // elements are shared and not changed here either) and the position below them.
    void resumeAfter(const QList<PagePtr>& pages, const QList<qint64>& locationsOfPageBreaks,
        const ElementList& globalDirectives, const QString& pageNumber, const Page& currentPage, qreal y);

    const PagePtr& currentPage() const { return m_currentPage; }
    bool currentPageHasElements() const { return !m_currentPage->elements.isEmpty(); }
    // Whether the current page holds elements or notes.
    bool currentPageHoldsSomething() const
    {
        return !m_currentPage->elements.isEmpty() || !m_currentPage->footnotes.isEmpty();
    }
    // Vertical position of the next element on the current page.
    qreal y() const { return m_y; }
    // The finished pages, in order.
    const QList<PagePtr>& pages() const { return m_pages; }
    // Where each finished page begins in the text, one entry per page in page order: a page
    // with elements at its first one, an included PDF page at its include, and a page with no
    // text of its own (notes only, or nothing between two page breaks) where the page before it
    // begins, or at 0 when it is the first. A text location is printed on the first of the pages
    // whose entry is the last one not past it.
    const QList<qint64>& locationsOfPageBreaks() const { return m_locationsOfPageBreaks; }
    // The "header", "footer" and "watermark" directives met so far.
    const ElementList& globalDirectives() const { return m_globalDirectives; }
    // The number the next closed page receives.
    const QString& currentPageNumber() const { return m_currentPageNumber; }

private:
    qreal textBlockHeight() const;
    // Where the text of a page begins: its first element's location, or for a page that
    // starts with a repeated character cue, that of the text after the cue. None for a page
    // without elements.
    static std::optional<qint64> startLocationOfPage(const Page& page);
    void addDirectiveToCurrentPage(const ElementPtr& directive);
    // Where a group stacked from `top` ends (below its longer column for dual dialogue), and
    // whether it held dual dialogue. `visit` is handed each element that takes room with its
    // top and returns where the next one may start (below the element and anything placed with
    // it); it is handed each directive with no top. Unprinted blank lines are passed over. With
    // `opensPage`, a leading scene header loses the space above it.
    struct StackEnd {
        qreal y;
        bool dual;
    };
    template <typename Visit>
    StackEnd stack(const PaginatedGroup& group, qreal top, bool opensPage, Visit visit) const;
    // Replaces the references in `text` by their raised tags and returns their notes, measured,
    // last reference first.
    QList<PaginatedElementPtr> processFootnotesInAttributedString(AttributedString& text);
    // The same for an element just placed: its text, and for a table row its cells' texts,
    // the last cell's notes first.
    QList<PaginatedElementPtr> processFootnotesOfElement(PaginatedElement& element);
    // Whether `element` leaves the notes of the table before it waiting: a row of it, or the
    // line end between two rows.
    static bool goesOnWithTable(const PaginatedElement& element);
    // The notes of the rows placed since the table began, below the last of them.
    void placeTableNotes();
    // The note of `tag` ("tag. text"), measured; none for a tag without a note.
    PaginatedElementPtr footnoteForTag(const QString& tag);
    // The notes of the element just placed (and of the parts of its block held back for it):
    // below it where the room left holds them, else waiting for the next page.
    void placeNotesOfElement(const PaginatedElement& element, QList<PaginatedElementPtr> notes);
    void placeNote(const PaginatedElementPtr& note);
    // Sets the notes that waited at the top of the page just opened, on as many pages as they
    // need.
    void placeCarriedNotes();
    // The leading lines of `note` that `height` holds, and the rest; none when not one line,
    // or all of it, fits.
    std::optional<std::pair<PaginatedElementPtr, PaginatedElementPtr>> cutNote(
        const PaginatedElement& note, qreal height);
    // Appends where `page`, the next finished page, begins (see locationsOfPageBreaks()).
    void recordStartOf(const Page& page);
    void closePage();
    void insertPDFPage(const QString& filePath, int pageIndex, Range range);

    const PaginationContext& m_context;
    ElementHeights& m_heights;
    std::optional<QHash<QString, QString>> m_footnotes;
    bool m_onePage = false;
    // Notes waiting for the next page, in order.
    QList<PaginatedElementPtr> m_carriedNotes;
    // The room the blank lines placed while notes wait take (they stay on the page before).
    qreal m_blankBelowCarriedNotes = 0;
    // The element whose notes are held back when it is placed, and the notes held, one list
    // per part of the block, first part first.
    const PaginatedElement* m_holdNotesOf = nullptr;
    QList<QList<PaginatedElementPtr>> m_heldNotes;
    // The notes of the rows of the table being placed, waiting for its last row, row by row.
    QList<PaginatedElementPtr> m_tableNotes;
    QList<PagePtr> m_pages;
    QList<qint64> m_locationsOfPageBreaks;
    ElementList m_globalDirectives;
    QString m_currentPageNumber = QStringLiteral("1");
    PagePtr m_currentPage;
    qreal m_y = 0;
};

} // namespace tw
