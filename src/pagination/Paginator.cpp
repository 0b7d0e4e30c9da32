#include "pagination/Paginator.h"

#include "pagination/ElementGrouper.h"
#include "pagination/LayoutThreads.h"
#include "pagination/PaginatedElementFactory.h"
#include "pagination/PaginatorDelegate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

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

namespace {

// A copy of `page` whose elements are its own, standing `shift` characters further on than
// `page` puts them (its textShift included), after the elements `begun` holds when given. An
// element shared by several of its placed elements stays shared among their copies.
PagePtr movedCopy(const Page& page, qint64 shift, const Page* begun)
{
    const qint64 by = page.textShift + shift;
    QHash<const Element*, ElementPtr> elementCopies;
    const auto copyElement = [&](const ElementPtr& element) -> ElementPtr {
        if (!element)
            return element;
        ElementPtr& copy = elementCopies[element.get()];
        if (!copy) {
            copy = std::make_shared<Element>(*element);
            copy->range.location = Page::movedLocation(element->range, by);
        }
        return copy;
    };
    QHash<const PaginatedElement*, PaginatedElementPtr> placedCopies;
    const auto copyPlaced = [&](const PaginatedElementPtr& placed) -> PaginatedElementPtr {
        if (!placed)
            return placed;
        PaginatedElementPtr& copy = placedCopies[placed.get()];
        if (!copy) {
            copy = std::make_shared<PaginatedElement>(*placed);
            copy->element = copyElement(placed->element);
        }
        return copy;
    };
    auto copy = std::make_shared<Page>(page);
    copy->repeats.reset();
    copy->textShift = 0;
    copy->elements = begun ? begun->elements : QList<PaginatedElementPtr>();
    for (qsizetype index = copy->elements.size(); index < page.elements.size(); ++index)
        copy->elements.append(copyPlaced(page.elements.at(index)));
    copy->footnotes.clear();
    for (const PaginatedElementPtr& footnote : page.footnotes)
        copy->footnotes.append(copyPlaced(footnote));
    copy->directives.clear();
    for (const ElementPtr& directive : page.directives)
        copy->directives.append(copyElement(directive));
    return copy;
}

} // namespace

// --- The run ----------------------------------------------------------------------------------

// What one run of paginate() carries from one stage to the next.
struct Paginator::Run {
    ElementGrouper::Options options;
    // The trail of the last finished run, and the one this run leaves (none where grouping and
    // filling read more than what came before).
    std::shared_ptr<const PaginationTrail> earlier;
    std::shared_ptr<PaginationTrail> trail;
    // Where this run takes over from the earlier one before the edit.
    std::optional<PaginationTrail::Resumption> resumption;
    const PaginationTrail::PageStart* resumedPage = nullptr;
    // Past the edit: where the elements, and then the grouping, fall into step with the earlier
    // run's, and where grouping stopped because they had.
    std::optional<PaginationTrail::Tail> tail;
    std::optional<PaginationTrail::Rejoining> rejoining;
    std::optional<ElementGrouper::State> groupingStopped;
    qsizetype firstNeeded = 0;
    ElementGrouper::Trace trace;
    std::vector<char> foldedAcross;
    // The filling.
    qsizetype firstGroup = 0;
    bool afterContent = false;
    qsizetype recordedPages = 0;
    bool tookOverTheRest = false;
    // Where the body pages go as they close, when they are presented beside the filling.
    PaginatorPresenters::BodyPageStream* stream = nullptr;
    qsizetype pagesHandedOn = 0;
};

void Paginator::paginate()
{
    m_context.elementFormatter.setAssets(m_assets);
    m_context.elementFormatter.setImageSources(m_imageSources);
    m_filler.setFootnotes(m_parsedDocument->footnotes);
    m_filler.setOnePage(m_skipPagination);
    m_heights.setSharedLayouts(m_sharedLayouts);
    ElementList& elements = m_parsedDocument->elements;

    Run run;
    run.options = { m_includeSynopses, m_skipPagination, m_compressBlankLines };
    // A parse through a cache shares its elements with the parses before and after it, so
    // grouping, which writes into the elements it groups, works on copies.
    run.options.copyElements = m_parsedDocument->parseCache != nullptr;
    beginTrail(run, elements);
    m_groupingProgress = Progress::create(elements.size());
    m_progress->addChild(m_groupingProgress, 1);
    groupElements(run, elements);
    if (m_progress->isCancelled()) {
        m_heights.clearCache();
        return;
    }

    startFilling(run);
    const std::shared_ptr<PaginatorPresenters> presenters
        = m_presenters ? m_presenters : PaginatorPresenters::installed();
    // Stops what it does, should the run end early.
    std::unique_ptr<PaginatorPresenters::BodyPageStream> stream;
    if (presentsWhileFilling(run, elements))
        stream = presenters->bodyPageStream(*this);
    run.stream = stream.get();
    const QList<Group> toPlace = m_groups.mid(run.firstGroup);
    m_paginationProgress->setTotalUnitCount(toPlace.size());
    m_progress->addChild(m_paginationProgress, 1);
    BlockSplitter splitter(m_context, m_heights, m_filler, m_parsedDocument->attributedString.string());
    // The groups are placed in order; the texts they measure are laid out beside the filling.
    const auto fill = [&] { fillPages(run, elements, splitter, toPlace.size()); };
    if (m_skipPagination)
        fill();
    else if (run.rejoining)
        // Past where grouping fell into step, the filling most likely falls into step too
        // within a page or two, and measures nothing more.
        m_heights.measureInAdvance(
            toPlace.mid(0,
                std::max<qsizetype>(0, run.rejoining->firstGroup - run.firstGroup) + GroupsPastRejoining / 4),
            fill, m_progress.get());
    else
        m_heights.measureInAdvance(toPlace, fill, m_progress.get());
    if (m_progress->isCancelled()) {
        // The fonts belong to this thread; whoever lets go of the rest may be on another.
        m_heights.clearCache();
        return;
    }

    if (!run.tookOverTheRest)
        m_filler.closeLastPage();
    handOnClosedPages(run);
    m_pageBreakLocations += m_filler.determinePageBreakLocations();
    // The pages taken over carry their section headers' pages already.
    m_filler.determineSectionHeaderPageIndexes(m_pagesTakenOver);

    if (!m_titlePage.isEmpty())
        m_printedPages += presenters->printedTitlePages(*this);
    std::optional<QList<PDFPrintablePagePtr>> body = stream ? stream->finish() : std::nullopt;
    stream.reset();
    m_printedPages += body ? *std::move(body) : presenters->printedBodyPages(*this);

    if (const std::shared_ptr<PaginatorDelegate> delegate = m_delegate.lock())
        delegate->paginationDidFinish(*this);

    leaveTrail(run);
    m_parsedDocument = std::make_shared<ParsedDocument>();
    if (m_sharedLayouts) {
        if (m_pagesTakenOver > 0 || m_pagesRejoined > 0)
            m_heights.keepEarlierLayouts();
        m_usedLayouts = m_heights.usedLayouts();
    }
    m_heights.clearCache();
    m_progress->setCompletedUnitCount(m_progress->totalUnitCount());
}

void Paginator::beginTrail(Run& run, const ElementList& elements)
{
    run.earlier = std::exchange(m_earlierTrail, nullptr);
    // A trail is kept only where grouping and filling read nothing but what came before.
    if (!(m_leavesTrail || run.earlier) || m_skipPagination
        || m_parsedDocument->type != ParsedDocumentType::fountain || m_parsedDocument->footnotes
        || m_context.metrics().keepParentheticalsWithDialogueLines)
        return;
    const PaginationTrail* earlier = run.earlier.get();
    auto trail = std::make_shared<PaginationTrail>();
    trail->itemNumbersPrinted = m_drawLineNumbers;
    // The elements before the first changed one are the earlier run's, the rest this run's, as
    // parsed: grouping works on copies (ElementGrouper::Options::copyElements).
    const qsizetype changed = earlier ? earlier->firstChange(elements) : 0;
    SharedChunks<std::shared_ptr<const Element>>& kept = trail->elements;
    if (earlier)
        kept = earlier->elements.prefix(size_t(changed));
    for (qsizetype index = changed; index < elements.size(); ++index) {
        const ElementPtr& element = elements.at(index);
        kept.push_back(element ? std::shared_ptr<const Element>(element)
                               : std::make_shared<const Element>(ElementType::action, QString(), Range()));
    }
    const std::optional<PaginationTrail::Tail> tail
        = earlier ? earlier->commonTail(kept, m_parsedDocument->parsedPieces.movedTail()) : std::nullopt;
    // Only this run's elements in [from, to) differ from the earlier run's in [from, earlierTo);
    // the others are alike to elements the earlier run, which left a trail, was checked for.
    qsizetype to = elements.size();
    qsizetype earlierTo = earlier ? qsizetype(earlier->elements.size()) : 0;
    if (tail) {
        to = tail->firstElement;
        earlierTo = tail->firstElement - tail->elementShift;
    }
    const qsizetype from = std::min({ changed, to, earlierTo });
    if (!PaginationTrail::canFollow(elements, from, to))
        return;
    const auto isDirective
        = [](const Element* element) { return element && element->type == ElementType::directive; };
    trail->directives = earlier ? earlier->directives : 0;
    for (qsizetype index = from; index < earlierTo; ++index)
        trail->directives -= isDirective(earlier->elements.at(size_t(index)).get()) ? 1 : 0;
    for (qsizetype index = from; index < to; ++index)
        trail->directives += isDirective(elements.at(index).get()) ? 1 : 0;

    run.trail = std::move(trail);
    run.options.copyElements = true;
    if (earlier)
        run.resumption = earlier->resumptionAt(changed);
    // Past the edit, grouping stops a little after it falls into step with the earlier run's,
    // and the filling groups on from there only should it not fall into step as well. A
    // document with directives is laid out to its end.
    if (run.trail->directives == 0)
        run.tail = tail;
}

void Paginator::groupElements(Run& run, ElementList& elements)
{
    std::function<bool(const ElementGrouper::State&)> stopAt;
    if (run.tail) {
        stopAt = [&run](const ElementGrouper::State& state) {
            if (!run.rejoining) {
                run.rejoining = run.earlier->rejoiningAt(*run.tail, state);
                return false;
            }
            return state.groupCount
                >= std::max(run.rejoining->firstGroup, run.firstNeeded) + GroupsPastRejoining
                && !run.earlier->foldedBefore(state.groupCount - run.rejoining->groupShift);
        };
    }
    if (run.resumption) {
        const PaginationTrail& earlier = *run.earlier;
        const PaginationTrail::PageStart& page = earlier.pageStarts.at(size_t(run.resumption->pageStart));
        const ElementGrouper::State& state = earlier.grouping.states.at(size_t(run.resumption->grouperState));
        ElementGrouper grouper(m_context, run.options);
        run.firstNeeded = page.group;
        // The records before where grouping resumes are the earlier run's; grouping adds its own.
        run.trace.groupsClosedBefore = earlier.grouping.groupsClosedBefore.prefix(size_t(state.element));
        run.trace.states = earlier.grouping.states.prefix(size_t(run.resumption->grouperState));
        const QList<Group> made = grouper.groupElements(
            elements, m_groupingProgress.get(), &state, &run.trace, stopAt, &run.groupingStopped);
        m_groups = earlier.groups.mid(0, page.group) + made.mid(page.group - state.groupCount);
        run.foldedAcross.assign(earlier.foldedAcross.begin(),
            earlier.foldedAcross.begin()
                + std::min<qsizetype>(page.group, qsizetype(earlier.foldedAcross.size())));
        if (!m_progress->isCancelled()
            && ElementGrouper::mergeCodeBlocksIntoPreviousLines(
                m_groups, m_heights, page.group, &run.foldedAcross)) {
            run.resumedPage = &page;
            return;
        }
        // The first new group folds into a group taken over: group the whole document again,
        // from the elements as parsed (grouping changed only its copies).
        m_groups.clear();
        run.trace = {};
        run.foldedAcross.clear();
        run.rejoining.reset();
        run.groupingStopped.reset();
        run.firstNeeded = 0;
    }
    // A long document grouped whole, with nothing recorded for a later run, is grouped in parts
    // side by side, each part formatting its own texts.
    if (const std::vector<qsizetype> starts = partsToGroup(run, elements); starts.size() > 1) {
        bool mayFold = true;
        m_groups = ElementGrouper::groupElementsInParts(m_context, run.options, elements, starts, &mayFold);
        m_groupingProgress->setCompletedUnitCount(m_groupingProgress->totalUnitCount());
        // The parts found nothing to fold: the merge would walk every element to change none.
        if (!mayFold) {
            run.foldedAcross.assign(size_t(m_groups.size()) + 1, 0);
            return;
        }
    } else {
        // Grouping that may stop early formats its texts as it goes; grouping a whole document
        // has them formatted on every core first.
        std::optional<PaginatedElementFactory::FormattedInAdvance> formatted;
        if (!stopAt)
            formatted.emplace(m_context, elements);
        ElementGrouper grouper(m_context, run.options);
        m_groups = grouper.groupElements(elements, m_groupingProgress.get(), nullptr,
            run.trail ? &run.trace : nullptr, stopAt, &run.groupingStopped);
    }
    if (!m_progress->isCancelled())
        ElementGrouper::mergeCodeBlocksIntoPreviousLines(m_groups, m_heights, 0, &run.foldedAcross);
}

void Paginator::startFilling(Run& run)
{
    const PaginationTrail::PageStart* page = run.resumedPage;
    if (!page) {
        m_filler.startFirstPage();
        return;
    }
    const PaginationTrail& earlier = *run.earlier;
    run.firstGroup = page->group;
    // The filling adds this run's elements to the open page, which therefore holds its own
    // elements where they stand in this text.
    const PagePtr open = page->openPage->textShift != 0 ? movedCopy(*page->openPage, 0, nullptr) : nullptr;
    m_filler.resumeAfter(earlier.pages.mid(0, page->pageCount),
        earlier.locationsOfPageBreaks.mid(0, page->breakCount), page->globalDirectives, page->pageNumber,
        open ? *open : *page->openPage, page->y);
    m_heights.setPreviousBlankHeight(page->previousBlankHeight);
    run.afterContent = page->afterContent;
    m_pagesTakenOver = page->pageCount;
    run.recordedPages = page->pageCount - 1;
    if (run.trail)
        run.trail->pageStarts = earlier.pageStarts.prefix(size_t(run.resumption->pageStart));
}

void Paginator::groupTheRest(Run& run, ElementList& elements)
{
    const ElementGrouper::State from = *std::exchange(run.groupingStopped, std::nullopt);
    ElementGrouper grouper(m_context, run.options);
    const qsizetype before = m_groups.size();
    m_groups += grouper.groupElements(elements, nullptr, &from, &run.trace);
    // Grouping stops only where nothing is folded across.
    ElementGrouper::mergeCodeBlocksIntoPreviousLines(m_groups, m_heights, before, &run.foldedAcross, true);
}

void Paginator::fillPages(Run& run, ElementList& elements, BlockSplitter& splitter, qsizetype groupCount)
{
    const qsizetype interval = std::max<qsizetype>(1, qsizetype(std::ceil(double(groupCount) / 20.0)));
    qsizetype counter = 0;
    qint64 placed = 0;
    // Progress moves in hundredths: each report runs up the chain of parents.
    const qint64 reportEvery = std::max<qint64>(1, groupCount / 100);
    const auto reportPlaced = [&] {
        if (++placed % reportEvery == 0 || placed == groupCount)
            m_paginationProgress->setCompletedUnitCount(std::min<qint64>(placed, groupCount));
    };
    for (qsizetype at = run.firstGroup;; ++at) {
        if (at >= m_groups.size() && run.groupingStopped)
            groupTheRest(run, elements);
        if (at >= m_groups.size())
            break;
        const Group& group = m_groups.at(at);
        // Pages nobody waits for any more (the build was cancelled) are not filled.
        if (m_progress->isCancelled())
            return;
        if (m_skipPagination) {
            m_filler.addToCurrentPage(group);
            reportPlaced();
            continue;
        }
        if (run.trail && m_filler.pages().size() > run.recordedPages) {
            run.recordedPages = m_filler.pages().size();
            run.trail->pageStarts.push_back(PaginationTrail::PageStart { at, m_filler.pages().size(),
                m_filler.locationsOfPageBreaks().size(), m_filler.globalDirectives(),
                m_filler.currentPageNumber(), std::make_shared<const Page>(*m_filler.currentPage()),
                m_filler.y(), run.afterContent, m_heights.previousBlankHeight() });
            if (run.rejoining && at >= run.rejoining->firstGroup
                && takeOverTheRest(*run.earlier, *run.rejoining, at, run.afterContent, run.trail.get())) {
                run.tookOverTheRest = true;
                return;
            }
        }

        ++counter;
        if (counter % interval == 0) {
            m_currentProgress = std::min<qreal>(1, qreal(counter) / qreal(groupCount));
            if (const std::shared_ptr<PaginatorDelegate> delegate = m_delegate.lock())
                delegate->paginatorProgressUpdated(m_currentProgress);
        }
        // Notes moved on from the page before stand first on the next, and a table's notes below
        // it: a group is measured against the room below them. A page break goes on below them.
        if (!group.isEmpty() && group.first()->element
            && group.first()->element->type != ElementType::pageBreak)
            m_filler.settleCarriedNotes(group);
        placeGroup(group, splitter, run.afterContent);
        handOnClosedPages(run);
        reportPlaced();
    }
}

std::vector<qsizetype> Paginator::partsToGroup(const Run& run, const ElementList& elements) const
{
    const int threads = LayoutThreads::threadCount();
    // Pictures are formatted with the paginator's own formatter, which keeps their problems.
    if (run.trail || run.tail || threads < 2
        || elements.size() < PaginatedElementFactory::FormattedInAdvance::MinimumElements
        || m_context.metrics().keepParentheticalsWithDialogueLines
        || std::any_of(elements.cbegin(), elements.cend(),
            [](const ElementPtr& element) { return element && element->type == ElementType::inlineImage; }))
        return {};
    return ElementGrouper::partStarts(elements, threads);
}

bool Paginator::presentsWhileFilling(const Run& run, const ElementList& elements) const
{
    if (m_skipPagination || run.earlier || run.resumedPage || m_groups.size() < GroupsToPresentWhileFilling)
        return false;
    return std::none_of(elements.cbegin(), elements.cend(), [](const ElementPtr& element) {
        return element && element->type == ElementType::directive && element->keyword == u"toc";
    });
}

void Paginator::handOnClosedPages(Run& run)
{
    if (!run.stream)
        return;
    const QList<PagePtr>& pages = m_filler.pages();
    while (run.pagesHandedOn < pages.size())
        run.stream->pageClosed(pages.at(run.pagesHandedOn++));
}

void Paginator::placeGroup(const Group& group, BlockSplitter& splitter, bool& afterContent)
{
    if (group.isEmpty() || !group.first()->element)
        return;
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
        // The columns of a dual dialogue are set apart once both are laid out, before the
        // group is measured.
        if (ElementHeights::groupContainsDualDialogue(group))
            PaginatedElementFactory(m_context).keepDualDialogueColumnsApart(group, m_heights);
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

void Paginator::leaveTrail(Run& run)
{
    if (!run.trail)
        return;
    if (run.groupingStopped) {
        // The rest of the document was never grouped: its records are the earlier run's, moved on.
        const PaginationTrail& earlier = *run.earlier;
        const qsizetype earlierElement = run.groupingStopped->element - run.tail->elementShift;
        const qsizetype earlierGroup = run.groupingStopped->groupCount - run.rejoining->groupShift;
        const SharedChunks<qsizetype>& closed = earlier.grouping.groupsClosedBefore;
        for (size_t index = size_t(earlierElement); index < closed.size(); ++index)
            run.trace.groupsClosedBefore.push_back(closed.at(index) + run.rejoining->groupShift);
        const SharedChunks<ElementGrouper::State>& states = earlier.grouping.states;
        for (size_t index = states.partitionPoint([earlierElement](const ElementGrouper::State& state) {
                 return state.element < earlierElement;
             });
             index < states.size(); ++index) {
            ElementGrouper::State moved = states.at(index);
            moved.element += run.tail->elementShift;
            moved.groupCount += run.rejoining->groupShift;
            run.trace.states.push_back(std::move(moved));
        }
        m_groups += earlier.groups.mid(earlierGroup);
        run.foldedAcross.resize(size_t(run.groupingStopped->groupCount) + 1, 0);
        run.foldedAcross.back() = earlier.foldedBefore(earlierGroup) ? 1 : 0;
        for (size_t index = size_t(earlierGroup) + 1; index < earlier.foldedAcross.size(); ++index)
            run.foldedAcross.push_back(earlier.foldedAcross.at(index));
    }
    if (!m_leavesTrail)
        return;
    run.trail->grouping = std::move(run.trace);
    run.trail->groups = m_groups;
    run.foldedAcross.resize(size_t(m_groups.size()) + 1, 0);
    run.trail->foldedAcross = std::move(run.foldedAcross);
    run.trail->pages = m_filler.pages();
    run.trail->locationsOfPageBreaks = m_filler.locationsOfPageBreaks();
    m_trail = std::move(run.trail);
}

bool Paginator::takeOverTheRest(const PaginationTrail& earlier, const PaginationTrail::Rejoining& rejoining,
    qsizetype group, bool afterContent, PaginationTrail* trail)
{
    const qsizetype at = earlier.pageStartAt(group - rejoining.groupShift);
    if (at < 0)
        return false;
    const PaginationTrail::PageStart& start = earlier.pageStarts.at(size_t(at));
    // The pages from there on may stand at other indices than in the earlier run (the edit added
    // or removed pages before them); they are numbered on from here, as closing them would.
    const qsizetype pageShift = m_filler.pages().size() - start.pageCount;
    if (start.pageCount >= earlier.pages.size() || start.afterContent != afterContent
        || start.previousBlankHeight != m_heights.previousBlankHeight() || start.y != m_filler.y()
        || !start.globalDirectives.isEmpty() || !m_filler.globalDirectives().isEmpty()
        || !PaginationTrail::sameOpenPage(*start.openPage, *m_filler.currentPage(), rejoining.shift))
        return false;

    // The page the filling stands on holds this run's elements and then the earlier page's,
    // copied with their positions moved; every later page shares the earlier one's elements,
    // moved by its textShift. A section header learns the index and number of its page, so a page holding one
    // that moves to another index gets elements of its own.
    const auto shiftedCopy = [&rejoining, pageShift](const Page& page) {
        const bool holdsSectionHeader = pageShift != 0
            && std::any_of(
                page.elements.cbegin(), page.elements.cend(), [](const PaginatedElementPtr& placed) {
                    return placed && placed->element && placed->element->type == ElementType::sectionHeader;
                });
        if (holdsSectionHeader)
            return movedCopy(page, rejoining.shift, nullptr);
        auto copy = std::make_shared<Page>(page);
        copy->repeats.reset();
        copy->textShift += rejoining.shift;
        return copy;
    };
    const qsizetype breaksBefore = m_filler.locationsOfPageBreaks().size();
    QList<PagePtr> pages;
    pages.reserve(earlier.pages.size() - start.pageCount);
    pages.append(
        movedCopy(*earlier.pages.at(start.pageCount), rejoining.shift, m_filler.currentPage().get()));
    for (qsizetype index = start.pageCount + 1; index < earlier.pages.size(); ++index) {
        pages.append(shiftedCopy(*earlier.pages.at(index)));
        pages.back()->repeats = earlier.pages.at(index);
    }
    m_filler.appendFinishedPages(pages);
    m_pagesRejoined = pages.size();

    if (trail) {
        for (size_t index = size_t(at) + 1; index < earlier.pageStarts.size(); ++index) {
            PaginationTrail::PageStart later = earlier.pageStarts.at(index);
            later.group += rejoining.groupShift;
            later.pageCount += pageShift;
            if (const PagePtr numbered = m_filler.pages().value(later.pageCount))
                later.pageNumber = numbered->pageNumber;
            later.breakCount = breaksBefore + (later.breakCount - start.breakCount);
            later.openPage = shiftedCopy(*later.openPage);
            trail->pageStarts.push_back(std::move(later));
        }
    }
    return true;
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
        m_filler.settleCarriedNotes(group);
        const qreal height = m_heights.groupHeight(group);
        if (m_filler.currentPage()->spaceLeftOnPage - height + metrics.cheatPageBreakByAmount <= 0)
            splitter.handlePageBreak(group);
        else
            m_filler.addToCurrentPage(group);
    }
}

} // namespace tw
