#include "pagination/Paginator.h"

#include "pagination/ElementGrouper.h"
#include "pagination/PaginatorDelegate.h"

#include <algorithm>
#include <cmath>

namespace tw {

// --- Set-up -------------------------------------------------------------------------------------

Paginator::Paginator(std::shared_ptr<ParsedDocument> document)
    : m_parsedDocument(document ? std::move(document) : std::make_shared<ParsedDocument>())
    , m_context(std::make_shared<PageMetrics>())
    , m_heights(m_context, [this] { return m_filler.currentPageHasElements(); })
    , m_filler(m_context, m_heights)
    , m_progress(Progress::create(2))
    , m_paginationProgress(Progress::create())
    , m_groupingProgress(Progress::create())
{
    if (m_parsedDocument->type == ParsedDocumentType::fountain)
        m_titlePage = m_parsedDocument->titlePage;
}

Paginator::~Paginator() = default;

void Paginator::setPageMetrics(std::shared_ptr<PageMetrics> pageMetrics)
{
    m_context.pageMetrics = pageMetrics ? std::move(pageMetrics) : std::make_shared<PageMetrics>();
    m_context.elementFormatter = ElementFormatter(m_context.pageMetrics);
    m_context.elementFormatter.errorMessage = QString();
    m_context.elementFormatter.allowContinuedParsingOnError = true;
}

// --- The run ----------------------------------------------------------------------------------

void Paginator::paginate()
{
    m_context.elementFormatter.setAssets(m_assets);
    m_context.elementFormatter.setImageSources(m_imageSources);
    m_filler.setFootnotes(m_parsedDocument->footnotes);
    m_heights.setSharedLayouts(m_sharedLayouts);

    m_groupingProgress = Progress::create(m_parsedDocument->elements.size());
    m_progress->addChild(m_groupingProgress, 1);
    ElementGrouper grouper(
        m_context, ElementGrouper::Options { m_includeSynopses, m_skipPagination, m_compressBlankLines });
    m_groups += grouper.groupElements(m_parsedDocument->elements, m_groupingProgress.get());
    if (m_progress->isCancelled()) {
        m_heights.clearCache();
        return;
    }
    m_filler.startFirstPage();

    const qsizetype groupCount = m_groups.size();
    const qsizetype interval = std::max<qsizetype>(1, qsizetype(std::ceil(double(groupCount) / 20.0)));

    ElementGrouper::mergeCodeBlocksIntoPreviousLines(m_groups, m_heights);
    m_paginationProgress->setTotalUnitCount(groupCount);
    m_progress->addChild(m_paginationProgress, 1);

    BlockSplitter splitter(m_context, m_heights, m_filler, m_parsedDocument->attributedString.string());
    // The groups are placed in order; the texts they measure are laid out beside the filling.
    const auto fill = [&] {
        bool afterContent = false;
        qsizetype counter = 0;
        qint64 placed = 0;
        // Progress moves in hundredths: each report runs up the chain of parents.
        const qint64 reportEvery = std::max<qint64>(1, groupCount / 100);
        const auto reportPlaced = [&] {
            if (++placed % reportEvery == 0 || placed == groupCount)
                m_paginationProgress->setCompletedUnitCount(placed);
        };
        for (const Group& group : std::as_const(m_groups)) {
            // Pages nobody waits for any more (the build was cancelled) are not filled.
            if (m_progress->isCancelled())
                return;
            if (m_skipPagination) {
                m_filler.addToCurrentPage(group);
                reportPlaced();
                continue;
            }

            ++counter;
            if (counter % interval == 0) {
                m_currentProgress = qreal(counter) / qreal(groupCount);
                if (const std::shared_ptr<PaginatorDelegate> delegate = m_delegate.lock())
                    delegate->paginatorProgressUpdated(m_currentProgress);
            }

            if (!group.isEmpty() && group.first()->element) {
                const Element& first = *group.first()->element;
                const PageMetrics& metrics = m_context.metrics();
                if (first.type == ElementType::pageBreak) {
                    m_filler.closeCurrentPage();
                    afterContent = false;
                } else if (first.type == ElementType::pdf) {
                    m_filler.paginateImportedPDF(*group.first());
                    afterContent = false;
                } else if (first.type == ElementType::directive && first.keyword == u"toc") {
                    addTableOfContentsToPage(first, splitter);
                } else {
                    if (first.type == ElementType::sectionHeader && first.level == 1 && afterContent
                        && metrics.breakBeforeSectionHeaders && m_filler.currentPageHasElements())
                        m_filler.closeCurrentPage();
                    const qreal height = m_heights.groupHeight(group);
                    if (m_filler.currentPage()->spaceLeftOnPage - height + metrics.cheatPageBreakByAmount > 0)
                        m_filler.addToCurrentPage(group);
                    else if (first.type == ElementType::transition)
                        m_filler.addToCurrentPage(group);
                    else
                        splitter.handlePageBreak(group);
                    afterContent = true;
                }
            }
            reportPlaced();
        }
    };
    if (m_skipPagination)
        fill();
    else
        m_heights.measureInAdvance(m_groups, fill, m_progress.get());
    if (m_progress->isCancelled()) {
        // The fonts belong to this thread; whoever lets go of the rest may be on another.
        m_heights.clearCache();
        return;
    }

    m_filler.closeCurrentPage();
    m_pageBreakLocations += m_filler.determinePageBreakLocations();
    m_filler.determineSectionHeaderPageIndexes();

    const std::shared_ptr<PaginatorPresenters> presenters
        = m_presenters ? m_presenters : PaginatorPresenters::installed();
    if (!m_titlePage.isEmpty())
        m_printedPages += presenters->printedTitlePages(*this);
    m_printedPages += presenters->printedBodyPages(*this);

    if (const std::shared_ptr<PaginatorDelegate> delegate = m_delegate.lock())
        delegate->paginationDidFinish(*this);

    m_parsedDocument = std::make_shared<ParsedDocument>();
    if (m_sharedLayouts)
        m_usedLayouts = m_heights.usedLayouts();
    m_heights.clearCache();
    m_progress->setCompletedUnitCount(m_progress->totalUnitCount());
}

void Paginator::addTableOfContentsToPage(const Element& directive, BlockSplitter& splitter)
{
    const PageMetrics& metrics = m_context.metrics();
    const PaginatedElementFactory factory(m_context);
    for (const ElementPtr& header : ElementGrouper::sectionHeaderElements(m_groups)) {
        const ElementPtr entry = std::make_shared<Element>(header);
        // The entries stand where the table stands in the text, so a page that begins inside
        // the table records the table's place.
        entry->range = Range(directive.range.location, 0);
        const PaginatedElementPtr paginated = PaginatedElement::create(entry,
            QRectF(metrics.leftMarginForElementType(ElementType::toc, entry->level), 0,
                metrics.widthForElementType(ElementType::toc, entry->level), 0));
        paginated->attributedString = factory.attributedStringForElement(*entry);
        const Group group { paginated };
        const qreal height = m_heights.groupHeight(group);
        if (m_filler.currentPage()->spaceLeftOnPage - height + metrics.cheatPageBreakByAmount <= 0)
            splitter.handlePageBreak(group);
        else
            m_filler.addToCurrentPage(group);
    }
}

} // namespace tw
