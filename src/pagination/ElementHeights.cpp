#include "pagination/ElementHeights.h"

#include <algorithm>

namespace tw {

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

bool isParagraphSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar(0x2029);
}

// Whether every line of `text` is as high as its paragraph style fixes (one minimum and
// maximum line height) and its paragraphs add no space around them; pictures raise their
// lines, so text holding one is not.
bool hasUniformLines(const AttributedString& text)
{
    if (text.string().contains(QChar(0xFFFC)))
        return false;
    for (const AttributedString::Run& run : text.runs()) {
        const std::optional<ParagraphStyle> style = run.attributes.paragraphStyle();
        const bool fixed = style && style->minimumLineHeight() > 0
            && style->minimumLineHeight() == style->maximumLineHeight() && style->paragraphSpacing() == 0
            && style->paragraphSpacingBefore() == 0;
        if (!fixed)
            return false;
    }
    return true;
}

// Texts shorter than this are laid out afresh rather than looked up as the tail of another.
constexpr qsizetype MinimumTailLength = 512;
// How many long texts are kept as sources of tails.
constexpr qsizetype TailSourceCount = 4;

} // namespace

ElementHeights::ElementHeights(const PaginationContext& context, std::function<bool()> pageHasElements)
    : m_context(context)
    , m_pageHasElements(std::move(pageHasElements))
{
}

const ElementHeights::MeasuredText& ElementHeights::measured(const AttributedString& text, qreal width)
{
    {
        const auto found = m_measuredTexts.constFind(text.string());
        if (found != m_measuredTexts.cend()) {
            for (const MeasuredText& entry : *found) {
                if (entry.width == width && entry.text == text)
                    return entry;
            }
        }
    }
    MeasuredText entry { text, width, {}, hasUniformLines(text) };
    if (!linesOfTail(text, width, entry.lines))
        entry.lines = TextMeasurer::lines(text, width);
    if (text.length() >= MinimumTailLength) {
        // Long texts are kept only while they may still be asked for or serve as sources: the
        // pieces of one split block follow each other.
        m_tailSources.prepend({ text.string(), width });
        if (m_tailSources.size() > TailSourceCount) {
            const auto dropped = m_tailSources.takeLast();
            const auto old = m_measuredTexts.find(dropped.first);
            if (old != m_measuredTexts.end()) {
                const qreal oldWidth = dropped.second;
                old->removeIf([oldWidth](const MeasuredText& kept) { return kept.width == oldWidth; });
                if (old->isEmpty())
                    m_measuredTexts.erase(old);
            }
        }
    }
    QList<MeasuredText>& bucket = m_measuredTexts[text.string()];
    bucket.append(std::move(entry));
    return bucket.last();
}

bool ElementHeights::linesOfTail(
    const AttributedString& text, qreal width, QList<TextMeasurer::Line>& lines) const
{
    const qsizetype length = text.length();
    if (length < MinimumTailLength)
        return false;
    for (const auto& [sourceString, sourceWidth] : m_tailSources) {
        if (sourceWidth != width || sourceString.size() <= length || !sourceString.endsWith(text.string()))
            continue;
        const qsizetype offset = sourceString.size() - length;
        // The tail must begin a paragraph of the source (not inside a CR LF pair).
        if (!isParagraphSeparator(sourceString.at(offset - 1))
            || (sourceString.at(offset - 1) == u'\r' && sourceString.at(offset) == u'\n'))
            continue;
        const auto bucket = m_measuredTexts.constFind(sourceString);
        if (bucket == m_measuredTexts.cend())
            continue;
        for (const MeasuredText& source : *bucket) {
            if (source.width != width || source.text.attributedSubstring(Range(offset, length)) != text)
                continue;
            const QList<TextMeasurer::Line>& sourceLines = source.lines;
            const auto first = std::lower_bound(sourceLines.cbegin(), sourceLines.cend(), offset,
                [](const TextMeasurer::Line& line, qsizetype at) { return line.range.location < at; });
            if (first == sourceLines.cend() || first->range.location != offset)
                continue;
            // Positions are summed from the top in the order a layout of the tail sums them, so
            // they come out exactly as that layout's would; baselines keep their distance from
            // the line's top.
            lines.clear();
            lines.reserve(sourceLines.cend() - first);
            qreal y = 0;
            for (auto line = first; line != sourceLines.cend(); ++line) {
                const qsizetype start = line->range.location;
                if (line != first && isParagraphSeparator(sourceString.at(start - 1))
                    && !(sourceString.at(start - 1) == u'\r' && start < sourceString.size()
                        && sourceString.at(start) == u'\n')) {
                    const qsizetype styleIndex = std::min(start, source.text.length() - 1);
                    y += source.text.attributesAt(styleIndex)
                             .paragraphStyle()
                             .value_or(ParagraphStyle())
                             .paragraphSpacingBefore();
                }
                TextMeasurer::Line shifted = *line;
                shifted.range.location -= offset;
                shifted.rect.moveTop(y);
                shifted.baseline = y + (line->baseline - line->rect.top());
                lines.append(shifted);
                y += line->rect.height();
            }
            return true;
        }
    }
    return false;
}

const QList<TextMeasurer::Line>& ElementHeights::textLines(const AttributedString& text, qreal width)
{
    return measured(text, width).lines;
}

qreal ElementHeights::textHeight(const AttributedString& text, qreal width)
{
    // The bounding height is the bottom of the last line (nothing for no text).
    if (text.isEmpty())
        return 0;
    const QList<TextMeasurer::Line>& lines = textLines(text, width);
    return lines.isEmpty() ? 0 : lines.last().rect.bottom();
}

qreal ElementHeights::leadingPartHeight(const AttributedString& text, qreal width, qsizetype end)
{
    // When each line's height is fixed by its paragraph style and paragraphs add no space
    // around them, the lines of a leading part break as the whole text's do (paragraphs are
    // laid out each on its own, and a cut paragraph keeps the breaks before the cut), so the
    // part is as high as the whole text down to the line holding its last character. A part
    // that ends with a paragraph separator has one more, empty line, as high as the style of
    // that separator fixes.
    const MeasuredText& whole = measured(text, width);
    if (!whole.uniformLines)
        return text.attributedSubstring(Range(0, end)).boundingHeight(width);
    if (end <= 0 || whole.lines.isEmpty())
        return 0;
    const auto after = std::lower_bound(whole.lines.cbegin(), whole.lines.cend(), end,
        [](const TextMeasurer::Line& line, qsizetype at) { return line.range.location < at; });
    const TextMeasurer::Line& last = after == whole.lines.cbegin() ? *after : *(after - 1);
    if (!isParagraphSeparator(text.string().at(end - 1)))
        return last.rect.bottom();
    const ParagraphStyle style = text.attributesAt(end - 1).paragraphStyle().value_or(ParagraphStyle());
    return last.rect.bottom() + (style.maximumLineHeight() + style.lineSpacing());
}

qsizetype ElementHeights::fittingLength(const AttributedString& text, qreal width, qreal height)
{
    if (text.isEmpty() || height <= 0)
        return 0;
    // As the text measurer's own answer: a line fits when its bottom is within a millionth of a
    // point of the height.
    constexpr qreal fitTolerance = 1e-6;
    qsizetype length = 0;
    for (const TextMeasurer::Line& line : textLines(text, width)) {
        if (line.rect.bottom() > height + fitTolerance)
            break;
        length = line.range.end();
    }
    return length;
}

qreal ElementHeights::heightWithProportionalFont(PaginatedElement& element, qreal maxWidth)
{
    if (element.attributedString.length() < 1)
        return 0;
    if (kindOf(element) == ElementType::inlineImage)
        return element.element->imageSize.height();
    if (kindOf(element) == ElementType::termList)
        return heightForTermList(element);
    return textHeight(element.attributedString, maxWidth);
}

qreal ElementHeights::elementHeight(PaginatedElement& element, qreal addPadding)
{
    const ElementType kind = kindOf(element);
    if (kind == ElementType::tableRow)
        return elementHeightForTableRow(element);

    const qreal height = heightWithProportionalFont(element, element.frame.width());
    element.frame.setHeight(height + addPadding);
    if (kind == ElementType::sceneHeader && m_pageHasElements()
        && m_context.metrics().doubleSpaceSceneHeaders)
        element.frame.moveTop(element.frame.y() + m_context.metrics().font.pointSize());
    if (kind == ElementType::inlineImage && element.element) {
        const qreal maximum = m_context.metrics().widthForElementType(ElementType::inlineImage, 0);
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

qreal ElementHeights::heightForTermList(PaginatedElement& element)
{
    const qreal width = m_context.metrics().widthForElementType(kindOf(element), 0);
    const auto formatted = [&](const QString& text, Alignment alignment) {
        const Element part(ElementType::termList, text, Range(0, 0));
        AttributedString result = m_context.formatter().defaultAttributedString(part, false);
        ParagraphStyle style = m_context.formatter().defaultParagraphStyle(false);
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

qreal ElementHeights::elementHeightForTableRow(PaginatedElement& element)
{
    const Element& row = *element.element;
    const qsizetype count = row.rowValues.size();
    const qreal tableWidth = m_context.metrics().widthForElementType(ElementType::tableRow, 0);
    const qreal cellWidth = count > 0 ? tableWidth / qreal(count) : tableWidth;
    const qreal padding = m_context.metrics().tableCellPadding;
    const qreal textWidth = cellWidth - padding;

    QList<AttributedString> cells;
    cells.reserve(count);
    qreal rowHeight = 0;
    for (const QString& value : row.rowValues) {
        AttributedString cell
            = m_context.formatter().attributedStringForTableRowString(value, row.isHeaderRow);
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

Padding ElementHeights::paddingForSectionHeader(const PaginatedElement& element) const
{
    return m_context.metrics().sectionHeaderPadding.value(element.element->level, Padding {});
}

qreal ElementHeights::groupHeight(const PaginatedGroup& group)
{
    const qreal fontSize = m_context.metrics().font.pointSize();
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

ElementHeights::GroupFit ElementHeights::heightOfGroupBeforePageBreak(
    const PaginatedGroup& group, qreal remainingHeight)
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

bool ElementHeights::groupContainsDialogue(const PaginatedGroup& group)
{
    return std::any_of(group.cbegin(), group.cend(),
        [](const PaginatedElementPtr& element) { return element && isCharacterCue(*element); });
}

bool ElementHeights::groupContainsDualDialogue(const PaginatedGroup& group)
{
    return std::any_of(group.cbegin(), group.cend(), [](const PaginatedElementPtr& element) {
        return isKind(element, ElementType::dualDialogueCharacterCue);
    });
}

PaginatedElementPtr ElementHeights::firstCharacterCueInGroup(const PaginatedGroup& group)
{
    for (const PaginatedElementPtr& element : group) {
        if (element && isCharacterCue(*element))
            return element;
    }
    return nullptr;
}

} // namespace tw
