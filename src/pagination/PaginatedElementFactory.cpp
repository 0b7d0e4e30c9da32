#include "pagination/PaginatedElementFactory.h"

#include "pagination/LayoutThreads.h"
#include "platform/TextMeasurer.h"

#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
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

qreal PaginatedElementFactory::secondColumnStart() const
{
    const PageMetrics& metrics = m_context.metrics();
    qreal start = metrics.leftMarginForElementType(ElementType::dualDialogueCharacterCue, 0);
    for (const ElementType kind : { ElementType::parenthetical, ElementType::dialogue, ElementType::lyric })
        start = std::min(start, metrics.leftMarginForElementType(kind, 0));
    return SecondColumnOffset + start;
}

PaginatedElementPtr PaginatedElementFactory::dualDialogueElement(const ElementPtr& element, bool firstBlock)
{
    const PageMetrics& metrics = m_context.metrics();
    const PaginatedElementPtr paginated = PaginatedElement::create(element, QRectF());
    const qreal blank = blankWidth();
    qreal offset = SecondColumnOffset;
    if (firstBlock) {
        const bool cue
            = element->isTypeOf({ ElementType::characterCue, ElementType::dualDialogueCharacterCue });
        offset = cue ? FirstColumnOffset - 2 * blank : FirstColumnOffset + blank;
    }
    const qreal x = offset + metrics.leftMarginForElementType(element->type, 0);
    // A column never prints over the other one: the first ends a blank before the second
    // starts, the second at the text block's right edge. A frame is never narrower than a
    // blank, so that text still lays out on paper too narrow for the second column.
    const qreal bodyBlank = bodyBlankWidth();
    const qreal end = firstBlock
        ? secondColumnStart() - bodyBlank
        : metrics.pageSize.width() - metrics.margins.left() - metrics.margins.right();
    const qreal width
        = std::max(std::min(metrics.widthForElementType(element->type, 0) / 1.2, end - x), bodyBlank);
    paginated->frame = QRectF(x, 0, width, 0);
    paginated->attributedString = m_context.formatter().defaultAttributedString(*element, false);
    return paginated;
}

} // namespace tw
