/*
 * Holds a text with its attributes so that a formatter can style it with no view around. An edit
 * comes in through replaceCharacters, which brings text, font, trailing style and caret up to date
 * before it tells the delegate, so a formatter that calls back into the attribute setters meets a
 * finished state. Paragraph styles are written to whole paragraphs and read from a paragraph's
 * first character; an empty last paragraph has no character, so its style lives in
 * m_trailingParagraphStyle. Attribute setters ignore a not-found or empty range, while edits and
 * selections take not-found as the end of the text.
 */
#include "text/model/AttributedFormatterHost.h"

#include "platform/MainQueue.h"
#include "text/model/TextFormatter.h"

#include <algorithm>

namespace tw {

namespace {

bool isParagraphEnd(QChar c)
{
    return c == u'\n' || c == QChar(0x2029);
}

} // namespace

AttributedFormatterHost::AttributedFormatterHost(const QString& text, std::optional<FontSpec> font)
    : m_font(std::move(font))
{
    // The parameter has been moved into m_font by now, so the member is the one to read.
    AttributedString::Attributes attributes;
    if (m_font)
        attributes.setFont(*m_font);
    m_text = AttributedString(text, attributes);
}

AttributedFormatterHost::~AttributedFormatterHost()
{
    // The delegate is not owned: one that is destroyed before the host must first be cleared with
    // setDelegate(nullptr), or this call reaches a dead object.
    if (m_delegate)
        m_delegate->hostWillBeDestroyed();
}

void AttributedFormatterHost::replaceCharacters(Range range, const QString& string)
{
    const qsizetype length = m_text.length();
    // Both ends are clamped to the old length: Range(3, 10) in a text of 5 characters replaces
    // characters 3 and 4, and a range past the end appends.
    const qsizetype start = std::clamp<qsizetype>(range.isNotFound() ? length : range.location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(range.isNotFound() ? length : range.end(), start, length);
    const bool wasEmpty = m_text.isEmpty();
    m_text.replaceCharacters(Range(start, end - start), string);
    // Text typed into an empty view takes the view's font, as the typing attributes give it.
    if (wasEmpty && !string.isEmpty() && m_font && !m_text.attributesAt(0).font())
        m_text.addAttribute(
            AttributedString::Attributes::FontKey, QVariant::fromValue(*m_font), Range(0, m_text.length()));
    // The stored style belongs to the empty last paragraph. Once the text no longer ends in a
    // break that paragraph is gone, and a style left here would come back with the next final
    // break.
    if (m_text.isEmpty() || isParagraphEnd(m_text.string().back()) == false)
        m_trailingParagraphStyle.reset();
    // Set directly, so an edit neither counts in m_selectionChanges nor refreshes the typing
    // attributes.
    m_selectedRange = Range(start + string.size(), 0);
    // Reports the range of the new characters and the change in length: 5 characters in place of 2
    // at position 10 give Range(10, 5) and 3.
    if (m_delegate)
        m_delegate->textStorageDidProcessEditing(Range(start, string.size()), string.size() - (end - start));
}

AttributedString::Attributes AttributedFormatterHost::attributesAt(
    qsizetype index, Range* effectiveRange) const
{
    return m_text.attributesAt(index, effectiveRange);
}

QVariant AttributedFormatterHost::attributeAt(
    const QString& key, qsizetype index, Range* effectiveRange) const
{
    return m_text.attribute(key, index, effectiveRange);
}

void AttributedFormatterHost::enumerateAttribute(const QString& key, Range range,
    const std::function<void(const QVariant& value, Range range, bool& stop)>& body) const
{
    m_text.enumerateAttribute(key, range, body);
}

qsizetype AttributedFormatterHost::paragraphStart(qsizetype index) const
{
    const QString& text = m_text.string();
    qsizetype i = std::clamp<qsizetype>(index, 0, text.size());
    // Tests the character before i, so a position just after a break is itself a start. With "ab",
    // a line feed and "cd", positions 3 and 4 give 3, while 2, the break, gives 0.
    while (i > 0 && !isParagraphEnd(text.at(i - 1)))
        --i;
    return i;
}

qsizetype AttributedFormatterHost::paragraphEnd(qsizetype index) const
{
    const QString& text = m_text.string();
    qsizetype i = std::clamp<qsizetype>(index, 0, text.size());
    while (i < text.size() && !isParagraphEnd(text.at(i)))
        ++i;
    // The break belongs to the paragraph it ends, hence the + 1; the minimum serves a last
    // paragraph that has no break.
    return std::min(i + 1, text.size());
}

ParagraphStyle AttributedFormatterHost::paragraphStyleAt(qsizetype index) const
{
    const qsizetype start = paragraphStart(index);
    // A start equal to the length means an empty last paragraph or an empty text, where there is
    // no character to ask. Without a stored style the result is a plain ParagraphStyle, not
    // m_defaultParagraphStyle.
    std::optional<ParagraphStyle> style
        = start < m_text.length() ? m_text.attributesAt(start).paragraphStyle() : m_trailingParagraphStyle;
    return style.value_or(ParagraphStyle());
}

void AttributedFormatterHost::addAttribute(const QString& key, const QVariant& value, Range range)
{
    // Sent through setParagraphStyle so that the style covers whole paragraphs and reaches the
    // trailing one, whatever part of a paragraph the range names.
    if (key == AttributedString::Attributes::ParagraphStyleKey
        && value.metaType() == QMetaType::fromType<ParagraphStyle>()) {
        setParagraphStyle(value.value<ParagraphStyle>(), range);
        return;
    }
    if (range.isNotFound() || range.isEmpty())
        return;
    m_text.addAttribute(key, value, range);
}

void AttributedFormatterHost::removeAttribute(const QString& key, Range range)
{
    if (range.isNotFound() || range.isEmpty())
        return;
    m_text.removeAttribute(key, range);
}

void AttributedFormatterHost::applyFontTraits(unsigned traitMask, Range range)
{
    if (range.isNotFound() || range.isEmpty())
        return;
    if (m_font) {
        // Text without a font is drawn in the view's font, so that is the font the traits change.
        QList<Range> bare;
        // The stretches are gathered first and given their font afterwards, so the attributes do
        // not change while they are being enumerated.
        m_text.enumerateAttribute(AttributedString::Attributes::FontKey, range,
            [&bare](const QVariant& value, Range stretch, bool&) {
                if (!value.isValid())
                    bare.append(stretch);
            });
        for (const Range& stretch : bare)
            m_text.addAttribute(AttributedString::Attributes::FontKey, QVariant::fromValue(*m_font), stretch);
    }
    m_text.applyFontTraits(traitMask, range);
}

void AttributedFormatterHost::setParagraphStyle(const ParagraphStyle& style, Range range)
{
    if (range.isNotFound() || range.isEmpty())
        return;
    const qsizetype length = m_text.length();
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, length);
    // A range that clamps to nothing is dropped unless it lies at the text's end, where it can
    // still mean the trailing paragraph.
    if (start == end && start < length)
        return;
    const QString& text = m_text.string();
    // The first paragraph that starts inside the range.
    qsizetype paragraph = paragraphStart(start);
    // A paragraph that began before the range is skipped. With "ab" and "cd" each ended by a line
    // feed, Range(1, 5) moves on from 0 to 3, styles 3 to 6 and then sets the trailing style.
    if (paragraph < start)
        paragraph = paragraphEnd(start);
    // A paragraph starting before `end` is styled to its own end, even where that lies beyond the
    // range.
    while (paragraph < end) {
        const qsizetype next = paragraphEnd(paragraph);
        m_text.addAttribute(AttributedString::Attributes::ParagraphStyleKey, QVariant::fromValue(style),
            Range(paragraph, next - paragraph));
        paragraph = next;
    }
    if (end == length && (length == 0 || isParagraphEnd(text.back())))
        m_trailingParagraphStyle = style;
}

void AttributedFormatterHost::setTemporaryAttributes(
    Range range, const AttributedString::Attributes& attributes)
{
    if (range.isNotFound() || range.isEmpty())
        return;
    // Ranges are kept as given, unclamped, and pile up in order until clearTemporaryAttributes();
    // they do not move with later edits.
    m_temporaryAttributes.append(AttributedString::Run { range, attributes });
}

AttributedString::Attributes AttributedFormatterHost::temporaryAttributesAt(qsizetype index) const
{
    AttributedString::Attributes attributes;
    for (const AttributedString::Run& run : m_temporaryAttributes) {
        if (run.range.contains(index))
            attributes.merge(run.attributes);
    }
    return attributes;
}

void AttributedFormatterHost::beginEditing()
{
    ++m_editingDepth;
}

void AttributedFormatterHost::endEditing()
{
    // An endEditing without a matching begin is ignored, so the depth stays at 0 or above.
    if (m_editingDepth > 0)
        --m_editingDepth;
}

void AttributedFormatterHost::setDefaultParagraphStyle(const ParagraphStyle& style)
{
    m_defaultParagraphStyle = style;
}

void AttributedFormatterHost::setSelectedRange(Range range)
{
    const qsizetype length = m_text.length();
    const qsizetype start = std::clamp<qsizetype>(range.isNotFound() ? length : range.location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(range.isNotFound() ? length : range.end(), start, length);
    m_selectedRange = Range(start, end - start);
    // Counts each call, even one that sets the selection already in place.
    ++m_selectionChanges;
    // The view types with the attributes of the character before the caret (the first one at
    // the start), or of the first selected character.
    if (!m_text.isEmpty()) {
        const qsizetype source = m_selectedRange.length > 0 ? start : std::max<qsizetype>(start - 1, 0);
        m_typingAttributes = m_text.attributesAt(std::min(source, length - 1));
    }
}

void AttributedFormatterHost::setTypingAttributes(const AttributedString::Attributes& attributes)
{
    m_typingAttributes = attributes;
}

void AttributedFormatterHost::defer(std::function<void()> work)
{
    MainQueue::post(std::move(work));
}

} // namespace tw
