/*
 * Turns paginated pages into printable pages, whose items are text or colour fills with frames
 * measured from the page's bottom-left corner. Each page is either taken over from an earlier
 * presentation, when everything its drawing depended on is unchanged, or drawn anew: elements
 * first, then header, footer and watermark, then footnotes. The dual dialogue count, the section
 * titles and the page index carry over from page to page, so pages have to be presented in
 * document order. What each page depended on and left behind is recorded in m_presented, which a
 * later presenter can be given as its earlier pages.
 */
#include "pdf/PDFDocumentPresenter.h"

#include "Parsers/AttributedStringHelpers.h"
#include "Parsers/StringRegex.h"
#include "common/ColorHex.h"
#include "pagination/ElementFormatter.h"
#include "pagination/PageFiller.h"
#include "pagination/Paginator.h"
#include "platform/CharacterSet.h"
#include "platform/FontSpec.h"

#include <algorithm>
#include <cmath>

namespace tw {

using Attributes = AttributedString::Attributes;
using Alignment = ParagraphStyle::Alignment;

namespace {

void appendText(PDFPrintablePage& page, const QRectF& frame, const AttributedString& text)
{
    page.objects.append(std::make_shared<PDFPrintableObject>(frame, text));
}

// The element's text, drawn as pagination measured it when that is still its text and width.
void appendMeasuredText(PDFPrintablePage& page, const QRectF& frame, const PaginatedElement& element)
{
    // The record is checked against the text and the frame's width, since a layout made for
    // another width would break its lines elsewhere. An object whose record does not match goes
    // without it and carries the text alone.
    auto object = std::make_shared<PDFPrintableObject>(frame, element.attributedString);
    if (element.textDrawing && element.textDrawing->matches(element.attributedString, frame.width()))
        object->textDrawing = element.textDrawing;
    page.objects.append(std::move(object));
}

} // namespace

// `earlier` may be null; every page is then drawn anew. It is kept for the presenter's lifetime
// because earlierPrinting() returns pointers into it.
PDFDocumentPresenter::PDFDocumentPresenter(
    const Paginator& paginator, std::shared_ptr<const PresentedPages> earlier)
    : PDFPresenter(paginator)
    , m_earlier(std::move(earlier))
{
}

PDFDocumentPresenter::~PDFDocumentPresenter() = default;

// For presenting pages while the paginator is still filling them. That m_ownFormatter is set is
// also how the other methods recognise this mode: modifyString() then uses 0 as the page count,
// and presentPage() records no count for the page.
PDFDocumentPresenter::PDFDocumentPresenter(const Paginator& paginator, WhileFilling)
    : PDFPresenter(paginator)
    , m_ownFormatter(paginator.elementFormatter())
{
}

QList<PDFPrintablePagePtr> PDFDocumentPresenter::render()
{
    m_presented->pages.reserve(std::size_t(paginator().pages().size()));
    // A null page is skipped without advancing m_pageIndex, so the index counts presented pages
    // and matches the position of each entry in m_presented.
    for (const PagePtr& page : paginator().pages()) {
        if (page)
            presentPage(page);
    }
    m_presented->takenOver = m_pagesReused;
    return m_pages;
}

// Presents one page and records it for a later presentation. Both branches must leave the same
// state behind, or the pages after a reused one would come out differently from a full drawing.
// Returns the page just appended to m_pages.
PDFPrintablePagePtr PDFDocumentPresenter::presentPage(const PagePtr& page)
{
    m_pageNumber = page->pageNumber;
    PresentedPages::Entry entry;
    entry.page = page;
    // Taken before drawing, because processElements() changes the counter. A later presentation
    // compares this value with its own count on reaching the page.
    entry.dualDialogueCuesBefore = m_dualDialogueCues;
    const QMap<qint64, QString> sectionTitlesBefore = m_previousSectionHeadersForPage;
    if (const PresentedPages::Entry* earlier = earlierPrinting(page)) {
        // The same drawing as before: only what it leaves for the pages after it is needed.
        entry = *earlier;
        // The copied entry still names the page of the earlier presentation. Naming this one lets
        // the next presentation recognise it, either as the same object or through `repeats`.
        entry.page = page;
        m_dualDialogueCues = earlier->dualDialogueCuesAfter;
        // Puts back only the titles found on the page itself and merges again, so levels the page
        // does not set come from the pages now before it, not from those before it in the earlier
        // presentation.
        m_sectionHeadersForPage = earlier->ownSectionTitles;
        mergeSectionHeaders();
        m_pages.append(earlier->printed);
        ++m_pagesReused;
    } else {
        // modifyString() sets these two flags while the header and footer are made. They are
        // cleared for each drawn page so that an entry records only what that page itself shows.
        m_showsPageCount = false;
        m_showsSectionTitles = false;
        // renderPage() returns early for a page of an included PDF and does not set these titles;
        // without the reset the entry would record those of a page drawn before.
        m_ownSectionTitles.clear();
        renderPage(*page);
        entry.ownSectionTitles = m_ownSectionTitles;
        entry.printed = m_pages.isEmpty() ? nullptr : m_pages.constLast();
        entry.dualDialogueCuesAfter = m_dualDialogueCues;
        if (m_showsPageCount) {
            m_showedPageCount = true;
            // The count is recorded only once it is known; during filling the text was made with 0
            // in its place.
            if (!m_ownFormatter)
                entry.pageCount = paginator().pages().size();
        }
        // Only a page that shows section titles depends on those carried into it. Leaving the
        // field unset for other pages lets them be reused even when a title further up has
        // changed.
        if (m_showsSectionTitles)
            entry.sectionTitlesBefore = sectionTitlesBefore;
    }
    m_presented->pages.push_back(std::move(entry));
    ++m_pageIndex;
    // The titles now in force become the starting point for the next page, and the page's own map
    // is emptied so that processAdditionalFeatures() can tell which titles are new there.
    m_previousSectionHeadersForPage = m_sectionHeadersForPage;
    m_sectionHeadersForPage.clear();
    return m_pages.isEmpty() ? nullptr : m_pages.constLast();
}

// Finds the earlier printing of this page, or null when it has to be drawn. Pages are matched by
// position, so a page that has moved to another index is drawn again. The pointer stays valid as
// long as m_earlier is held.
const PresentedPages::Entry* PDFDocumentPresenter::earlierPrinting(const PagePtr& page) const
{
    if (!m_earlier || page->pdfPage || m_pageIndex < 0 || std::size_t(m_pageIndex) >= m_earlier->pages.size())
        return nullptr;
    const PresentedPages::Entry& earlier = m_earlier->pages[std::size_t(m_pageIndex)];
    // The page must be the same object as before or one that names the earlier page in `repeats`.
    // The number is compared as well, since a header or footer may print it.
    if (!earlier.printed || !earlier.page || (earlier.page != page && earlier.page != page->repeats.lock())
        || earlier.page->pageNumber != page->pageNumber)
        return nullptr;
    // The state brought into the page must match too. Page count and titles are compared only
    // where the entry recorded them: a page that printed "%pp" as 12 is drawn again once there are
    // 13 pages, while one without it is kept.
    if (earlier.dualDialogueCuesBefore != m_dualDialogueCues
        || (earlier.pageCount && *earlier.pageCount != paginator().pages().size())
        || (earlier.sectionTitlesBefore && *earlier.sectionTitlesBefore != m_previousSectionHeadersForPage))
        return nullptr;
    return &earlier;
}

// Appends exactly one printed page to m_pages, which presentPage() relies on when it reads the
// last one. Elements come before directives, because the header and footer may show section titles
// that are collected while the elements are processed.
void PDFDocumentPresenter::renderPage(const Page& page)
{
    const auto printed = std::make_shared<PDFPrintablePage>();
    printed->pageNumber = m_pageNumber;
    // A page of an included PDF is drawn as it is: no elements, decorations or section titles.
    if (page.pdfPage) {
        printed->pdfPage = page.pdfPage;
        m_pages.append(printed);
        return;
    }

    const PageMetrics& metrics = *paginator().pageMetrics();
    m_xMargin = metrics.margins.left();
    // The top of the text area, measured upwards from the page's bottom edge. Pagination measures
    // downwards from here.
    m_y = metrics.pageSize.height() - metrics.margins.top();

    processElements(page.elements, *printed);
    // Copied before the merge, so that it holds this page's own titles without those carried in
    // from earlier pages.
    m_ownSectionTitles = m_sectionHeadersForPage;
    mergeSectionHeaders();
    handleDirectives(page.directives, *printed);
    addFootnotes(page.footnotes, *printed);
    m_pages.append(printed);
}

// Fills in the levels this page has no title for; its own titles win. With "One" at level 1 and
// "A" at level 2 carried in, a page that sets only level 1 to "Two" ends with "Two" and "A".
void PDFDocumentPresenter::mergeSectionHeaders()
{
    for (auto it = m_previousSectionHeadersForPage.cbegin(); it != m_previousSectionHeadersForPage.cend();
         ++it) {
        if (!m_sectionHeadersForPage.contains(it.key()))
            m_sectionHeadersForPage.insert(it.key(), it.value());
    }
}

// --- Decorations -------------------------------------------------------------------------------

bool PDFDocumentPresenter::deactivateDirective(const std::optional<QString>& value)
{
    // Case and surrounding whitespace do not matter, so " %NONE " switches the decoration off as
    // well. A missing value does not count as switched off.
    return value && CharacterSet::whitespaces().trimmed(value->toLower()) == u"%none";
}

// Starts from the default header and footer and lets directives replace them. A directive with an
// empty text replaces the default too, which leaves the page without that line. The watermark has
// no default and is stored as written, without placeholders being filled in.
void PDFDocumentPresenter::handleDirectives(const ElementList& directives, PDFPrintablePage& page)
{
    const PageMetrics& metrics = *paginator().pageMetrics();
    // The first body page carries no default header or footer.
    std::optional<QString> header;
    std::optional<QString> footer;
    if (m_pageIndex != 0) {
        header = metrics.defaultHeader;
        footer = metrics.defaultFooter;
    }
    std::optional<QString> watermark;

    // Directives of earlier pages come first, so the latest of each keyword wins.
    for (const ElementPtr& directive : directives) {
        if (!directive)
            continue;
        if (directive->keyword == u"header")
            header = directive->value;
        else if (directive->keyword == u"footer")
            footer = directive->value;
        else if (directive->keyword == u"watermark")
            watermark = directive->value;
    }

    // An empty text draws nothing, so it gets no item.
    if (header && !header->isEmpty() && !deactivateDirective(header))
        addHeader(*header, m_pageIndex, page);
    if (footer && !footer->isEmpty() && !deactivateDirective(footer))
        addFooter(*footer, m_pageIndex, page);
    if (watermark && !watermark->isEmpty() && !deactivateDirective(watermark))
        page.watermark = *watermark;
}

void PDFDocumentPresenter::addHeader(const QString& string, int pageIndex, PDFPrintablePage& page)
{
    addHeaderOrFooter(string, pageIndex, page, true);
}

void PDFDocumentPresenter::addFooter(const QString& string, int pageIndex, PDFPrintablePage& page)
{
    addHeaderOrFooter(string, pageIndex, page, false);
}

void PDFDocumentPresenter::addHeaderOrFooter(
    const QString& string, int pageIndex, PDFPrintablePage& page, bool header)
{
    const std::shared_ptr<PageMetrics>& metricsPointer = paginator().pageMetrics();
    const PageMetrics& metrics = *metricsPointer;
    // Placeholders are filled in before formatting, so an inserted section title is formatted
    // together with the rest of the line.
    const QString text = modifyString(string);

    const Attributes base
        = header ? metrics.attributesForHeaders(pageIndex) : metrics.attributesForFooters(pageIndex);
    // A formatter of its own per line: nothing is shared between headers and footers.
    const ElementFormatter formatter(metricsPointer);
    AttributedString attributed = formatter.attributedString(text, base, true, metrics);
    modifyAttributedString(attributed, header ? metrics.headerStyles : metrics.footerStyles);

    const FontSpec lineFont = metrics.headerFooterFont.value_or(metrics.font);
    const qreal height = lineFont.pointSize() * metrics.lineHeightMultiple;
    const QSizeF pageSize = metrics.pageSize;
    const QMarginsF margins = metrics.margins;
    // With a page height of 792 and a top margin of 72 the header's frame starts at 792 - 54 =
    // 738. With a bottom margin of 72 and a line height of 12 the footer's starts at (72 + 12) *
    // 0.5 = 42.
    const qreal y
        = header ? pageSize.height() - 0.75 * margins.top() : std::round((margins.bottom() + height) * 0.5);
    const QRectF frame(margins.left(), y, pageSize.width() - margins.left() - margins.right(), height);

    appendText(page, frame, attributed);
    addAnnotations(page, attributed, frame, 10);
}

QString PDFDocumentPresenter::modifyString(const QString& string) const
{
    // The page count first, so that "%pp" is never read as "%p" followed by "p".
    if (string.contains(QStringLiteral("%pp"), Qt::CaseInsensitive))
        m_showsPageCount = true;
    // While the pages are being filled their count is not known yet; such a page is presented
    // again once it is.
    const qsizetype pageCount = m_ownFormatter ? 0 : paginator().pages().size();
    // On page 3 of 12, "%p of %pp" first becomes "%p of 12" and then "3 of 12".
    QString text = stringByReplacingOccurrencesOfRegex(
        string, QStringLiteral("%[pP][pP]"), QString::number(pageCount));
    text = stringByReplacingOccurrencesOfRegex(text, QStringLiteral("%[Pp]"), m_pageNumber);
    // Titles go in after the page numbers, so a title that itself contains "%p" is printed as it
    // is. The flag makes presentPage() record the titles this page depended on.
    if (text.contains(QStringLiteral("%#"))) {
        m_showsSectionTitles = true;
        text = sectionHeaderReplacedString(text);
    }
    return text;
}

QString PDFDocumentPresenter::sectionHeaderReplacedString(const QString& string) const
{
    // Longest placeholder first; a shorter one still matches the head of a longer one whose
    // level has no title.
    QString text = string;
    for (qint64 level = 6; level >= 1; --level) {
        const auto found = m_sectionHeadersForPage.constFind(level);
        // A level without a title leaves its placeholder alone. If only level 1 has one, "One",
        // then "%##" ends as "One#"; with no titles at all it stays "%##".
        if (found == m_sectionHeadersForPage.constEnd())
            continue;
        const QString placeholder = QLatin1Char('%') + QString(qsizetype(level), QLatin1Char('#'));
        text.replace(placeholder, *found);
    }
    return text;
}

void PDFDocumentPresenter::modifyAttributedString(AttributedString& attributedString, Styles styles) const
{
    // Measured once for all the steps. Uppercasing runs last, so the range still fits the text at
    // each step even if a change of case alters the length.
    const Range whole(0, attributedString.length());
    if (styles.contains(Styles::Bold) && !attributedString.isEmpty())
        attributedString.applyFontTraits(FontSpec::Bold, whole);
    if (styles.contains(Styles::Italic) && !attributedString.isEmpty())
        attributedString.applyFontTraits(FontSpec::Italic, whole);
    if (styles.contains(Styles::AllCaps))
        AttributedStringHelpers::uppercaseCharactersInRange(attributedString, whole);
}

// --- Elements ----------------------------------------------------------------------------------

void PDFDocumentPresenter::processElements(const QList<PaginatedElementPtr>& elements, PDFPrintablePage& page)
{
    // A highlight runs from a character cue over its speech, to the next cue or paragraph break
    // and never beyond the page.
    std::optional<QColor> highlightColor;
    for (const PaginatedElementPtr& paginatedElement : elements) {
        if (!paginatedElement || !paginatedElement->element)
            continue;
        const Element& element = *paginatedElement->element;
        const QRectF laidOut = paginatedElement->frame;
        // Frames from pagination are relative to the left margin; an end note starts at the page's
        // left edge instead.
        const qreal x = element.type == ElementType::endNote ? 0 : laidOut.x() + m_xMargin;
        // Turns the distance from the top of the text area into a bottom edge measured upwards:
        // with m_y at 720, an element 24 down and 12 high gets y = 720 - 24 - 12 = 684.
        const QRectF frame(x, m_y - laidOut.y() - laidOut.height(), laidOut.width(), laidOut.height());

        // Cleared before the fill is added, so the break itself is not highlighted.
        if (element.type == ElementType::paragraphBreak)
            highlightColor.reset();
        // Both cues of a dual dialogue are dual cues: the second of a pair starts the right
        // column, which lasts to the end of its speech.
        if (element.type == ElementType::dualDialogueCharacterCue)
            ++m_dualDialogueCues;
        else if (!element.isTypeOf({ ElementType::dialogue, ElementType::parenthetical, ElementType::lyric,
                     ElementType::paragraphBreak, ElementType::lineBreak }))
            m_dualDialogueCues = 0;
        // The count runs 1 for the left column, 2 for the right, 3 for the left of the next pair.
        // Speech and breaks leave it as it is, anything else sets it to 0. It is a member rather
        // than a local so that a speech continued on the next page stays in its column.
        const bool rightColumn = m_dualDialogueCues > 0 && m_dualDialogueCues % 2 == 0;
        // A cue for a character without a highlight yields no colour, which also ends the
        // highlight of the speaker before.
        if (element.isTypeOf({ ElementType::characterCue, ElementType::dualDialogueCharacterCue }))
            highlightColor = highlightColorForElement(*paginatedElement);

        if (element.type == ElementType::termList) {
            addTermListItem(page, *paginatedElement, frame);
        } else {
            if (element.type == ElementType::tableRow)
                addTableRow(page, *paginatedElement, frame);
            // The fill is added before the text, so that the text lies on top when items are
            // painted in order.
            addHighlightColor(page, highlightColor, frame);
            appendMeasuredText(page, frame, *paginatedElement);
        }
        addAnnotations(page, paginatedElement->attributedString, frame, 0);
        processAdditionalFeatures(*paginatedElement, frame, page, rightColumn);
    }
}

// Places notes with the same conversion as body elements, but adds no highlight, scene number or
// paragraph number. It changes no state that is carried to the next page.
void PDFDocumentPresenter::addFootnotes(
    const QList<PaginatedElementPtr>& footnotes, PDFPrintablePage& page) const
{
    for (const PaginatedElementPtr& note : footnotes) {
        if (!note || !note->element)
            continue;
        const QRectF laidOut = note->frame;
        const QRectF frame(
            laidOut.x() + m_xMargin, m_y - laidOut.y() - laidOut.height(), laidOut.width(), laidOut.height());
        appendMeasuredText(page, frame, *note);
        addAnnotations(page, note->attributedString, frame, 0);
    }
}

std::optional<QColor> PDFDocumentPresenter::highlightColorForElement(
    const PaginatedElement& paginatedElement) const
{
    // The character's name is what stands before the first "(" or "^", trimmed: "ANNA (V.O.)"
    // gives "ANNA" and "BEN ^" gives "BEN". The lookup then needs that exact spelling, including
    // case. A cue with nothing before the mark has no highlight.
    const QString& text = paginatedElement.element->text;
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'(' && text.at(end) != u'^')
        ++end;
    const QString name = CharacterSet::whitespaces().trimmed(text.left(end));
    if (name.isEmpty())
        return std::nullopt;
    const QMap<QString, QColor>& characters = paginator().charactersToHighlight();
    const auto found = characters.constFind(name);
    if (found == characters.constEnd())
        return std::nullopt;
    return *found;
}

void PDFDocumentPresenter::addHighlightColor(
    PDFPrintablePage& page, const std::optional<QColor>& color, const QRectF& frame) const
{
    if (!color)
        return;
    // The band takes only its height and vertical position from the element and spans the full
    // width between the margins, so the bands of a speech line up whatever the indents of its
    // elements.
    const PageMetrics& metrics = *paginator().pageMetrics();
    const QMarginsF margins = metrics.margins;
    page.objects.append(std::make_shared<PDFPrintableObject>(
        QRectF(margins.left(), frame.y(), metrics.pageSize.width() - margins.left() - margins.right(),
            frame.height()),
        *color));
}

void PDFDocumentPresenter::addTermListItem(
    PDFPrintablePage& page, const PaginatedElement& paginatedElement, const QRectF& frame) const
{
    const PageMetrics& metrics = *paginator().pageMetrics();
    // While pages are being filled the presenter's own formatter is used in place of the
    // paginator's.
    const ElementFormatter& formatter = m_ownFormatter ? *m_ownFormatter : paginator().elementFormatter();
    const Element& element = *paginatedElement.element;

    ParagraphStyle termStyle = formatter.defaultParagraphStyle(false);
    termStyle.setFirstLineHeadIndent(0);
    termStyle.setAlignment(Alignment::Right);
    Attributes termAttributes;
    termAttributes.setParagraphStyle(termStyle);
    termAttributes.setFont(metrics.font);
    // Footnote references print raised, as in any other text; pagination has placed their notes.
    const auto column = [&](const QString& text, const Attributes& attributes) {
        AttributedString result = formatter.attributedString(text, attributes, true, metrics);
        if (metrics.allowFootnotes)
            PageFiller::raiseFootnoteReferences(result, metrics);
        return result;
    };
    // `frame` is the term's column, set flush right. The definition gets a column of the same
    // width, flush left, 20 points further on: for a frame at x 72 and 120 wide it starts at 212.
    appendText(page, frame, column(element.term, termAttributes));

    ParagraphStyle definitionStyle = termStyle;
    definitionStyle.setAlignment(Alignment::Left);
    Attributes definitionAttributes = termAttributes;
    definitionAttributes.setParagraphStyle(definitionStyle);
    appendText(page, QRectF(frame.x() + frame.width() + 20, frame.y(), frame.width(), frame.height()),
        column(element.definition, definitionAttributes));
}

void PDFDocumentPresenter::addTableRow(
    PDFPrintablePage& page, const PaginatedElement& paginatedElement, const QRectF& frame) const
{
    // A cell's origin is an offset from the row's bottom-left corner.
    for (const PaginatedTableRowCell& cell : paginatedElement.tableRowCells) {
        // With the row at (72, 400), a cell whose frame starts at (150, 0) is printed at (222,
        // 400).
        const QRectF cellFrame = cell.frame.translated(frame.x(), frame.y());
        appendText(page, cellFrame, cell.attributedString);
        addAnnotations(page, cell.attributedString, cellFrame, 0);
    }
    // The border is a fill half a point high along the row's bottom edge. Its y is rounded to a
    // whole point, so a row at 431.6 gets its line at 432.
    page.objects.append(
        std::make_shared<PDFPrintableObject>(QRectF(frame.x(), std::round(frame.y()), frame.width(), 0.5),
            paginator().pageMetrics()->tableBorderColor));
}

// Adds what belongs beside an element, and collects section titles. The collecting has to happen
// before mergeSectionHeaders(): once carried titles are in the map, a title on this page would be
// taken for a later one of its level and ignored.
void PDFDocumentPresenter::processAdditionalFeatures(
    const PaginatedElement& paginatedElement, const QRectF& frame, PDFPrintablePage& page, bool rightColumn)
{
    const Element& element = *paginatedElement.element;
    if (element.sceneNumber)
        addSceneNumber(*element.sceneNumber, page, frame);
    if (element.type == ElementType::toc)
        addTableOfContentsPageNumbers(paginatedElement, frame, page);
    if (paginator().drawLineNumbers() && element.itemNumber)
        addParagraphNumberToPage(page, *element.itemNumber, frame, rightColumn);
    // The first title of each level on a page is the one its header and footer show.
    if (element.type == ElementType::sectionHeader && !m_sectionHeadersForPage.contains(element.level))
        m_sectionHeadersForPage.insert(element.level, element.text);
}

// Prints the number in both margins at the height of the element. With a left margin of 108 the
// left one starts at (108 + 36) * 0.5 = 72; on a page 612 wide with a right margin of 72 the right
// one starts at 540.
void PDFDocumentPresenter::addSceneNumber(
    const QString& sceneNumber, PDFPrintablePage& printablePage, const QRectF& rect) const
{
    const PageMetrics& metrics = *paginator().pageMetrics();
    ParagraphStyle style;
    style.setLineSpacing(0);
    // Equal minimum and maximum fix the line height at the font's size.
    style.setMinimumLineHeight(metrics.bodyFont.pointSize());
    style.setMaximumLineHeight(metrics.bodyFont.pointSize());
    Attributes attributes;
    attributes.setFont(metrics.bodyFont);
    attributes.setParagraphStyle(style);
    const AttributedString text(sceneNumber, attributes);

    // Left: halfway between x 36 and the left margin; right: from the right margin on.
    appendText(printablePage,
        QRectF((metrics.margins.left() + 36) * 0.5, rect.y(), rect.width(), rect.height()), text);
    appendText(printablePage,
        QRectF(metrics.pageSize.width() - metrics.margins.right(), rect.y(), rect.width(), rect.height()),
        text);
}

void PDFDocumentPresenter::addTableOfContentsPageNumbers(
    const PaginatedElement& tocElement, const QRectF& frame, PDFPrintablePage& printablePage) const
{
    const ElementPtr& header = tocElement.element->childSectionHeader;
    const AttributedString& entry = tocElement.attributedString;
    // An entry without a linked section header has no page to show, and the style is read at
    // position 0, which an empty text does not have.
    if (!header || entry.isEmpty())
        return;
    const std::optional<ParagraphStyle> entryStyle = entry.attributesAt(0).paragraphStyle();
    if (!entryStyle)
        return;

    const PageMetrics& metrics = *paginator().pageMetrics();
    // Starts from the entry's own style so that its other paragraph settings also apply to the
    // number. Only the alignment and the indents that would shift the number are replaced.
    ParagraphStyle style = *entryStyle;
    style.setAlignment(Alignment::Right);
    style.setHeadIndent(0);
    style.setFirstLineHeadIndent(0);
    Attributes attributes;
    attributes.setFont(metrics.font);
    attributes.setParagraphStyle(style);
    // The column runs from the page's left edge to the right margin, so the right-aligned number
    // ends at the margin however far the entry is indented.
    appendText(printablePage,
        QRectF(0, frame.y(), metrics.pageSize.width() - metrics.margins.right(), frame.height()),
        AttributedString(header->referencedPageNumber, attributes));
}

void PDFDocumentPresenter::addParagraphNumberToPage(
    PDFPrintablePage& printablePage, qint64 number, const QRectF& frame, bool rightColumn) const
{
    const std::shared_ptr<PageMetrics>& metricsPointer = paginator().pageMetrics();
    const PageMetrics& metrics = *metricsPointer;
    const ElementFormatter formatter(metricsPointer);
    ParagraphStyle style = formatter.defaultParagraphStyle(false);
    style.setFirstLineHeadIndent(0);
    style.setHeadIndent(0);
    style.setTailIndent(0);
    // Either way the number is aligned to the side facing the text: in the left strip it ends at x
    // 36, and in the right strip of a page 612 wide it starts at 576.
    style.setAlignment(rightColumn ? Alignment::Left : Alignment::Right);

    const FontSpec numberFont = FontSpec::firstExisting(
        { QStringLiteral("Helvetica Neue"), QStringLiteral("Ledgerline Mono"), QStringLiteral("Courier"),
            QStringLiteral("Menlo"), QStringLiteral("Monaco") },
        9);
    Attributes attributes;
    attributes.setFont(numberFont);
    attributes.setForegroundColor(colorFromHex(QStringLiteral("#ccc"), 1));
    attributes.setParagraphStyle(style);

    // A 36-point column at the page's left edge (right edge), raised so that the smaller digits
    // sit on the line of the paragraph's first line.
    const qreal x = rightColumn ? metrics.pageSize.width() - 36 : 0;
    // With a body font of 12 points the 9-point number is raised by 3.
    appendText(printablePage,
        QRectF(x, frame.y() + (metrics.font.pointSize() - numberFont.pointSize()), 36, frame.height()),
        AttributedString(QString::number(number), attributes));
}

} // namespace tw
