#include "pagination/PageFiller.h"

#include "pagination/ElementHeights.h"
#include "pagination/PDFPageCounter.h"
#include "platform/CharacterSet.h"
#include "platform/Regex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw {

using Attributes = AttributedString::Attributes;

namespace {

bool isKind(const PaginatedElementPtr& element, ElementType type)
{
    return element && element->element && element->element->type == type;
}

// Room that notes may overrun the text block by: sums of line heights that reach its foot
// exactly.
constexpr qreal FitTolerance = 1e-6;

// A blank line prints nothing, and may stay below an element whose notes moved on.
bool isBlank(const PaginatedElement& element)
{
    return element.element
        && element.element->isTypeOf({ ElementType::paragraphBreak, ElementType::lineBreak });
}

bool isCharacterCue(const PaginatedElement& element)
{
    return element.element
        && element.element->isTypeOf({ ElementType::characterCue, ElementType::dualDialogueCharacterCue });
}

// The next page number when `number` is a decimal integer (optional sign, ASCII digits only);
// none for any other text and for a number whose successor does not fit 64 bits, which then
// stays as it is rather than wrapping round.
std::optional<QString> incrementedPageNumber(const QString& number)
{
    qsizetype index = 0;
    bool negative = false;
    if (!number.isEmpty() && (number.at(0) == u'+' || number.at(0) == u'-')) {
        negative = number.at(0) == u'-';
        index = 1;
    }
    if (index >= number.size())
        return std::nullopt;
    constexpr quint64 positiveLimit = quint64(std::numeric_limits<qint64>::max());
    const quint64 limit = negative ? positiveLimit + 1 : positiveLimit;
    quint64 magnitude = 0;
    for (; index < number.size(); ++index) {
        const char16_t c = number.at(index).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = quint64(c - u'0');
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative && magnitude == positiveLimit)
        return std::nullopt;
    if (negative) {
        // -2^63 + 1 and above; the magnitude fits once one is taken off.
        const qint64 value = -qint64(magnitude - 1) - 1;
        return QString::number(value + 1);
    }
    return QString::number(qint64(magnitude) + 1);
}

} // namespace

PageFiller::PageFiller(const PaginationContext& context, ElementHeights& heights)
    : m_context(context)
    , m_heights(heights)
    , m_currentPage(Page::create(0))
{
}

void PageFiller::startFirstPage()
{
    m_currentPage = Page::create(textBlockHeight());
}

qreal PageFiller::textBlockHeight() const
{
    return m_context.metrics().pageSize.height() - m_context.metrics().margins.top()
        - m_context.metrics().margins.bottom();
}

std::optional<qint64> PageFiller::startLocationOfPage(const Page& page)
{
    if (page.elements.isEmpty())
        return std::nullopt;
    const PaginatedElementPtr& first = page.elements.first();
    // A repeated cue stands for a speech that began on the page before; the page begins with
    // the speech's continued text.
    if (first && first->continuous && isCharacterCue(*first) && page.elements.size() > 1) {
        const PaginatedElementPtr& next = page.elements.at(1);
        if (next && next->element)
            return page.locationOf(*next->element);
    }
    return first && first->element ? page.locationOf(*first->element) : 0;
}

void PageFiller::closeCurrentPage()
{
    // The notes of a table that a page break cuts go below its part on this page, where the
    // room holds them.
    placeTableNotes();
    closePage();
    if (!m_carriedNotes.isEmpty()) {
        placeCarriedNotes();
        // The blank lines left below the element the notes belong to part them from what follows,
        // as they part the notes that stay below their element.
        m_y += m_blankBelowCarriedNotes;
        m_currentPage->spaceLeftOnPage = m_currentPage->maxHeight - m_y;
    }
    m_blankBelowCarriedNotes = 0;
}

void PageFiller::recordStartOf(const Page& page)
{
    // A page without text of its own (notes carried over, nothing between two page breaks)
    // begins where the page before it began, so the table keeps one entry per page.
    const std::optional<qint64> start = startLocationOfPage(page);
    m_locationsOfPageBreaks.append(
        start ? *start : (m_locationsOfPageBreaks.isEmpty() ? 0 : m_locationsOfPageBreaks.last()));
}

void PageFiller::closePage()
{
    recordStartOf(*m_currentPage);
    for (const ElementPtr& directive : std::as_const(m_currentPage->directives)) {
        if (directive && directive->keyword == u"pagenumber" && directive->value)
            m_currentPageNumber = CharacterSet::whitespaces().trimmed(*directive->value);
    }
    m_currentPage->pageNumber = m_currentPageNumber;
    m_pages.append(m_currentPage);

    m_currentPage = Page::create(textBlockHeight());
    m_currentPage->directives = m_globalDirectives;
    if (const std::optional<QString> next = incrementedPageNumber(m_currentPageNumber))
        m_currentPageNumber = *next;
    m_y = 0;
}

void PageFiller::settleCarriedNotes(const PaginatedGroup& next)
{
    const auto first = std::find_if(next.cbegin(), next.cend(),
        [](const PaginatedElementPtr& element) { return !isKind(element, ElementType::lineBreak); });
    if (first == next.cend() || !*first || !goesOnWithTable(**first))
        placeTableNotes();
    if (!m_carriedNotes.isEmpty())
        closeCurrentPage();
}

bool PageFiller::goesOnWithTable(const PaginatedElement& element)
{
    return element.element && element.element->isTypeOf({ ElementType::tableRow, ElementType::lineBreak });
}

void PageFiller::placeTableNotes()
{
    if (m_tableNotes.isEmpty())
        return;
    const PaginatedElement table(nullptr, QRectF());
    placeNotesOfElement(table, std::exchange(m_tableNotes, {}));
}

void PageFiller::closeLastPage()
{
    // Notes held for a rest that never came (a cut always hands one on) go below what was
    // placed last rather than nowhere.
    m_holdNotesOf = nullptr;
    if (!m_heldNotes.isEmpty()) {
        const PaginatedElement none(nullptr, QRectF());
        placeNotesOfElement(none, {});
    }
    closeCurrentPage();
    if (!m_currentPage->footnotes.isEmpty())
        closeCurrentPage();
}

void PageFiller::addToCurrentPage(const PaginatedGroup& group)
{
    if (group.isEmpty())
        return;
    if (isKind(group.first(), ElementType::sceneHeader) && m_currentPage->elements.isEmpty())
        group.first()->frame.moveTop(0);

    const StackEnd end
        = stack(group, m_y, false, [&](const PaginatedElementPtr& element, std::optional<qreal> top) {
              if (!top) {
                  addDirectiveToCurrentPage(element->element);
                  return qreal(0);
              }
              qreal at = *top;
              // A table's notes go below its last row, before what follows it.
              if (!m_tableNotes.isEmpty() && !goesOnWithTable(*element)) {
                  const qreal above = at - m_y;
                  placeTableNotes();
                  at = m_y + above;
              }
              // Notes that wait for the next page stand there above everything: what prints
              // next starts that page, below them. Blank lines stay where they are, and their room
              // goes below the notes.
              if (!m_carriedNotes.isEmpty() && !isBlank(*element)) {
                  const qreal above = at - m_y;
                  closeCurrentPage();
                  at = m_y + above;
              }
              const qreal before = m_y;
              element->frame.moveTop(at);
              m_y = element->frame.y() + element->frame.height();
              if (!m_carriedNotes.isEmpty())
                  m_blankBelowCarriedNotes += m_y - before;
              m_currentPage->elements.append(element);
              m_currentPage->spaceLeftOnPage = m_currentPage->maxHeight - m_y;
              // The element's notes are placed below it, and what follows goes below them; a
              // table row's wait for the table's last row, so that none stands between rows.
              QList<PaginatedElementPtr> notes = processFootnotesOfElement(*element);
              if (isKind(element, ElementType::tableRow) && !m_onePage)
                  m_tableNotes += notes;
              else
                  placeNotesOfElement(*element, std::move(notes));
              return m_y;
          });
    m_y = end.y;
    // Below the longer column, not the column placed last: what follows must not be judged to
    // fit in room the longer column already took.
    if (end.dual)
        m_currentPage->spaceLeftOnPage = m_currentPage->maxHeight - end.y;
}

bool PageFiller::fitsOnEmptyPage(const PaginatedGroup& group) const
{
    return heightOnEmptyPage(group)
        <= textBlockHeight() + std::max<qreal>(0, m_context.metrics().cheatPageBreakByAmount);
}

qreal PageFiller::heightOnEmptyPage(const PaginatedGroup& group) const
{
    return stack(group, 0, true, [](const PaginatedElementPtr& element, std::optional<qreal> top) {
        return top ? *top + element->frame.height() : qreal(0);
    }).y;
}

template <typename Visit>
PageFiller::StackEnd PageFiller::stack(
    const PaginatedGroup& group, qreal top, bool opensPage, Visit visit) const
{
    qreal y = top;
    qreal bottom = top;
    bool dual = false;
    qreal dualTop = 0;
    bool afterDirective = false;
    bool first = true;
    for (const PaginatedElementPtr& element : group) {
        if (!element || !element->element)
            continue;
        const ElementType kind = element->element->type;
        // A scene header that opens a page loses the space above it.
        const qreal above = first && opensPage && kind == ElementType::sceneHeader ? 0 : element->frame.y();
        first = false;
        if (kind == ElementType::directive) {
            visit(element, std::nullopt);
            afterDirective = true;
            continue;
        }
        if (kind == ElementType::paragraphBreak
            && (!m_context.metrics().printParagraphBreaks || afterDirective))
            continue;
        // The second column of dual dialogue starts level with the first.
        if (kind == ElementType::dualDialogueCharacterCue) {
            if (!dual) {
                dualTop = y + above;
                dual = true;
            } else {
                y = dualTop;
            }
        }
        y = visit(element, y + above);
        bottom = std::max(bottom, y);
        afterDirective = false;
    }
    return { dual ? bottom : y, dual };
}

void PageFiller::addDirectiveToCurrentPage(const ElementPtr& directive)
{
    m_currentPage->directives.append(directive);
    if (directive->keyword == u"header" || directive->keyword == u"footer"
        || directive->keyword == u"watermark")
        m_globalDirectives.append(directive);
}

QStringList PageFiller::raiseFootnoteReferences(AttributedString& text, const PageMetrics& metrics)
{
    static const Regex reference(QStringLiteral("\\[\\^([^\\]\\n]+)\\]"));
    if (!text.string().contains(u"[^"))
        return {};
    const QList<Regex::Match> matches = reference.matches(text.string());
    if (matches.isEmpty())
        return {};
    const FontSpec& font = metrics.font;
    const FontSpec small = font.withPointSize(font.pointSize() * 0.8);
    const qreal baselineOffset = std::round(font.pointSize() - small.pointSize()) + 1;
    Attributes attributes;
    attributes.setFont(small);
    attributes.setBaselineOffset(baselineOffset);
    // Every reference is replaced by its tag in one rebuild of the text: replacing them one by
    // one moved the rest of a paragraph of many references each time.
    QList<AttributedString::Replacement> replacements;
    QStringList tags;
    replacements.reserve(matches.size());
    tags.reserve(matches.size());
    for (const Regex::Match& match : std::as_const(matches)) {
        tags.append(match.captured(text.string(), 1));
        replacements.append({ match.range(), AttributedString(tags.last(), attributes) });
    }
    text.replaceCharacters(std::move(replacements));
    return tags;
}

QList<PaginatedElementPtr> PageFiller::processFootnotesOfElement(PaginatedElement& element)
{
    QList<PaginatedElementPtr> notes = processFootnotesInAttributedString(element.attributedString);
    for (auto cell = element.tableRowCells.rbegin(); cell != element.tableRowCells.rend(); ++cell)
        notes += processFootnotesInAttributedString(cell->attributedString);
    return notes;
}

QList<PaginatedElementPtr> PageFiller::processFootnotesInAttributedString(AttributedString& text)
{
    if (!m_context.metrics().allowFootnotes)
        return {};
    const QStringList tags = raiseFootnoteReferences(text, m_context.metrics());
    // The notes go on the page last reference first, as they always have.
    QList<PaginatedElementPtr> notes;
    for (auto tag = tags.crbegin(); tag != tags.crend(); ++tag) {
        if (PaginatedElementPtr note = footnoteForTag(*tag))
            notes.append(std::move(note));
    }
    return notes;
}

PaginatedElementPtr PageFiller::footnoteForTag(const QString& tag)
{
    const std::optional<QHash<QString, QString>>& footnotes = m_footnotes;
    if (!footnotes || footnotes->isEmpty() || !footnotes->contains(tag))
        return nullptr;
    const ElementPtr note = Element::create(
        ElementType::action, tag + QStringLiteral(". ") + footnotes->value(tag), Range(0, 0));
    const PaginatedElementPtr paginated = PaginatedElement::create(note,
        QRectF(m_context.metrics().leftMarginForElementType(ElementType::action, 0), 0,
            m_context.metrics().widthForElementType(ElementType::action, 0), 0));
    paginated->attributedString = m_context.formatter().defaultAttributedString(*note, false);
    // A page of many references takes many notes; measuring them must not push the rest of a
    // block cut at this page's foot out of the texts measured last, or the next cut would lay
    // the whole rest out again, page after page.
    m_heights.asideElementHeight(*paginated, 0);
    return paginated;
}

void PageFiller::placeNotesOfElement(const PaginatedElement& element, QList<PaginatedElementPtr> notes)
{
    if (m_holdNotesOf && m_holdNotesOf == &element) {
        m_holdNotesOf = nullptr;
        m_heldNotes.append(std::move(notes));
        return;
    }
    // The notes of a block cut over pages, in the order of a block placed whole: its last
    // reference's first.
    for (auto held = m_heldNotes.crbegin(); held != m_heldNotes.crend(); ++held)
        notes += *held;
    m_heldNotes.clear();
    for (const PaginatedElementPtr& note : std::as_const(notes)) {
        // Once one note waits, the notes after it wait too, so they keep their order.
        if (m_onePage
            || (m_carriedNotes.isEmpty()
                && m_y + note->frame.height() <= m_currentPage->maxHeight + FitTolerance))
            placeNote(note);
        else
            m_carriedNotes.append(note);
    }
}

void PageFiller::placeNote(const PaginatedElementPtr& note)
{
    note->frame.moveTop(m_y);
    m_y = note->frame.y() + note->frame.height();
    m_currentPage->footnotes.append(note);
    m_currentPage->spaceLeftOnPage = m_currentPage->maxHeight - m_y;
}

void PageFiller::placeCarriedNotes()
{
    const QList<PaginatedElementPtr> notes = std::exchange(m_carriedNotes, {});
    for (PaginatedElementPtr note : notes) {
        for (;;) {
            const qreal room = m_currentPage->maxHeight - m_y;
            if (note->frame.height() <= room + FitTolerance) {
                placeNote(note);
                break;
            }
            // A note that fits a page starts the next one whole.
            if (!m_currentPage->footnotes.isEmpty()) {
                closePage();
                continue;
            }
            // Taller than a text block: its lines are cut over as many pages as it takes.
            const std::optional<std::pair<PaginatedElementPtr, PaginatedElementPtr>> parts
                = cutNote(*note, room);
            if (!parts) {
                placeNote(note);
                break;
            }
            placeNote(parts->first);
            closePage();
            note = parts->second;
        }
    }
}

std::optional<std::pair<PaginatedElementPtr, PaginatedElementPtr>> PageFiller::cutNote(
    const PaginatedElement& note, qreal height)
{
    const AttributedString& text = note.attributedString;
    const qreal width = note.frame.width();
    const qsizetype length = m_heights.fittingLength(text, width, height);
    if (length <= 0 || length >= text.length())
        return std::nullopt;
    const auto part = [&](AttributedString partText) {
        const PaginatedElementPtr piece = PaginatedElement::create(
            Element::create(ElementType::action, partText.string(), Range(0, 0)), note.frame);
        piece->attributedString = std::move(partText);
        m_heights.asideElementHeight(*piece, 0);
        return piece;
    };
    AttributedString rest = text.tail(length);
    // The rest starts flush at the paragraph's indent, as the rest of a cut block does.
    if (const std::optional<ParagraphStyle> style = rest.attributesAt(0).paragraphStyle()) {
        ParagraphStyle continued = *style;
        continued.setFirstLineHeadIndent(continued.headIndent());
        setParagraphStyleOverWhole(rest, continued);
    }
    return std::pair { part(text.attributedSubstring(Range(0, length))), part(std::move(rest)) };
}

void PageFiller::paginateImportedPDF(const PaginatedElement& element)
{
    if (!element.element)
        return;
    const QUrl& url = element.element->url;
    // Only files on this machine; an include never makes the layout reach out to the network.
    if (url.isEmpty() || !url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    const std::optional<int> count = PDFPageCounter::pageCount(path);
    if (!count)
        return;
    for (int index = 0; index < *count; ++index)
        insertPDFPage(path, index, element.element->range);
}

void PageFiller::insertPDFPage(const QString& filePath, int pageIndex, Range range)
{
    // Notes waiting for the next page take a page of their own before the included one.
    while (currentPageHoldsSomething())
        closeCurrentPage();
    const PagePtr page = Page::create(textBlockHeight());
    page->pdfPage = PDFPageReference { filePath, pageIndex };
    m_locationsOfPageBreaks.append(range.location);
    m_pages.append(page);

    m_currentPage = Page::create(textBlockHeight());
    m_currentPage->directives = m_globalDirectives;
    m_y = 0;
}

QList<PageBreakLocation> PageFiller::determinePageBreakLocations() const
{
    QList<PageBreakLocation> locations;
    qint64 lastLocation = 0;
    for (const PagePtr& page : std::as_const(m_pages)) {
        PageBreakLocation location;
        location.pageNumber = page->pageNumber;
        if (const std::optional<qint64> start = startLocationOfPage(*page))
            lastLocation = *start;
        location.location = lastLocation;
        locations.append(location);
    }
    return locations;
}

void PageFiller::resumeAfter(const QList<PagePtr>& pages, const QList<qint64>& locationsOfPageBreaks,
    const ElementList& globalDirectives, const QString& pageNumber, const Page& currentPage, qreal y)
{
    m_pages = pages;
    m_locationsOfPageBreaks = locationsOfPageBreaks;
    m_globalDirectives = globalDirectives;
    m_currentPageNumber = pageNumber;
    m_currentPage = std::make_shared<Page>(currentPage);
    m_y = y;
}

void PageFiller::appendFinishedPages(const QList<PagePtr>& pages)
{
    for (const PagePtr& page : pages) {
        recordStartOf(*page);
        page->pageNumber = m_currentPageNumber;
        if (const std::optional<QString> next = incrementedPageNumber(m_currentPageNumber))
            m_currentPageNumber = *next;
        m_pages.append(page);
    }
    m_currentPage = Page::create(textBlockHeight());
    m_y = 0;
}

void PageFiller::determineSectionHeaderPageIndexes(qsizetype fromPage) const
{
    for (qsizetype index = fromPage; index < m_pages.size(); ++index) {
        const PagePtr& page = m_pages.at(index);
        for (const PaginatedElementPtr& element : std::as_const(page->elements)) {
            // A header on a page taken over from an earlier run is shared with it, and is
            // written only where this run places it otherwise.
            if (isKind(element, ElementType::sectionHeader)
                && (element->element->referencedPageIndex != index
                    || element->element->referencedPageNumber != page->pageNumber)) {
                element->element->referencedPageIndex = index;
                element->element->referencedPageNumber = page->pageNumber;
            }
        }
    }
}

void PageFiller::pushGroup(const PaginatedGroup& group)
{
    // Closing a page that holds nothing would leave a blank page and gain no room. A page of
    // notes carried over is left for the group to start the next.
    if (currentPageHoldsSomething())
        closeCurrentPage();
    addToCurrentPage(group);
}

void PageFiller::finishPageWithGroup(const PaginatedGroup& group)
{
    addToCurrentPage(group);
    closeCurrentPage();
}

} // namespace tw
