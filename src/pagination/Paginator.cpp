#include "pagination/Paginator.h"

#include "pagination/PDFPageCounter.h"
#include "pagination/PaginatorDelegate.h"
#include "pagination/SentenceBreaker.h"
#include "platform/CharacterSet.h"
#include "platform/Regex.h"
#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"

#include <QSet>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <limits>

using Attributes = AttributedString::Attributes;
using Alignment = ParagraphStyle::Alignment;

namespace {

ElementType kindOf(const PaginatedElement& element)
{
    return element.element ? element.element->type : ElementType::action;
}

bool isKind(const PaginatedElementPtr& element, ElementType type)
{
    return element && element->element && element->element->type == type;
}

bool isCharacterCue(const PaginatedElement& element)
{
    const ElementType kind = kindOf(element);
    return element.element
        && (kind == ElementType::characterCue || kind == ElementType::dualDialogueCharacterCue);
}

// The height an element takes in a sum: the space above it plus its measured height.
qreal heightOf(const PaginatedElement& element)
{
    return element.frame.y() + element.frame.height();
}

Paginator::Group slice(const Paginator::Group& group, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, group.size());
    to = std::clamp<qsizetype>(to, from, group.size());
    return group.mid(from, to - from);
}

void setParagraphStyleOverWhole(AttributedString& text, const ParagraphStyle& style)
{
    if (text.isEmpty())
        return;
    Attributes attributes;
    attributes.setParagraphStyle(style);
    text.addAttributes(attributes, Range(0, text.length()));
}

// Locale-independent full upper-casing (a sharp s becomes "SS").
QString uppercased(const QString& text)
{
    icu::UnicodeString buffer(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    buffer.toUpper(icu::Locale::getRoot());
    return QString(reinterpret_cast<const QChar*>(buffer.getBuffer()), buffer.length());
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

// The words of a "toc" value, cut at blanks and tabs.
QStringList blankSeparatedWords(const QString& text)
{
    static const CharacterSet blanks = CharacterSet::whitespaces();
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (blanks.contains(c)) {
            words.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    words.append(word);
    return words;
}

} // namespace

// --- Set-up and page closing --------------------------------------------------------------------

Paginator::Paginator(std::shared_ptr<ParsedDocument> document)
    : m_parsedDocument(document ? std::move(document) : std::make_shared<ParsedDocument>())
    , m_progress(Progress::create(2))
    , m_pageMetrics(std::make_shared<PageMetrics>())
    , m_elementFormatter(std::make_shared<PageMetrics>())
    , m_currentPage(Page::create(0))
    , m_paginationProgress(Progress::create())
    , m_groupingProgress(Progress::create())
{
    if (m_parsedDocument->type == ParsedDocumentType::fountain)
        m_titlePage = m_parsedDocument->titlePage;
    m_compressBlankLines = UserDefaults::standard().boolForKey(QStringLiteral("CompressBlankLines"));
}

Paginator::~Paginator() = default;

void Paginator::setPageMetrics(std::shared_ptr<PageMetrics> pageMetrics)
{
    m_pageMetrics = pageMetrics ? std::move(pageMetrics) : std::make_shared<PageMetrics>();
    m_elementFormatter = ElementFormatter(m_pageMetrics);
    m_elementFormatter.errorMessage = QString();
    m_elementFormatter.allowContinuedParsingOnError = true;
    m_blankWidth.reset();
}

qreal Paginator::textBlockHeight() const
{
    return m_pageMetrics->pageSize.height() - m_pageMetrics->margins.top() - m_pageMetrics->margins.bottom();
}

std::optional<qint64> Paginator::startLocationOfPage(const Page& page)
{
    if (page.elements.isEmpty())
        return std::nullopt;
    const PaginatedElementPtr& first = page.elements.first();
    // A repeated cue stands for a speech that began on the page before; the page begins with
    // the speech's continued text.
    if (first && first->continuous && isCharacterCue(*first) && page.elements.size() > 1) {
        const PaginatedElementPtr& next = page.elements.at(1);
        if (next && next->element)
            return next->element->range.location;
    }
    return first && first->element ? first->element->range.location : 0;
}

void Paginator::closeCurrentPage()
{
    if (const std::optional<qint64> location = startLocationOfPage(*m_currentPage))
        m_locationsOfPageBreaks.append(*location);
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

// --- The run ----------------------------------------------------------------------------------

void Paginator::paginate()
{
    m_elementFormatter.setAssets(m_assets);
    groupElements(m_parsedDocument->elements);
    m_currentPage = Page::create(textBlockHeight());

    const qsizetype groupCount = m_groups.size();
    const qsizetype interval = std::max<qsizetype>(1, qsizetype(std::ceil(double(groupCount) / 20.0)));

    mergeCodeBlocksIntoPreviousLines();
    m_paginationProgress->setTotalUnitCount(groupCount);
    m_progress->addChild(m_paginationProgress, 1);

    bool afterContent = false;
    qsizetype counter = 0;
    qint64 placed = 0;
    for (const Group& group : std::as_const(m_groups)) {
        if (m_skipPagination) {
            addToCurrentPage(group);
            m_paginationProgress->setCompletedUnitCount(++placed);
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
            if (first.type == ElementType::pageBreak) {
                closeCurrentPage();
                afterContent = false;
            } else if (first.type == ElementType::pdf) {
                paginateImportedPDF(*group.first());
                afterContent = false;
            } else if (first.type == ElementType::directive && first.keyword == u"toc") {
                addTableOfContentsToPage(first);
            } else {
                if (first.type == ElementType::sectionHeader && first.level == 1 && afterContent
                    && m_pageMetrics->breakBeforeSectionHeaders && !m_currentPage->elements.isEmpty())
                    closeCurrentPage();
                const qreal height = groupHeight(group);
                if (m_currentPage->spaceLeftOnPage - height + m_pageMetrics->cheatPageBreakByAmount > 0)
                    addToCurrentPage(group);
                else if (first.type == ElementType::transition)
                    addToCurrentPage(group);
                else
                    handlePageBreak(group);
                afterContent = true;
            }
        }
        m_paginationProgress->setCompletedUnitCount(++placed);
    }

    closeCurrentPage();
    determinePageBreakLocations();
    determineSectionHeaderPageIndexes();

    const std::shared_ptr<PaginatorPresenters> presenters
        = m_presenters ? m_presenters : PaginatorPresenters::installed();
    if (!m_titlePage.isEmpty())
        m_printedPages += presenters->printedTitlePages(*this);
    m_printedPages += presenters->printedBodyPages(*this);

    if (const std::shared_ptr<PaginatorDelegate> delegate = m_delegate.lock())
        delegate->paginationDidFinish(*this);

    m_parsedDocument = std::make_shared<ParsedDocument>();
    m_measuredTexts.clear();
    m_progress->setCompletedUnitCount(m_progress->totalUnitCount());
}

// --- Grouping -----------------------------------------------------------------------------------

void Paginator::groupElements(const ElementList& input)
{
    m_groupingProgress = Progress::create(input.size());
    m_progress->addChild(m_groupingProgress, 1);

    const ElementList elements
        = m_pageMetrics->keepParentheticalsWithDialogueLines ? mergeParentheticalsForMultiCam(input) : input;

    qint64 lastSectionLevel = 0;
    qint64 counted = 0;
    for (const ElementPtr& element : elements) {
        m_groupingProgress->setCompletedUnitCount(++counted);
        if (!element)
            continue;
        const ElementType kind = element->type;

        if (m_compressBlankLines && kind == ElementType::paragraphBreak
            && m_previousElementType == ElementType::paragraphBreak)
            continue;
        if (m_previousElementType == ElementType::pageBreak && kind == ElementType::paragraphBreak) {
            m_previousElementType = ElementType::paragraphBreak;
            continue;
        }
        if ((kind == ElementType::directive && element->keyword == u"toc") || kind == ElementType::pdf) {
            groupElementByItself(element);
            continue;
        }

        if (kind == ElementType::sectionHeader) {
            if (element->level < lastSectionLevel)
                closeCurrentGroup();
            lastSectionLevel = element->level;
        }
        if (kind == ElementType::paragraphBreak && m_dualDialogueCount == 0) {
            groupNonDualDialogueParagraphBreak(element);
            if (m_previousElementType == ElementType::paragraphBreak)
                closeCurrentGroup();
            m_previousElementType = element->type;
            continue;
        }
        if (kind == ElementType::lineBreak && m_swallowNextLineBreak)
            continue;
        if (!shouldPrintElement(*element)) {
            if (m_previousElementType == ElementType::paragraphBreak)
                m_swallowNextParagraphBreak = true;
            m_previousElementType = ElementType::paragraphBreak;
            continue;
        }

        m_swallowNextParagraphBreak = false;
        m_swallowNextLineBreak = false;
        m_previousElementType = kind;

        if (kind == ElementType::pageBreak) {
            m_swallowNextParagraphBreak = true;
            groupElementByItself(element);
            lastSectionLevel = 0;
            continue;
        }
        if (kind == ElementType::note) {
            if (m_dualDialogueCount == 2)
                addDualDialogueElementToCurrentGroup(element, false);
            else if (m_dualDialogueCount == 1)
                addDualDialogueElementToCurrentGroup(element, true);
            else
                addElementToCurrentGroup(element);
            m_swallowNextParagraphBreak = true;
            m_previousElementType = ElementType::paragraphBreak;
            continue;
        }

        closeCurrentGroupIfNewDualDialogue(*element);
        if (kind == ElementType::dualDialogueCharacterCue && m_dualDialogueCount <= 1) {
            ++m_dualDialogueCount;
            m_keepElementWithNext = true;
        }
        if (shouldCloseCurrentGroup(*element))
            closeCurrentGroup();
        if (m_dualDialogueCount == 2)
            addDualDialogueElementToCurrentGroup(element, false);
        else if (m_dualDialogueCount == 1)
            addDualDialogueElementToCurrentGroup(element, true);
        else
            addElementToCurrentGroup(element);
        m_openDialogueBlock = isOpenDialogueBlock(*element);
        m_keepElementWithNext = shouldKeepElementWithNext(*element);
    }
    closeCurrentGroup();
    // Merged parentheticals leave fewer elements than were counted in.
    m_groupingProgress->setCompletedUnitCount(m_groupingProgress->totalUnitCount());
}

bool Paginator::shouldPrintElement(const Element& element) const
{
    if (m_pageMetrics->name == u"Raw")
        return true;
    if (element.type == ElementType::sectionHeader)
        return m_pageMetrics->printSectionHeaders;
    if (element.type == ElementType::synopsis && !m_includeSynopses)
        return m_pageMetrics->printSynopsis;
    if (m_skipPagination)
        return element.type != ElementType::pageBreak;
    return true;
}

void Paginator::closeCurrentGroup()
{
    if (m_currentGroup.isEmpty())
        return;
    m_groups.append(m_currentGroup);
    m_currentGroup.clear();
}

void Paginator::addElementToCurrentGroup(const ElementPtr& element)
{
    if (!shouldPrintElement(*element))
        return;
    m_currentGroup.append(configurePaginatedElement(element));
}

void Paginator::groupElementByItself(const ElementPtr& element)
{
    closeCurrentGroup();
    addElementToCurrentGroup(element);
    closeCurrentGroup();
}

void Paginator::groupNonDualDialogueParagraphBreak(const ElementPtr& element)
{
    if (m_previousElementType == ElementType::paragraphBreak && !m_pageMetrics->printParagraphBreaks
        && !m_swallowNextParagraphBreak) {
        element->type = ElementType::lineBreak;
        m_previousElementType = ElementType::lineBreak;
        addElementToCurrentGroup(element);
        return;
    }
    if (!(m_previousElementType == ElementType::paragraphBreak && m_swallowNextParagraphBreak))
        addElementToCurrentGroup(element);
    if (m_openDialogueBlock) {
        m_openDialogueBlock = false;
        m_keepElementWithNext = false;
    }
    m_swallowNextParagraphBreak = false;
}

qreal Paginator::blankWidth()
{
    if (!m_blankWidth) {
        Attributes attributes;
        attributes.setFont(m_pageMetrics->font);
        m_blankWidth
            = TextMeasurer::boundingSize(AttributedString(QStringLiteral(" "), attributes), 999).width();
    }
    return *m_blankWidth;
}

void Paginator::addDualDialogueElementToCurrentGroup(const ElementPtr& element, bool firstBlock)
{
    const PaginatedElementPtr paginated = PaginatedElement::create(element, QRectF());
    const qreal blank = blankWidth();
    qreal offset = 175;
    if (firstBlock) {
        const bool cue
            = element->isTypeOf({ ElementType::characterCue, ElementType::dualDialogueCharacterCue });
        offset = cue ? -70 - 2 * blank : blank - 70;
    }
    paginated->frame = QRectF(offset + m_pageMetrics->leftMarginForElementType(element->type, 0), 0,
        m_pageMetrics->widthForElementType(element->type, 0) / 1.2, 0);
    paginated->attributedString = m_elementFormatter.defaultAttributedString(*element, false);
    m_currentGroup.append(paginated);
}

void Paginator::closeCurrentGroupIfNewDualDialogue(const Element& element)
{
    if (element.type == ElementType::dualDialogueCharacterCue && m_dualDialogueCount == 0
        && !m_currentGroup.isEmpty())
        closeCurrentGroup();
}

bool Paginator::shouldCloseCurrentGroup(const Element& element)
{
    switch (m_dualDialogueCount) {
    case 0:
        if (!m_keepElementWithNext)
            return true;
        return element.isTypeOf({ ElementType::characterCue, ElementType::paragraphBreak })
            && m_openDialogueBlock;
    case 1:
        return false;
    default:
        if (element.type == ElementType::paragraphBreak) {
            m_dualDialogueCount = 0;
            return true;
        }
        return false;
    }
}

bool Paginator::isOpenDialogueBlock(const Element& element)
{
    return element.isTypeOf({ ElementType::characterCue, ElementType::dualDialogueCharacterCue,
        ElementType::dialogue, ElementType::parenthetical, ElementType::lyric });
}

bool Paginator::shouldKeepElementWithNext(const Element& element)
{
    return element.isTypeOf({ ElementType::sceneHeader, ElementType::characterCue, ElementType::dialogue,
        ElementType::parenthetical, ElementType::lyric, ElementType::dualDialogueCharacterCue,
        ElementType::sectionHeader, ElementType::lineBreak });
}

ElementList Paginator::mergeParentheticalsForMultiCam(const ElementList& elements) const
{
    if (elements.isEmpty())
        return {};
    ElementList result { elements.first() };
    ElementPtr remembered = elements.first();
    for (qsizetype index = 1; index < elements.size(); ++index) {
        const ElementPtr& current = elements.at(index);
        if (!current || !remembered) {
            result.append(current);
            remembered = current;
            continue;
        }
        if (current->type == ElementType::parenthetical) {
            result.append(current);
            remembered = current;
        } else if (mergeCurrentElementIntoPrevious(*current, *remembered)) {
            // Folded into the remembered parenthetical, which stays remembered.
        } else {
            result.append(current);
            if (!(current->type == ElementType::lineBreak && index >= 2))
                remembered = current;
        }
    }
    return result;
}

bool Paginator::mergeCurrentElementIntoPrevious(Element& current, Element& previous)
{
    if (!current.isTypeOf({ ElementType::dialogue, ElementType::lyric })
        || previous.type != ElementType::parenthetical)
        return false;
    previous.type = current.type;
    previous.text = uppercased(previous.text) + u' ' + current.text;
    previous.range = Range(previous.range.location, current.range.end() - previous.range.location);
    previous.attributedString = std::make_shared<AttributedString>(previous.text);
    return true;
}

// --- Element set-up -----------------------------------------------------------------------------

PaginatedElementPtr Paginator::configurePaginatedElement(const ElementPtr& element)
{
    const PaginatedElementPtr paginated = PaginatedElement::create(element, QRectF());
    const qint64 level = element->type == ElementType::blockquote ? element->level : 0;
    paginated->frame = QRectF(m_pageMetrics->leftMarginForElementType(element->type, level), 0,
        m_pageMetrics->widthForElementType(element->type, level), 0);
    paginated->attributedString = attributedStringForElement(*element);
    return paginated;
}

AttributedString Paginator::attributedStringForElement(Element& element) const
{
    const ElementFormatter& formatter = m_elementFormatter;
    const auto aligned = [&](Alignment alignment) {
        AttributedString text = formatter.defaultAttributedString(element, false);
        ParagraphStyle style = formatter.defaultParagraphStyle(false);
        style.setAlignment(alignment);
        setParagraphStyleOverWhole(text, style);
        return text;
    };

    switch (element.type) {
    case ElementType::action: {
        AttributedString text = formatter.defaultAttributedString(element, false);
        formatter.applyStyles(m_pageMetrics->actionStyles, text);
        return text;
    }
    case ElementType::sceneHeader:
        return formatter.attributedStringForSceneHeader(element);
    case ElementType::transition:
    case ElementType::forcedRight:
        return aligned(Alignment::Right);
    case ElementType::centered:
        return aligned(Alignment::Center);
    case ElementType::sectionHeader:
        return formatter.attributedStringForSectionHeader(element);
    case ElementType::synopsis:
        return formatter.attributedStringForSynopsis(element);
    case ElementType::lyric:
        return formatter.attributedStringForLyric(element);
    case ElementType::dialogue:
        return formatter.attributedStringForDialogue(element);
    case ElementType::parenthetical: {
        AttributedString text = formatter.defaultAttributedString(element, false);
        setParagraphStyleOverWhole(text, formatter.paragraphStyleForParenthetical(element));
        formatter.applyStyles(m_pageMetrics->parentheticalStyles, text);
        return text;
    }
    case ElementType::blockquote:
        return formatter.attributedStringForBlockquote(element);
    case ElementType::orderedListItem:
    case ElementType::unorderedListItem:
        return formatter.attributedStringForList(element);
    case ElementType::horizontalRule: {
        AttributedString text = formatter.defaultAttributedString(element, false);
        setParagraphStyleOverWhole(text, formatter.paragraphStyleForHorizontalRule(element));
        return text;
    }
    case ElementType::inlineImage:
        return formatter.attributedStringForInlineImage(element);
    case ElementType::codeBlock:
        return formatter.attributedStringForCodeBlock(element);
    case ElementType::termList: {
        AttributedString text = formatter.defaultAttributedString(element, false);
        ParagraphStyle style = formatter.defaultParagraphStyle(false);
        style.setFirstLineHeadIndent(0);
        style.setAlignment(Alignment::Left);
        setParagraphStyleOverWhole(text, style);
        return text;
    }
    case ElementType::toc: {
        AttributedString text = formatter.defaultAttributedString(element, false);
        ParagraphStyle style = formatter.defaultParagraphStyle(false);
        style.setFirstLineHeadIndent(0);
        setParagraphStyleOverWhole(text, style);
        return text;
    }
    default:
        return formatter.defaultAttributedString(element, false);
    }
}

// --- Heights ------------------------------------------------------------------------------------

const QList<TextMeasurer::Line>& Paginator::textLines(const AttributedString& text, qreal width)
{
    QList<MeasuredText>& measured = m_measuredTexts[text.string()];
    for (const MeasuredText& entry : std::as_const(measured)) {
        if (entry.width == width && entry.text == text)
            return entry.lines;
    }
    measured.append(MeasuredText { text, width, TextMeasurer::lines(text, width) });
    return measured.last().lines;
}

qreal Paginator::textHeight(const AttributedString& text, qreal width)
{
    // The bounding height is the bottom of the last line (nothing for no text).
    if (text.isEmpty())
        return 0;
    const QList<TextMeasurer::Line>& lines = textLines(text, width);
    return lines.isEmpty() ? 0 : lines.last().rect.bottom();
}

QList<qreal> Paginator::leadingPartHeights(
    const AttributedString& text, qreal width, const QList<qsizetype>& ends)
{
    // One layout answers for every part when each line's height is fixed by its paragraph
    // style and paragraphs add no space around them: the lines of a leading part then break as
    // the whole text's do, and the part is as high as the whole text down to the line holding
    // its last character. A part that ends with a paragraph separator gets an empty line of its
    // own and is measured alone.
    bool uniform = !text.string().contains(QChar(0xFFFC));
    for (const AttributedString::Run& run : text.runs()) {
        const std::optional<ParagraphStyle> style = run.attributes.paragraphStyle();
        const bool fixed = style && style->minimumLineHeight() > 0
            && style->minimumLineHeight() == style->maximumLineHeight() && style->paragraphSpacing() == 0
            && style->paragraphSpacingBefore() == 0;
        if (!fixed) {
            uniform = false;
            break;
        }
    }
    QList<qreal> heights;
    heights.reserve(ends.size());
    if (!uniform) {
        for (const qsizetype end : ends)
            heights.append(text.attributedSubstring(Range(0, end)).boundingHeight(width));
        return heights;
    }
    const QList<TextMeasurer::Line> lines = textLines(text, width);
    qsizetype line = 0;
    for (const qsizetype end : ends) {
        if (end <= 0) {
            heights.append(0);
            continue;
        }
        const QChar last = text.string().at(end - 1);
        if (last == u'\n' || last == u'\r' || last == QChar(0x0085) || last == QChar(0x2029)) {
            heights.append(text.attributedSubstring(Range(0, end)).boundingHeight(width));
            continue;
        }
        while (line + 1 < lines.size() && lines.at(line + 1).range.location < end)
            ++line;
        heights.append(lines.isEmpty() ? 0 : lines.at(line).rect.bottom());
    }
    return heights;
}

qreal Paginator::heightWithProportionalFont(PaginatedElement& element, qreal maxWidth)
{
    if (element.attributedString.length() < 1)
        return 0;
    if (kindOf(element) == ElementType::inlineImage)
        return element.element->imageSize.height();
    if (kindOf(element) == ElementType::termList)
        return heightForTermList(element);
    return textHeight(element.attributedString, maxWidth);
}

qreal Paginator::elementHeight(PaginatedElement& element, qreal addPadding)
{
    const ElementType kind = kindOf(element);
    if (kind == ElementType::tableRow)
        return elementHeightForTableRow(element);

    const qreal height = heightWithProportionalFont(element, element.frame.width());
    element.frame.setHeight(height + addPadding);
    if (!m_currentPage->elements.isEmpty() && kind == ElementType::sceneHeader
        && m_pageMetrics->doubleSpaceSceneHeaders)
        element.frame.moveTop(element.frame.y() + m_pageMetrics->font.pointSize());
    if (kind == ElementType::inlineImage && element.element) {
        const qreal maximum = m_pageMetrics->widthForElementType(ElementType::inlineImage, 0);
        const qreal imageWidth = element.element->imageSize.width();
        if (imageWidth > maximum) {
            element.frame.setWidth(maximum);
            element.frame.setHeight(height * (maximum / imageWidth) + addPadding);
        } else {
            element.frame.setWidth(imageWidth);
            element.frame.moveLeft((maximum - imageWidth) * 0.5);
        }
    }
    return heightOf(element);
}

qreal Paginator::heightForTermList(PaginatedElement& element)
{
    const qreal width = m_pageMetrics->widthForElementType(kindOf(element), 0);
    const auto formatted = [&](const QString& text, Alignment alignment) {
        const Element part(ElementType::termList, text, Range(0, 0));
        AttributedString result = m_elementFormatter.defaultAttributedString(part, false);
        ParagraphStyle style = m_elementFormatter.defaultParagraphStyle(false);
        style.setFirstLineHeadIndent(0);
        style.setAlignment(alignment);
        setParagraphStyleOverWhole(result, style);
        return result;
    };
    element.termAttributedString = formatted(element.element->term, Alignment::Right);
    element.definitionAttributedString = formatted(element.element->definition, Alignment::Left);
    return std::max(textHeight(element.termAttributedString, width),
        textHeight(element.definitionAttributedString, width));
}

qreal Paginator::elementHeightForTableRow(PaginatedElement& element)
{
    const Element& row = *element.element;
    const qsizetype count = row.rowValues.size();
    const qreal tableWidth = m_pageMetrics->widthForElementType(ElementType::tableRow, 0);
    const qreal cellWidth = count > 0 ? tableWidth / qreal(count) : tableWidth;
    const qreal padding = m_pageMetrics->tableCellPadding;
    const qreal textWidth = cellWidth - padding;

    QList<AttributedString> cells;
    cells.reserve(count);
    qreal rowHeight = 0;
    for (const QString& value : row.rowValues) {
        AttributedString cell = m_elementFormatter.attributedStringForTableRowString(value, row.isHeaderRow);
        rowHeight = std::max(rowHeight, textHeight(cell, textWidth) + 2 * padding);
        cells.append(std::move(cell));
    }
    // Measuring again lays the cells out afresh.
    element.tableRowCells.clear();
    for (qsizetype index = 0; index < cells.size(); ++index) {
        element.tableRowCells.append(PaginatedTableRowCell {
            QRectF(qreal(index) * cellWidth + padding, -padding, textWidth, rowHeight), cells.at(index) });
    }
    element.attributedString = AttributedString();
    element.frame.setHeight(rowHeight);
    return rowHeight;
}

Padding Paginator::paddingForSectionHeader(const PaginatedElement& element) const
{
    return m_pageMetrics->sectionHeaderPadding.value(element.element->level, Padding {});
}

qreal Paginator::groupHeight(const Group& group)
{
    const qreal fontSize = m_pageMetrics->font.pointSize();
    qreal total = 0;
    for (const PaginatedElementPtr& element : group) {
        if (!element || !element->element)
            continue;
        switch (element->element->type) {
        case ElementType::directive:
            break;
        case ElementType::sectionHeader: {
            const Padding padding = paddingForSectionHeader(*element);
            const qreal top = fontSize * padding.top;
            const qreal previous = m_previousSectionHeaderBottomPadding;
            element->frame.moveTop(element->frame.y() + (previous <= top ? top - previous : top));
            total += elementHeight(*element, fontSize * padding.bottom);
            break;
        }
        case ElementType::toc:
            total += elementHeight(*element, fontSize);
            break;
        default: {
            const qreal height = elementHeight(*element, 0);
            total += height;
            m_previousSectionHeaderBottomPadding
                = element->element->isTypeOf({ ElementType::paragraphBreak, ElementType::lineBreak }) ? height
                                                                                                      : 0;
            break;
        }
        }
    }
    return total;
}

Paginator::GroupFit Paginator::heightOfGroupBeforePageBreak(const Group& group, qreal remainingHeight)
{
    if (group.isEmpty())
        return {};
    qreal total = heightOf(*group.first());
    if (!(remainingHeight >= total))
        return {};
    for (qsizetype index = 1; index < group.size(); ++index) {
        const qreal height = heightOf(*group.at(index));
        if (remainingHeight >= total + height)
            total += height;
        else
            return GroupFit { total, index };
    }
    return GroupFit { total, group.size() };
}

bool Paginator::groupContainsDialogue(const Group& group)
{
    return std::any_of(group.cbegin(), group.cend(),
        [](const PaginatedElementPtr& element) { return element && isCharacterCue(*element); });
}

bool Paginator::groupContainsDualDialogue(const Group& group)
{
    return std::any_of(group.cbegin(), group.cend(), [](const PaginatedElementPtr& element) {
        return isKind(element, ElementType::dualDialogueCharacterCue);
    });
}

PaginatedElementPtr Paginator::firstCharacterCueInGroup(const Group& group)
{
    for (const PaginatedElementPtr& element : group) {
        if (element && isCharacterCue(*element))
            return element;
    }
    return nullptr;
}

// --- Page filling -------------------------------------------------------------------------------

void Paginator::addToCurrentPage(const Group& group)
{
    if (group.isEmpty())
        return;
    if (isKind(group.first(), ElementType::sceneHeader) && m_currentPage->elements.isEmpty())
        group.first()->frame.moveTop(0);

    qreal bottom = 0;
    bool dual = false;
    qreal dualTop = 0;
    bool afterDirective = false;
    for (const PaginatedElementPtr& element : group) {
        if (!element || !element->element)
            continue;
        const ElementType kind = element->element->type;
        if (kind == ElementType::directive) {
            addDirectiveToCurrentPage(element->element);
            afterDirective = true;
            continue;
        }
        if (kind == ElementType::paragraphBreak && (!m_pageMetrics->printParagraphBreaks || afterDirective))
            continue;

        if (kind == ElementType::dualDialogueCharacterCue) {
            if (!dual) {
                dualTop = m_y + element->frame.y();
                dual = true;
            } else {
                m_y = dualTop;
            }
        }
        element->frame.moveTop(m_y + element->frame.y());
        m_y = element->frame.y() + element->frame.height();
        bottom = std::max(bottom, m_y);
        m_currentPage->elements.append(element);
        m_currentPage->spaceLeftOnPage
            = m_currentPage->maxHeight - (element->frame.y() + element->frame.height());
        processFootnotesInAttributedString(element->attributedString);
        afterDirective = false;
    }
    if (dual)
        m_y = bottom;
}

void Paginator::addDirectiveToCurrentPage(const ElementPtr& directive)
{
    m_currentPage->directives.append(directive);
    if (directive->keyword == u"header" || directive->keyword == u"footer"
        || directive->keyword == u"watermark")
        m_globalDirectives.append(directive);
}

void Paginator::processFootnotesInAttributedString(AttributedString& text)
{
    if (!m_pageMetrics->allowFootnotes)
        return;
    static const Regex reference(QStringLiteral("\\[\\^([^\\]\\n]+)\\]"));
    QList<Regex::Match> matches = reference.matches(text.string());
    if (matches.isEmpty())
        return;
    const FontSpec& font = m_pageMetrics->font;
    const FontSpec small = font.withPointSize(font.pointSize() * 0.8);
    const qreal baselineOffset = std::round(font.pointSize() - small.pointSize()) + 1;
    std::reverse(matches.begin(), matches.end());
    for (const Regex::Match& match : std::as_const(matches)) {
        const QString tag = match.captured(text.string(), 1);
        Attributes attributes;
        attributes.setFont(small);
        attributes.setValue(BaselineOffsetAttribute, baselineOffset);
        text.replaceCharacters(match.range(), AttributedString(tag, attributes));
        addFootnoteToPageForTag(tag);
    }
}

void Paginator::addFootnoteToPageForTag(const QString& tag)
{
    const std::optional<QHash<QString, QString>>& footnotes = m_parsedDocument->footnotes;
    if (!footnotes || footnotes->isEmpty() || !footnotes->contains(tag))
        return;
    const ElementPtr note = Element::create(
        ElementType::action, tag + QStringLiteral(". ") + footnotes->value(tag), Range(0, 0));
    const PaginatedElementPtr paginated = PaginatedElement::create(note,
        QRectF(m_pageMetrics->leftMarginForElementType(ElementType::action, 0), m_y,
            m_pageMetrics->widthForElementType(ElementType::action, 0), 0));
    paginated->attributedString = m_elementFormatter.defaultAttributedString(*note, false);
    elementHeight(*paginated, 0);
    m_y = paginated->frame.y() + paginated->frame.height();
    m_currentPage->footnotes.append(paginated);
    m_currentPage->spaceLeftOnPage = m_currentPage->maxHeight - m_y;
}

void Paginator::paginateImportedPDF(const PaginatedElement& element)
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

void Paginator::insertPDFPage(const QString& filePath, int pageIndex, Range range)
{
    if (!m_currentPage->elements.isEmpty())
        closeCurrentPage();
    const PagePtr page = Page::create(textBlockHeight());
    page->pdfPage = PDFPageReference { filePath, pageIndex };
    m_locationsOfPageBreaks.append(range.location);
    m_pages.append(page);

    m_currentPage = Page::create(textBlockHeight());
    m_currentPage->directives = m_globalDirectives;
    m_y = 0;
}

// --- Section headers, table of contents, code blocks, page-break locations ----------------------

void Paginator::mergeCodeBlocksIntoPreviousLines()
{
    PaginatedElementPtr previous;
    QList<Group> merged;
    merged.reserve(m_groups.size());
    for (const Group& group : std::as_const(m_groups)) {
        Group newGroup;
        for (const PaginatedElementPtr& element : group) {
            const bool mergeable = element && element->element
                && element->element->isTypeOf({ ElementType::codeBlock, ElementType::action });
            if (mergeable && previous && previous->element
                && previous->element->isTypeOf({ ElementType::action, ElementType::blockquote,
                    ElementType::unorderedListItem, ElementType::orderedListItem })) {
                previous->element->text += element->element->text;
                previous->attributedString.append(element->attributedString);
                elementHeight(*previous, 0);
            } else {
                newGroup.append(element);
                previous = element;
            }
        }
        merged.append(newGroup);
    }
    m_groups = merged;
}

ElementList Paginator::sectionHeaderElements() const
{
    ElementList result;
    QSet<qint64> levels;
    bool listing = false;
    for (const Group& group : m_groups) {
        for (const PaginatedElementPtr& paginated : group) {
            if (!paginated || !paginated->element)
                continue;
            const ElementPtr& element = paginated->element;
            if (element->keyword == u"toc") {
                if (element->value && !element->value->isEmpty()) {
                    // A word selects the level of its length when it holds at least one "#".
                    for (const QString& word : blankSeparatedWords(*element->value)) {
                        if (word.contains(u'#'))
                            levels.insert(word.size());
                    }
                }
                listing = true;
            }
            if (listing && element->type == ElementType::sectionHeader
                && (levels.isEmpty() || levels.contains(element->level)))
                result.append(element);
        }
    }
    return result;
}

void Paginator::addTableOfContentsToPage(const Element& directive)
{
    for (const ElementPtr& header : sectionHeaderElements()) {
        const ElementPtr entry = std::make_shared<Element>(header);
        // The entries stand where the table stands in the text, so a page that begins inside
        // the table records the table's place.
        entry->range = Range(directive.range.location, 0);
        const PaginatedElementPtr paginated = PaginatedElement::create(entry,
            QRectF(m_pageMetrics->leftMarginForElementType(ElementType::toc, entry->level), 0,
                m_pageMetrics->widthForElementType(ElementType::toc, entry->level), 0));
        paginated->attributedString = attributedStringForElement(*entry);
        const Group group { paginated };
        const qreal height = groupHeight(group);
        if (m_currentPage->spaceLeftOnPage - height + m_pageMetrics->cheatPageBreakByAmount <= 0)
            handlePageBreak(group);
        else
            addToCurrentPage(group);
    }
}

void Paginator::determinePageBreakLocations()
{
    qint64 lastLocation = 0;
    for (const PagePtr& page : std::as_const(m_pages)) {
        PageBreakLocation location;
        location.pageNumber = page->pageNumber;
        if (const std::optional<qint64> start = startLocationOfPage(*page))
            lastLocation = *start;
        location.location = lastLocation;
        m_pageBreakLocations.append(location);
    }
}

void Paginator::determineSectionHeaderPageIndexes()
{
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        const PagePtr& page = m_pages.at(index);
        for (const PaginatedElementPtr& element : std::as_const(page->elements)) {
            if (isKind(element, ElementType::sectionHeader)) {
                element->element->referencedPageIndex = index;
                element->element->referencedPageNumber = page->pageNumber;
            }
        }
    }
}

// --- Page breaks --------------------------------------------------------------------------------

void Paginator::handlePageBreak(const Group& group)
{
    if (group.isEmpty())
        return;
    const qreal breakAt = m_currentPage->spaceLeftOnPage;
    if (groupContainsDualDialogue(group))
        pushGroup(group);
    else if (groupContainsDialogue(group))
        splitDialogueBlock(group, breakAt);
    else if (isKind(group.first(), ElementType::sceneHeader) || isKind(group.first(), ElementType::action)
        || isKind(group.first(), ElementType::sectionHeader))
        splitNonDialogueBlock(group, breakAt);
    else
        pushGroup(group);
}

void Paginator::pushGroup(const Group& group)
{
    // Closing a page that holds nothing would leave a blank page and gain no room.
    if (!m_currentPage->elements.isEmpty())
        closeCurrentPage();
    addToCurrentPage(group);
}

void Paginator::finishPageWithGroup(const Group& group)
{
    addToCurrentPage(group);
    closeCurrentPage();
}

void Paginator::splitDialogueBlock(const Group& group, qreal breakAt)
{
    const GroupFit fit = heightOfGroupBeforePageBreak(group, breakAt);
    const qsizetype count = group.size();
    if (fit.indexAtBreak == count) {
        if (breakAt > fit.totalHeight)
            addToCurrentPage(group);
        else
            finishPageWithGroup(group);
        return;
    }

    const qsizetype index = fit.indexAtBreak;
    if (breakAt == 0 || index == 0) {
        pushGroup(group);
        return;
    }
    const PaginatedElementPtr& overflowing = group.at(index);
    if (isKind(overflowing, ElementType::paragraphBreak) && index == count - 1) {
        finishPageWithGroup(group);
        return;
    }
    if (index == 2 && isKind(overflowing, ElementType::parenthetical)) {
        pushGroup(group);
        return;
    }
    const PaginatedElementPtr cue = firstCharacterCueInGroup(group);
    if (!cue) {
        pushGroup(group);
        return;
    }

    // The page ends with G[0 ..< at] and MORE; the next page starts with the repeated cue and
    // the rest of the group, unsplit.
    const auto breakBefore = [&](qsizetype at) {
        Group first = slice(group, 0, at);
        if (m_pageMetrics->automaticMoreAndContd)
            first.append(moreElement());
        finishPageWithGroup(first);
        Group rest { newCharacterCue(*cue) };
        rest += slice(group, at, count);
        addToCurrentPage(rest);
    };

    if (isKind(overflowing, ElementType::parenthetical)) {
        breakBefore(index);
        return;
    }

    const SplitText split = splitPaginatedElementText(*overflowing, breakAt - fit.totalHeight);
    const qsizetype beforeLength = split.beforeText.length();
    const qsizetype afterLength = split.afterText.length();

    if (beforeLength == 0) {
        if (index == 2)
            pushGroup(group);
        else if (index == 4 && isKind(group.at(2), ElementType::parenthetical))
            pushGroup(group);
        else if (index >= 5 && isKind(group.at(index - 2), ElementType::parenthetical))
            breakBefore(index - 2);
        else if (index <= 2)
            pushGroup(group);
        else
            breakBefore(index);
        return;
    }
    if (afterLength == 0 && index == count - 2) {
        finishPageWithGroup(group);
        return;
    }

    const Element& source = *overflowing->element;
    const Range afterRange = rangeOfContinuedText(source, split.afterText.string());
    const Range beforeRange(source.range.location, afterRange.location - source.range.location);

    const PaginatedElementPtr beforeElement = PaginatedElement::create(
        Element::create(ElementType::dialogue, split.beforeText.string(), beforeRange), overflowing->frame);
    beforeElement->attributedString = split.beforeText;
    elementHeight(*beforeElement, 0);

    Group first = slice(group, 0, index);
    first.append(beforeElement);
    if (m_pageMetrics->automaticMoreAndContd)
        first.append(moreElement());
    finishPageWithGroup(first);

    const PaginatedElementPtr afterElement = PaginatedElement::create(
        Element::create(ElementType::dialogue, split.afterText.string(), afterRange), overflowing->frame);
    afterElement->attributedString = split.afterText;
    elementHeight(*afterElement, 0);

    Group rest { newCharacterCue(*cue), afterElement };
    rest += slice(group, index + 1, count);
    splitDialogueBlock(rest, m_currentPage->spaceLeftOnPage);
}

void Paginator::splitNonDialogueBlock(const Group& group, qreal breakAt)
{
    const GroupFit fit = heightOfGroupBeforePageBreak(group, breakAt);
    const qsizetype count = group.size();
    if (fit.indexAtBreak == count) {
        if (breakAt > fit.totalHeight)
            addToCurrentPage(group);
        else
            finishPageWithGroup(group);
        return;
    }

    const qsizetype index = fit.indexAtBreak;
    if (canSqueezeGroupOntoPage(group, index, breakAt))
        return;
    // Headers and synopses are never cut; neither are blocks whose content is not text of
    // their own (table rows, term lists, pictures): a cut would lose it.
    if (alwaysPushGroupToNextPage(group,
            { ElementType::sectionHeader, ElementType::synopsis, ElementType::tableRow, ElementType::termList,
                ElementType::inlineImage },
            index))
        return;
    if (splitOnLastParagraphBreakOfGroup(group, index))
        return;

    const PaginatedElementPtr& overflowing = group.at(index);
    const Element& source = *overflowing->element;
    const SplitText split = splitPaginatedElementText(*overflowing, breakAt - fit.totalHeight);

    if (index > 0 && isKind(group.first(), ElementType::sceneHeader) && split.beforeText.isEmpty()) {
        pushGroup(group);
        return;
    }

    const Range afterRange = rangeOfContinuedText(source, split.afterText.string());
    if (index > 0 || !split.beforeText.isEmpty()) {
        const ElementPtr before = Element::create(source.type, split.beforeText.string(),
            Range(source.range.location, afterRange.location - source.range.location));
        before->level = source.level;
        before->sceneNumber = source.sceneNumber;
        const PaginatedElementPtr beforeElement = PaginatedElement::create(before, overflowing->frame);
        beforeElement->attributedString = split.beforeText;
        if (m_pageMetrics->hyphenate && split.beforeText.string().contains(JustificationAppendedText)) {
            AttributedString visible = split.beforeText;
            const qsizetype at = visible.string().indexOf(JustificationAppendedText);
            visible.deleteCharacters(Range(at, JustificationAppendedText.size()));
            beforeElement->frame.setHeight(textHeight(visible, beforeElement->frame.width()));
        }
        Group first = slice(group, 0, index);
        first.append(beforeElement);
        finishPageWithGroup(first);
    } else if (m_currentPage->elements.isEmpty()) {
        // Not even one line of the block fits on a page that holds nothing, so no later page
        // would take more: the block is placed whole (it runs past the foot of the page) and the
        // rest of the group follows on the next page. Starting a page again would never end.
        finishPageWithGroup(Group { overflowing });
        const Group rest = slice(group, 1, count);
        if (!rest.isEmpty())
            splitNonDialogueBlock(rest, m_currentPage->spaceLeftOnPage);
        return;
    } else {
        closeCurrentPage();
    }

    const Group rest = slice(group, index + 1, count);
    if (rest.isEmpty() && split.afterText.isEmpty())
        return;

    const ElementPtr after = Element::create(source.type, split.afterText.string(), afterRange);
    after->sceneNumber = source.sceneNumber;
    after->level = source.level;
    const PaginatedElementPtr afterElement = PaginatedElement::create(after, overflowing->frame);
    afterElement->attributedString = split.afterText;
    afterElement->continuous = true;
    elementHeight(*afterElement, 0);

    Group next { afterElement };
    next += rest;
    splitNonDialogueBlock(next, m_currentPage->spaceLeftOnPage);
}

bool Paginator::canSqueezeGroupOntoPage(const Group& group, qsizetype splitOnIndex, qreal breakAt)
{
    if (splitOnIndex != 0 || !m_pageMetrics->smartBreakingAcrossPages)
        return false;
    if (group.size() != 2 || !isKind(group.at(1), ElementType::paragraphBreak))
        return false;
    if (!(group.first()->frame.height() - breakAt < 2 * m_pageMetrics->font.pointSize()))
        return false;
    finishPageWithGroup(group);
    return true;
}

bool Paginator::alwaysPushGroupToNextPage(
    const Group& group, const QList<ElementType>& tryingToSplitOnTypes, qsizetype splitOnIndex)
{
    if (splitOnIndex < 0 || splitOnIndex >= group.size())
        return false;
    if (!tryingToSplitOnTypes.contains(kindOf(*group.at(splitOnIndex))))
        return false;
    pushGroup(group);
    return true;
}

bool Paginator::splitOnLastParagraphBreakOfGroup(const Group& group, qsizetype splitOnIndex)
{
    if (splitOnIndex != group.size() - 1 || !isKind(group.at(splitOnIndex), ElementType::paragraphBreak))
        return false;
    finishPageWithGroup(group);
    return true;
}

Paginator::SplitText Paginator::splitPaginatedElementText(const PaginatedElement& element, qreal breakAt)
{
    if (breakAt <= 0)
        return SplitText { AttributedString(), element.attributedString };
    if (!m_pageMetrics->smartBreakingAcrossPages)
        return splitTextByLines(element, breakAt);
    SplitText split = splitTextBySentences(element, breakAt);
    // A sentence taller than all the room a page offers would move from page to page for ever;
    // on a page that holds nothing yet it is cut between lines instead.
    if (split.beforeText.isEmpty() && m_currentPage->elements.isEmpty())
        return splitTextByLines(element, breakAt);
    return split;
}

Paginator::SplitText Paginator::splitTextBySentences(const PaginatedElement& element, qreal breakAt)
{
    const AttributedString& text = element.attributedString;
    const ElementType kind = kindOf(element);

    // The pieces in text order: each sentence with the blanks and line ends after it; blanks
    // and line ends that stand between two sentences go with the sentence after them.
    QList<Range> pieces;
    Range pending = Range::notFound();
    Range trailing = Range::notFound();
    for (const SentenceBreaker::Sentence& sentence : SentenceBreaker::sentences(text.string())) {
        if (sentence.substringRange.isEmpty()) {
            pending
                = pending.isNotFound() ? sentence.enclosingRange : pending.united(sentence.enclosingRange);
            continue;
        }
        pieces.append(
            pending.isNotFound() ? sentence.enclosingRange : pending.united(sentence.enclosingRange));
        pending = Range::notFound();
    }
    trailing = pending;

    // What the element would measure holding the text up to the end of each piece: the space
    // above it as measuring gives it, then the text's height.
    qreal above = element.frame.y();
    if (kind == ElementType::sceneHeader && !m_currentPage->elements.isEmpty()
        && m_pageMetrics->doubleSpaceSceneHeaders)
        above += m_pageMetrics->font.pointSize();
    QList<qreal> heights;
    if (kind == ElementType::inlineImage || kind == ElementType::termList) {
        // Measured through a stand-in element, which has no picture or term: only the space
        // above counts.
        heights.fill(above, pieces.size());
    } else {
        QList<qsizetype> ends;
        ends.reserve(pieces.size());
        for (const Range& piece : std::as_const(pieces))
            ends.append(piece.end());
        heights = leadingPartHeights(text, element.frame.width(), ends);
        for (qreal& height : heights)
            height += above;
    }

    SplitText split;
    qsizetype accepted = 0;
    for (qsizetype index = 0; index < pieces.size() && breakAt >= heights.at(index); ++index)
        accepted = pieces.at(index).end();
    // Once a sentence does not fit, every later one goes to the next page too, even one short
    // enough for the room left.
    split.beforeText = text.attributedSubstring(Range(0, accepted));
    const qsizetype afterEnd = accepted < (pieces.isEmpty() ? 0 : pieces.last().end())
        ? (trailing.isNotFound() ? text.length() : trailing.end())
        : accepted;
    if (afterEnd > accepted)
        split.afterText = text.attributedSubstring(Range(accepted, afterEnd - accepted));
    if (split.beforeText.string().endsWith(u'\n'))
        split.beforeText.deleteCharacters(Range(split.beforeText.length() - 1, 1));
    return split;
}

Paginator::SplitText Paginator::splitTextByLines(const PaginatedElement& element, qreal breakAt) const
{
    const AttributedString& text = element.attributedString;
    SplitText split;
    split.beforeText = text.attributedStringConstrainedBySize(QSizeF(element.frame.width(), breakAt));
    if (text.length() > split.beforeText.length())
        split.afterText = text.attributedSubstring(
            Range(split.beforeText.length(), text.length() - split.beforeText.length()));

    if (!split.afterText.isEmpty()) {
        if (const std::optional<ParagraphStyle> style = split.afterText.attributesAt(0).paragraphStyle()) {
            // The continued part starts flush at the paragraph's indent.
            ParagraphStyle continued = *style;
            continued.setFirstLineHeadIndent(continued.headIndent());
            setParagraphStyleOverWhole(split.afterText, continued);
        }
    }
    if (m_pageMetrics->hyphenate) {
        Attributes white;
        white.setForegroundColor(QColor(Qt::white));
        split.beforeText.append(JustificationAppendedText, white);
    }
    return split;
}

PaginatedElementPtr Paginator::moreElement()
{
    const ElementPtr element = Element::create(ElementType::parenthetical, MoreString, Range(0, 0));
    const PaginatedElementPtr more = PaginatedElement::create(element,
        QRectF(m_pageMetrics->leftMarginForElementType(ElementType::parenthetical, 0), 0,
            m_pageMetrics->widthForElementType(ElementType::parenthetical, 0), 0));
    AttributedString text = m_elementFormatter.defaultAttributedString(*element, false);
    setParagraphStyleOverWhole(text, m_elementFormatter.paragraphStyleForParenthetical(*element));
    m_elementFormatter.applyStyles(m_pageMetrics->parentheticalStyles, text);
    more->attributedString = text;
    elementHeight(*more, 0);
    return more;
}

PaginatedElementPtr Paginator::newCharacterCue(const PaginatedElement& cue)
{
    const PaginatedElementPtr repeated = PaginatedElement::create(cue.element, cue.frame);
    Element& element = *cue.element;
    if (m_pageMetrics->automaticMoreAndContd && !element.text.endsWith(ContinuedString)) {
        // The cue element is shared with the document, so a speech over several pages carries
        // the mark once.
        element.text += ContinuedString;
        if (!element.attributedString)
            element.attributedString = std::make_shared<AttributedString>();
        element.attributedString->append(AttributedString(ContinuedString));
    }
    repeated->attributedString = m_elementFormatter.defaultAttributedString(element, false);
    repeated->frame.moveTop(0);
    repeated->continuous = true;
    return repeated;
}

Range Paginator::rangeOfContinuedText(const Element& element, const QString& continuedText) const
{
    const Range whole = element.range;
    if (continuedText.isEmpty())
        return Range(whole.end(), 0);
    // Without the document's text: as many characters from the end as the continued text has.
    qsizetype start = std::clamp<qsizetype>(whole.end() - continuedText.size(), whole.location, whole.end());
    const QString& source = m_parsedDocument->attributedString.string();
    if (whole.location >= 0 && whole.length > 0 && whole.end() <= source.size()) {
        // The formatted text is the source less its mark-up (and perhaps upper-cased), so the
        // continued text is found as a subsequence of the source, matched from the end; the
        // source characters it skips are mark-up.
        qsizetype at = whole.end() - 1;
        qsizetype remaining = continuedText.size() - 1;
        while (remaining >= 0 && at >= whole.location) {
            if (source.at(at).toCaseFolded() == continuedText.at(remaining).toCaseFolded())
                --remaining;
            --at;
        }
        if (remaining < 0)
            start = at + 1;
    }
    return Range(start, whole.end() - start);
}
