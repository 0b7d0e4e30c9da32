#pragma once

#include "Parsers/Element.h"
#include "Parsers/ParsedDocument.h"
#include "pagination/BlockSplitter.h"
#include "pagination/ElementFormatter.h"
#include "pagination/ElementHeights.h"
#include "pagination/Page.h"
#include "pagination/PageBreakLocation.h"
#include "pagination/PageFiller.h"
#include "pagination/PaginatedElement.h"
#include "pagination/PaginationContext.h"
#include "pagination/PaginationTrail.h"
#include "pagination/PaginatorPresenters.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/FileWrapper.h"
#include "platform/Progress.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tw {

class PaginatorDelegate;

// Lays one parsed document out on pages by one page template.
//
// A run (paginate()) cuts the element list into groups that are placed or split together
// (a scene header with the paragraph after it, a character cue with its speech, both speakers of
// dual dialogue), measures each group, places it on the current page or splits it across the
// page break (MORE and CONT'D for speeches, sentence or line breaks for other blocks), records
// where each page begins in the text, tells each section header on which page it landed, hands
// the pages to the PDF presenters and tells the delegate that it has finished.
//
// One object serves one run: make it, set the options, call paginate() once, read the results.
// The run changes the parsed document's elements in place (grouping, merging, the continuation
// mark on repeated character cues), so a parsed document is paginated once and never shared
// between runs. Everything runs on the caller's thread; nothing is locked.
//
// The work is done by pieces that tests and tools may use on their own: ElementGrouper (groups),
// ElementHeights (measuring, with its cache), PageFiller (placing and closing pages),
// PageBreakRules and BlockSplitter (what happens at a page break).
//
// Geometry: a placed element's frame is in points inside the page's text block (the page less
// its margins), x from its left edge, y downwards from its top.
class Paginator {
public:
    using Group = PaginatedGroup;

    // The line added under the last line of a speech that continues on the next page.
    static inline const QString& MoreString = BlockSplitter::MoreString;
    // The mark added to a character cue repeated at the head of the next page.
    static inline const QString& ContinuedString = BlockSplitter::ContinuedString;
    // Drawn invisibly after the last line of a justified paragraph cut by a page break.
    static inline const QString& JustificationAppendedText = BlockSplitter::JustificationAppendedText;
    // On a footnote reference: how far (points, qreal) its baseline is raised above the line's.
    static inline const QString& BaselineOffsetAttribute = PageFiller::BaselineOffsetAttribute;

    // `document` is already parsed. The title page is taken over from a Fountain document only.
    explicit Paginator(std::shared_ptr<ParsedDocument> document);
    ~Paginator();

    Paginator(const Paginator&) = delete;
    Paginator& operator=(const Paginator&) = delete;

    // --- Options, set before paginate() -------------------------------------------------------

    // The page template. Setting it also makes a new element formatter for it. The template
    // of a new paginator is only a placeholder.
    const std::shared_ptr<PageMetrics>& pageMetrics() const { return m_context.pageMetrics; }
    void setPageMetrics(std::shared_ptr<PageMetrics> pageMetrics);
    const ElementFormatter& elementFormatter() const { return m_context.elementFormatter; }

    // The document's folder of assets, where pictures are looked up.
    const std::optional<FileWrapper>& assets() const { return m_assets; }
    void setAssets(const std::optional<FileWrapper>& assets) { m_assets = assets; }
    // Where other pictures may load from (ImageSources); nothing but assets unless set.
    const ImageSources& imageSources() const { return m_imageSources; }
    void setImageSources(const ImageSources& sources) { m_imageSources = sources; }
    // Print synopses even where the template does not.
    bool includeSynopses() const { return m_includeSynopses; }
    void setIncludeSynopses(bool include) { m_includeSynopses = include; }
    // The document's choice to append its notes to the printed document. Carried from the build
    // so that it is in place for whoever prints notes; the layout itself does not read it.
    bool appendEndNotes() const { return m_appendEndNotes; }
    void setAppendEndNotes(bool append) { m_appendEndNotes = append; }
    // Carried for the PDF presenters.
    bool drawLineNumbers() const { return m_drawLineNumbers; }
    void setDrawLineNumbers(bool draw) { m_drawLineNumbers = draw; }
    const QMap<QString, QColor>& charactersToHighlight() const { return m_charactersToHighlight; }
    void setCharactersToHighlight(const QMap<QString, QColor>& characters)
    {
        m_charactersToHighlight = characters;
    }
    // Held weakly; may be left unset.
    void setDelegate(const std::weak_ptr<PaginatorDelegate>& delegate) { m_delegate = delegate; }
    // Everything on one page, no page breaks (the rich-text export).
    bool skipPagination() const { return m_skipPagination; }
    void setSkipPagination(bool skip) { m_skipPagination = skip; }
    // Collapse runs of blank lines (the user's choice, PaginationSettings::compressBlankLines);
    // off unless set.
    bool compressBlankLines() const { return m_compressBlankLines; }
    void setCompressBlankLines(bool compress) { m_compressBlankLines = compress; }
    // The presenters this run hands its pages to; the installed ones when unset.
    void setPresenters(std::shared_ptr<PaginatorPresenters> presenters)
    {
        m_presenters = std::move(presenters);
    }

    // Texts laid out by earlier runs, looked up before laying a text out; none unless set.
    void setSharedLayouts(std::shared_ptr<ElementHeights::SharedLayouts> layouts)
    {
        m_sharedLayouts = std::move(layouts);
    }
    // The texts this run laid out or found, offered once the run has finished when shared
    // layouts were set; empty otherwise. Taken once.
    ElementHeights::SharedLayouts::Batch takeUsedLayouts() { return std::exchange(m_usedLayouts, {}); }

    // The trail of the same document's last finished run (PaginationTrail): the pages before
    // the first one this run's elements can change are taken over from it. None unless set; a
    // trail is only followed by a run with the same template, options and text mode as its own,
    // which the caller ensures.
    void setEarlierTrail(std::shared_ptr<const PaginationTrail> trail) { m_earlierTrail = std::move(trail); }
    // Whether the run leaves a trail for the next one; off unless set.
    void setLeavesTrail(bool leaves) { m_leavesTrail = leaves; }
    // The trail the finished run left; none when it was not asked for or the document cannot
    // leave one.
    const std::shared_ptr<const PaginationTrail>& trail() const { return m_trail; }
    // How many leading pages the run took over from the earlier trail, and how many of the
    // pages after the edit (moved on in the text as the edit moved them).
    qsizetype pagesTakenOver() const { return m_pagesTakenOver; }
    qsizetype pagesRejoined() const { return m_pagesRejoined; }

    // Progress of the run (two units: grouping and page filling); callers attach it to theirs.
    const std::shared_ptr<Progress>& progress() const { return m_progress; }

    // --- The run and its results --------------------------------------------------------------

    // Runs one whole pagination. Call once. When progress() is cancelled meanwhile, it stops at
    // the next group and leaves the results incomplete (the caller discards them).
    void paginate();

    // The finished pages, in order.
    const QList<PagePtr>& pages() const { return m_filler.pages(); }
    // The presenters' output: the title page first (when there is one), then the body pages.
    const QList<PDFPrintablePagePtr>& printedPages() const { return m_printedPages; }
    // Frees the presenters' output once what it was made for (the PDF file) is made.
    void dropPrintedPages() { m_printedPages.clear(); }
    // Where each page begins in the text, one entry per page in page order; a page with no text
    // of its own repeats the entry before it (PageFiller::locationsOfPageBreaks()).
    const QList<qint64>& locationsOfPageBreaks() const { return m_filler.locationsOfPageBreaks(); }
    // One entry per page, in page order: where it begins and its number.
    const QList<PageBreakLocation>& pageBreakLocations() const { return m_pageBreakLocations; }
    // Title-page key to values; empty for Markdown and plain text.
    const QMap<QString, QStringList>& titlePage() const { return m_titlePage; }
    // The groups the run placed, in document order (code blocks merged into the lines before
    // them). Where the run took pages over from an earlier run, the groups there are that run's,
    // whose elements stand where that run's text had them.
    const QList<Group>& groups() const { return m_groups; }
    // The "header", "footer" and "watermark" directives met so far.
    const ElementList& globalDirectives() const { return m_filler.globalDirectives(); }
    // The number the next closed page receives.
    const QString& currentPageNumber() const { return m_filler.currentPageNumber(); }
    // The fraction of the last progress report.
    qreal currentProgress() const { return m_currentProgress; }
    // The document being paginated; an empty one once the run has finished.
    const std::shared_ptr<ParsedDocument>& parsedDocument() const { return m_parsedDocument; }

    // The page being filled, and ending it (see PageFiller::closeCurrentPage()). Pages built
    // by hand this way are what presenters are handed after a run.
    const PagePtr& currentPage() const { return m_filler.currentPage(); }
    void closeCurrentPage() { m_filler.closeCurrentPage(); }

private:
    // How many groups grouping goes on past where it falls into step with the earlier run's:
    // some pages' worth, for the filling to fall into step as well.
    static constexpr qsizetype GroupsPastRejoining = 48;
    // Below this many groups, the pages are presented after the filling: handing them to
    // another thread one by one would cost more than it overlaps.
    static constexpr qsizetype GroupsToPresentWhileFilling = 500;

    struct Run;
    // The stages of paginate(). Takes the earlier run's trail and starts this run's, with the
    // elements as parsed and where this run can take over from the earlier one.
    void beginTrail(Run& run, const ElementList& elements);
    // Groups the elements, from where the earlier run's pages are taken over when they can be,
    // up to a little past where grouping falls into step with the earlier run's after the edit.
    void groupElements(Run& run, ElementList& elements);
    // Starts the first page, or takes the earlier run's pages over up to where this run resumes.
    void startFilling(Run& run);
    // Groups the rest of the document where grouping stopped.
    void groupTheRest(Run& run, ElementList& elements);
    // Places the groups on pages, from the first one not taken over, recording each page start
    // and taking the earlier run's pages over once the filling falls into step with them.
    void fillPages(Run& run, ElementList& elements, BlockSplitter& splitter, qsizetype groupCount);
    // Where a whole document's elements are cut to be grouped side by side (ElementGrouper::
    // partStarts()); one part or none where the run groups them in one go: a short document,
    // one core, a run that records or stops its grouping, a template that folds parentheticals,
    // pictures.
    std::vector<qsizetype> partsToGroup(const Run& run, const ElementList& elements) const;
    // Whether this run's body pages may be presented as they close: a run from nothing, laid
    // out on pages, long enough, without a table of contents (it shows pages closed later).
    bool presentsWhileFilling(const Run& run, const ElementList& elements) const;
    // Hands the pages closed since the last call to the run's body page stream, if any.
    void handOnClosedPages(Run& run);
    // Places one group on the current page, closing it or splitting the group at a page break.
    void placeGroup(const Group& group, BlockSplitter& splitter, bool& afterContent);
    // Completes the trail with what was taken over after the edit, and keeps it when asked to.
    void leaveTrail(Run& run);
    // Lays out a table of contents at the place of the "toc" directive `directive`, one entry
    // per listed section header; entries that do not fit go through the page-break rules.
    void addTableOfContentsToPage(const Element& directive, BlockSplitter& splitter);
    // Where the filling, about to place group `group`, stands as the earlier run's did at a page
    // start after the edit (`rejoining`): takes that run's pages from there over, moved on in the
    // text, with the page being filled completed from the earlier one, and records the page
    // starts after it in `trail` (when given). False, doing nothing, where they differ.
    bool takeOverTheRest(const PaginationTrail& earlier, const PaginationTrail::Rejoining& rejoining,
        qsizetype group, bool afterContent, PaginationTrail* trail);

    std::shared_ptr<ParsedDocument> m_parsedDocument;
    PaginationContext m_context;
    ElementHeights m_heights;
    PageFiller m_filler;
    QList<Group> m_groups;
    QMap<QString, QStringList> m_titlePage;
    QList<PageBreakLocation> m_pageBreakLocations;
    QMap<QString, QColor> m_charactersToHighlight;
    bool m_includeSynopses = false;
    bool m_appendEndNotes = false;
    bool m_drawLineNumbers = false;
    QList<PDFPrintablePagePtr> m_printedPages;
    bool m_skipPagination = false;
    bool m_compressBlankLines = false;
    std::shared_ptr<Progress> m_progress;
    std::weak_ptr<PaginatorDelegate> m_delegate;
    std::shared_ptr<PaginatorPresenters> m_presenters;
    std::optional<FileWrapper> m_assets;
    ImageSources m_imageSources;
    std::shared_ptr<ElementHeights::SharedLayouts> m_sharedLayouts;
    ElementHeights::SharedLayouts::Batch m_usedLayouts;
    std::shared_ptr<const PaginationTrail> m_earlierTrail;
    bool m_leavesTrail = false;
    std::shared_ptr<const PaginationTrail> m_trail;
    qsizetype m_pagesTakenOver = 0;
    qsizetype m_pagesRejoined = 0;
    qreal m_currentProgress = 0;
    std::shared_ptr<Progress> m_paginationProgress;
    std::shared_ptr<Progress> m_groupingProgress;
};

} // namespace tw
