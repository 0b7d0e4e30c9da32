#include "pagination/PaginatedElementFactory.h"

#include "pagination/ElementHeights.h"
#include "pagination/LayoutThreads.h"
#include "platform/TextMeasurer.h"

#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tw {

using Alignment = ParagraphStyle::Alignment;

namespace {

const QString& plainTextOf(const Element& element)
{
    static const QString none;
    return element.attributedString ? element.attributedString->string() : none;
}

// Whether the text of `element` is formatted from nothing but its kind, level, plain text and
// text: pictures and code blocks read more of it (its attributes, its picture size).
bool formatsFromPlainText(const Element& element)
{
    return element.type != ElementType::inlineImage && element.type != ElementType::codeBlock;
}

} // namespace

struct FormattedTexts {
    struct Entry {
        const Element* element = nullptr;
        // The element's attributed-string object, which a copy of the element shares (grouping
        // may work on copies): a second way to recognise it. Each element of a list has its own.
        const AttributedString* attributed = nullptr;
        // What the text was formatted from. The strings are copies, so an element that
        // changes its strings no longer shares their characters with these.
        ElementType type = ElementType::action;
        qint64 level = 0;
        QString plainText;
        QString text;
        std::optional<AttributedString> formatted;
    };
    // The entries of consecutive elements, each block made by the thread that formats it (a
    // long document's entries take megabytes, which one thread would be slow to open up).
    static constexpr size_t BlockSize = 128;
    using Block = std::array<Entry, BlockSize>;
    // In the order of the elements, which is the order grouping asks for them.
    std::vector<std::unique_ptr<Block>> blocks;
    size_t count = 0;
    // Where the next element asked for most likely stands: grouping asks in order, passing
    // over the elements it does not print.
    size_t next = 0;

    // How far past the last element asked for the next one is looked for. Grouping passes over
    // a few elements at a time; an element asked for again, or one that was never among the
    // elements, is formatted when asked for.
    static constexpr size_t LookAhead = 4096;

    Entry& at(size_t index) { return (*blocks[index / BlockSize])[index % BlockSize]; }

    // The text formatted for `element`, once, when the element is as it was formatted.
    std::optional<AttributedString> take(const Element& element)
    {
        size_t index = next;
        const size_t end = std::min(count, next + LookAhead);
        const AttributedString* const attributed = element.attributedString.get();
        while (index < end && at(index).element != &element
            && !(attributed && at(index).attributed == attributed))
            ++index;
        if (index == end)
            return std::nullopt;
        next = index + 1;
        Entry& entry = at(index);
        if (!entry.formatted || entry.type != element.type || entry.level != element.level
            || !entry.plainText.isSharedWith(plainTextOf(element)) || !entry.text.isSharedWith(element.text))
            return std::nullopt;
        return std::exchange(entry.formatted, std::nullopt);
    }
};

PaginatedElementFactory::FormattedInAdvance::FormattedInAdvance(
    PaginationContext& context, const ElementList& elements)
    : m_context(context)
{
    const int threads = LayoutThreads::threadCount();
    if (elements.size() < MinimumElements || threads < 2)
        return;
    auto texts = std::make_shared<FormattedTexts>();
    texts->count = size_t(elements.size());
    // Elements are dealt out in blocks, so that the threads seldom meet on the counter.
    constexpr qsizetype Block = qsizetype(FormattedTexts::BlockSize);
    texts->blocks.resize(size_t((elements.size() + Block - 1) / Block));
    std::atomic<qsizetype> nextBlock { 0 };
    const PaginationContext& shared = context;
    LayoutThreads::run(threads, [&](int) {
        // A formatter keeps what it measured for itself: each thread formats with its own copy.
        PaginationContext own(shared.pageMetrics);
        own.elementFormatter = shared.elementFormatter;
        const PaginatedElementFactory factory(own);
        for (qsizetype first = Block * nextBlock++; first < elements.size(); first = Block * nextBlock++) {
            auto block = std::make_unique<FormattedTexts::Block>();
            for (qsizetype index = first; index < std::min(first + Block, elements.size()); ++index) {
                Element* const element = elements.at(index).get();
                if (!element || !formatsFromPlainText(*element))
                    continue;
                FormattedTexts::Entry& entry = (*block)[size_t(index - first)];
                entry.element = element;
                entry.attributed = element->attributedString.get();
                entry.type = element->type;
                entry.level = element->level;
                entry.plainText = plainTextOf(*element);
                entry.text = element->text;
                entry.formatted = factory.formattedText(*element);
            }
            texts->blocks[size_t(first / Block)] = std::move(block);
        }
    });
    context.formattedInAdvance = std::move(texts);
}

PaginatedElementFactory::FormattedInAdvance::~FormattedInAdvance()
{
    // A copy of every text and what grouping did not take: let go of beside the filling.
    if (std::shared_ptr<FormattedTexts> texts = std::exchange(m_context.formattedInAdvance, nullptr))
        QThreadPool::globalInstance()->start([texts = std::move(texts)]() mutable { texts.reset(); });
}

PaginatedElementPtr PaginatedElementFactory::configurePaginatedElement(const ElementPtr& element) const
{
    const PageMetrics& metrics = m_context.metrics();
    const PaginatedElementPtr paginated = PaginatedElement::create(element, QRectF());
    const qint64 level = element->type == ElementType::blockquote ? element->level : 0;
    paginated->frame = QRectF(metrics.leftMarginForElementType(element->type, level), 0,
        metrics.widthForElementType(element->type, level), 0);
    paginated->attributedString = attributedStringForElement(*element);
    return paginated;
}

AttributedString PaginatedElementFactory::attributedStringForElement(Element& element) const
{
    if (m_context.formattedInAdvance) {
        if (std::optional<AttributedString> formatted = m_context.formattedInAdvance->take(element))
            return std::move(*formatted);
    }
    return formattedText(element);
}

AttributedString PaginatedElementFactory::formattedText(Element& element) const
{
    AttributedString text = styledText(element);
    m_context.formatter().shareAttributes(text);
    return text;
}

AttributedString PaginatedElementFactory::styledText(Element& element) const
{
    const ElementFormatter& formatter = m_context.formatter();
    const PageMetrics& metrics = m_context.metrics();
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
        formatter.applyStyles(metrics.actionStyles, text);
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
        formatter.applyStyles(metrics.parentheticalStyles, text);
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

namespace {

qreal widthOfBlank(const FontSpec& font)
{
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    return TextMeasurer::boundingSize(AttributedString(QStringLiteral(" "), attributes), 999).width();
}

// How far the columns of a dual dialogue stand from the usual position of an element, in points.
constexpr qreal SecondColumnOffset = 175;
constexpr qreal FirstColumnOffset = -70;

} // namespace

qreal PaginatedElementFactory::blankWidth()
{
    if (m_blankWidthTemplate != m_context.pageMetrics) {
        m_blankWidth = widthOfBlank(m_context.metrics().font);
        m_blankWidthTemplate = m_context.pageMetrics;
    }
    return m_blankWidth;
}

qreal PaginatedElementFactory::bodyBlankWidth()
{
    if (m_bodyBlankWidthTemplate != m_context.pageMetrics) {
        m_bodyBlankWidth = widthOfBlank(m_context.metrics().bodyFont);
        m_bodyBlankWidthTemplate = m_context.pageMetrics;
    }
    return m_bodyBlankWidth;
}

qreal PaginatedElementFactory::rightEdge() const
{
    const PageMetrics& metrics = m_context.metrics();
    // Kinds as wide as one another (the full-width ones) may stand at different places; the
    // one reaching furthest right counts.
    constexpr qreal sameWidth = 0.01;
    qreal widest = 0;
    qreal edge = 0;
    for (int index = 0; index < elementTypeCount; ++index) {
        const auto type = static_cast<ElementType>(index);
        if (type == ElementType::dualDialogueCharacterCue)
            continue;
        const qreal width = metrics.widthForElementType(type, 0);
        const qreal end = metrics.leftMarginForElementType(type, 0) + width;
        if (width > widest + sameWidth || (width > widest - sameWidth && end > edge)) {
            widest = std::max(widest, width);
            edge = end;
        }
    }
    return edge;
}

QRectF PaginatedElementFactory::dualDialogueFrame(ElementType type, bool firstBlock)
{
    const PageMetrics& metrics = m_context.metrics();
    qreal offset = SecondColumnOffset;
    if (firstBlock) {
        const qreal blank = blankWidth();
        const bool cue = type == ElementType::characterCue || type == ElementType::dualDialogueCharacterCue;
        offset = cue ? FirstColumnOffset - 2 * blank : FirstColumnOffset + blank;
    }
    const qreal x = offset + metrics.leftMarginForElementType(type, 0);
    // A frame is never narrower than a blank, so that text still lays out on paper too narrow
    // for the second column (which starts a fixed 175 points right of the usual place).
    const qreal width
        = std::max(std::min(metrics.widthForElementType(type, 0) / 1.2, rightEdge() - x), bodyBlankWidth());
    return QRectF(x, 0, width, 0);
}

PaginatedElementPtr PaginatedElementFactory::dualDialogueElement(const ElementPtr& element, bool firstBlock)
{
    const PaginatedElementPtr paginated
        = PaginatedElement::create(element, dualDialogueFrame(element->type, firstBlock));
    paginated->attributedString = m_context.formatter().defaultAttributedString(*element, false);
    return paginated;
}

namespace {

// One line that a column of a dual dialogue prints, from the columns' common top.
struct PrintedLine {
    qreal top = 0;
    qreal bottom = 0;
    // The left of its frame's line (where the line's text starts).
    qreal left = 0;
};

// Lines touching only at an edge are not beside each other.
constexpr qreal SideBySideTolerance = 0.01;
// How many blanks of the body font stand at least between the two columns' texts on a line.
// One blank reads as a word space, and two speeches a word space apart read as one line.
constexpr qreal BlanksBetweenColumns = 2;
// A text ending this much less than the gap before the text beside it is not taken to reach
// it, so that a frame narrowed to end the gap before it counts as clear of it.
constexpr qreal ReachTolerance = 0.001;

bool besideEachOther(qreal top, qreal bottom, const PrintedLine& line)
{
    return top < line.bottom - SideBySideTolerance && line.top < bottom - SideBySideTolerance;
}

// The characters of `line` that print something: the line less its trailing blanks and
// separators (and an empty range for a line of blanks).
Range printedRange(const QString& string, const TextMeasurer::Line& line)
{
    qsizetype length = line.range.length;
    while (length > 0 && string.at(line.range.location + length - 1).isSpace())
        --length;
    return Range(line.range.location, length);
}

} // namespace

template <typename Visit>
void PaginatedElementFactory::stackColumn(
    const PaginatedGroup& column, ElementHeights& heights, Visit visit) const
{
    // As the page filler stacks a group: directives take no room, and a paragraph break takes
    // none where the template does not print it or it follows a directive.
    qreal y = 0;
    bool afterDirective = false;
    for (const PaginatedElementPtr& element : column) {
        if (!element || !element->element)
            continue;
        const ElementType type = element->element->type;
        if (type == ElementType::directive) {
            afterDirective = true;
            continue;
        }
        if (type == ElementType::paragraphBreak
            && (!m_context.metrics().printParagraphBreaks || afterDirective))
            continue;
        afterDirective = false;
        const qreal width = visit(element, y);
        if (!element->attributedString.isEmpty())
            y += heights.textHeight(element->attributedString, width);
    }
}

QList<PaginatedElementPtr> PaginatedElementFactory::keepDualDialogueColumnsApart(
    const PaginatedGroup& group, ElementHeights& heights)
{
    qsizetype cues[2] = { -1, -1 };
    int found = 0;
    for (qsizetype index = 0; index < group.size() && found < 2; ++index) {
        const PaginatedElementPtr& element = group.at(index);
        if (element && element->element && element->element->type == ElementType::dualDialogueCharacterCue)
            cues[found++] = index;
    }
    if (found < 2)
        return {};
    return keepDualDialogueColumnsApart(group.mid(cues[0], cues[1] - cues[0]), group.mid(cues[1]), heights);
}

QList<PaginatedElementPtr> PaginatedElementFactory::keepDualDialogueColumnsApart(
    const PaginatedGroup& first, const PaginatedGroup& second, ElementHeights& heights)
{
    QList<PaginatedElementPtr> changed;
    // What the second column prints, line by line.
    QList<PrintedLine> beside;
    stackColumn(second, heights, [&](const PaginatedElementPtr& element, qreal top) {
        const AttributedString& text = element->attributedString;
        const QRectF& frame = element->frame;
        for (const TextMeasurer::Line& line : heights.textLines(text, frame.width())) {
            if (printedRange(text.string(), line).length > 0)
                beside.append(
                    { top + line.rect.top(), top + line.rect.bottom(), frame.x() + line.rect.left() });
        }
        return frame.width();
    });

    const qreal blank = bodyBlankWidth();
    const qreal gap = BlanksBetweenColumns * blank;
    stackColumn(first, heights, [&](const PaginatedElementPtr& element, qreal top) {
        const qreal x = element->frame.x();
        const AttributedString& text = element->attributedString;
        const QString& string = text.string();
        qreal width = element->frame.width();
        while (!text.isEmpty() && !beside.isEmpty()) {
            QList<TextMeasurer::Line> lines = heights.textLines(text, width);
            // Nothing beside the element starts within the gap of its frame's end: no line of it
            // comes that near.
            const qreal bottom = lines.isEmpty() ? top : top + lines.last().rect.bottom();
            qreal nearest = std::numeric_limits<qreal>::max();
            for (const PrintedLine& line : std::as_const(beside)) {
                if (besideEachOther(top, bottom, line))
                    nearest = std::min(nearest, line.left);
            }
            if (x + width <= nearest - gap + ReachTolerance)
                break;
            QList<Range> printed;
            for (const TextMeasurer::Line& line : std::as_const(lines))
                printed.append(printedRange(string, line));
            const QList<QList<QRectF>> rects = TextMeasurer::boundingRects(text, printed, width);
            // The leftmost text beside a line that ends less than the gap before it.
            qreal reached = std::numeric_limits<qreal>::max();
            for (qsizetype index = 0; index < lines.size(); ++index) {
                const TextMeasurer::Line& line = lines.at(index);
                for (const QRectF& rect : rects.at(index)) {
                    for (const PrintedLine& other : std::as_const(beside)) {
                        if (besideEachOther(top + line.rect.top(), top + line.rect.bottom(), other)
                            && x + rect.right() > other.left - gap + ReachTolerance)
                            reached = std::min(reached, other.left);
                    }
                }
            }
            if (reached == std::numeric_limits<qreal>::max())
                break;
            const qreal narrower = std::max(reached - gap - x, blank);
            if (narrower >= width)
                break;
            width = narrower;
        }
        if (width != element->frame.width()) {
            element->frame.setWidth(width);
            changed.append(element);
        }
        return width;
    });
    return changed;
}

} // namespace tw
