#include "pagination/ElementHeights.h"

#include <algorithm>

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

void setParagraphStyleOverWhole(AttributedString& text, const ParagraphStyle& style)
{
    if (text.isEmpty())
        return;
    AttributedString::Attributes attributes;
    attributes.setParagraphStyle(style);
    text.addAttributes(attributes, Range(0, text.length()));
}

} // namespace

ElementHeights::ElementHeights(const PaginationContext& context, std::function<bool()> pageHasElements)
    : m_context(context)
    , m_pageHasElements(std::move(pageHasElements))
{
}

const QList<TextMeasurer::Line>& ElementHeights::textLines(const AttributedString& text, qreal width)
{
    QList<MeasuredText>& measured = m_measuredTexts[text.string()];
    for (const MeasuredText& entry : std::as_const(measured)) {
        if (entry.width == width && entry.text == text)
            return entry.lines;
    }
    measured.append(MeasuredText { text, width, TextMeasurer::lines(text, width) });
    return measured.last().lines;
}

qreal ElementHeights::textHeight(const AttributedString& text, qreal width)
{
    // The bounding height is the bottom of the last line (nothing for no text).
    if (text.isEmpty())
        return 0;
    const QList<TextMeasurer::Line>& lines = textLines(text, width);
    return lines.isEmpty() ? 0 : lines.last().rect.bottom();
}

QList<qreal> ElementHeights::leadingPartHeights(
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
