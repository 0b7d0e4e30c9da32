#include "pagination/PaginatedElementFactory.h"

#include "platform/TextMeasurer.h"

namespace tw {

using Alignment = ParagraphStyle::Alignment;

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

qreal PaginatedElementFactory::blankWidth()
{
    const PageMetrics& metrics = m_context.metrics();
    if (m_blankWidthTemplate != m_context.pageMetrics) {
        AttributedString::Attributes attributes;
        attributes.setFont(metrics.font);
        m_blankWidth
            = TextMeasurer::boundingSize(AttributedString(QStringLiteral(" "), attributes), 999).width();
        m_blankWidthTemplate = m_context.pageMetrics;
    }
    return m_blankWidth;
}

PaginatedElementPtr PaginatedElementFactory::dualDialogueElement(const ElementPtr& element, bool firstBlock)
{
    const PageMetrics& metrics = m_context.metrics();
    const PaginatedElementPtr paginated = PaginatedElement::create(element, QRectF());
    const qreal blank = blankWidth();
    // Offsets from the usual position, in points.
    qreal offset = 175;
    if (firstBlock) {
        const bool cue
            = element->isTypeOf({ ElementType::characterCue, ElementType::dualDialogueCharacterCue });
        offset = cue ? -70 - 2 * blank : blank - 70;
    }
    paginated->frame = QRectF(offset + metrics.leftMarginForElementType(element->type, 0), 0,
        metrics.widthForElementType(element->type, 0) / 1.2, 0);
    paginated->attributedString = m_context.formatter().defaultAttributedString(*element, false);
    return paginated;
}

} // namespace tw
