#pragma once

#include "platform/AttributedString.h"
#include "text/model/FormatterHost.h"

namespace tw {

// A FormatterHost over an AttributedString, without a view: for tests, tools and whole-text
// styling away from the editor. It keeps the selection, typing attributes, the suppress flag and
// the view's font and default paragraph style as plain values, and posts deferred work on
// MainQueue (so it runs when the main thread's event loop next turns).
//
// Paragraphs end at a line feed or U+2029; a paragraph's style is stored on all its characters,
// and the empty paragraph after a final line break keeps its style beside the text.
class AttributedFormatterHost : public FormatterHost {
public:
    // The text starts with `font` (when given) on every character, as a view gives its font to
    // the text it shows.
    explicit AttributedFormatterHost(
        const QString& text = QString(), std::optional<FontSpec> font = std::nullopt);
    ~AttributedFormatterHost() override;

    AttributedFormatterHost(const AttributedFormatterHost&) = delete;
    AttributedFormatterHost& operator=(const AttributedFormatterHost&) = delete;

    // The text with every attribute set so far.
    const AttributedString& attributedString() const { return m_text; }

    // Replaces the characters of `range` with `string` (attributes by the inheritance rule of
    // AttributedString), moves the caret after them as typing does, and reports the edit to the
    // delegate.
    void replaceCharacters(Range range, const QString& string);

    void setFont(std::optional<FontSpec> font) { m_font = std::move(font); }
    void setShouldSuppressSelectionAdjustment(bool suppress) { m_suppressSelectionAdjustment = suppress; }

    const AttributedString::Attributes& typingAttributes() const { return m_typingAttributes; }
    const std::optional<ParagraphStyle>& defaultParagraphStyle() const { return m_defaultParagraphStyle; }
    // Depth of the open beginEditing brackets (0 outside a pass).
    int editingDepth() const { return m_editingDepth; }
    // How many times the selection was set through setSelectedRange.
    int selectionChanges() const { return m_selectionChanges; }
    // The drawing-only attributes at `index`, later ones over earlier ones.
    AttributedString::Attributes temporaryAttributesAt(qsizetype index) const;

    // FormatterHost
    const QString& string() const override { return m_text.string(); }
    AttributedString::Attributes attributesAt(
        qsizetype index, Range* effectiveRange = nullptr) const override;
    QVariant attributeAt(const QString& key, qsizetype index, Range* effectiveRange = nullptr) const override;
    void enumerateAttribute(const QString& key, Range range,
        const std::function<void(const QVariant& value, Range range, bool& stop)>& body) const override;
    ParagraphStyle paragraphStyleAt(qsizetype index) const override;
    void addAttribute(const QString& key, const QVariant& value, Range range) override;
    void removeAttribute(const QString& key, Range range) override;
    void applyFontTraits(unsigned traitMask, Range range) override;
    void setParagraphStyle(const ParagraphStyle& style, Range range) override;
    void setTemporaryAttributes(Range range, const AttributedString::Attributes& attributes) override;
    void clearTemporaryAttributes() override { m_temporaryAttributes.clear(); }
    void beginEditing() override;
    void endEditing() override;
    std::optional<FontSpec> font() const override { return m_font; }
    void setDefaultParagraphStyle(const ParagraphStyle& style) override;
    Range selectedRange() const override { return m_selectedRange; }
    void setSelectedRange(Range range) override;
    void setTypingAttributes(const AttributedString::Attributes& attributes) override;
    bool shouldSuppressSelectionAdjustment() const override { return m_suppressSelectionAdjustment; }
    void setDelegate(TextFormatter* formatter) override { m_delegate = formatter; }
    TextFormatter* delegate() const override { return m_delegate; }
    void defer(std::function<void()> work) override;

private:
    qsizetype paragraphStart(qsizetype index) const;
    qsizetype paragraphEnd(qsizetype index) const;

    AttributedString m_text;
    std::optional<FontSpec> m_font;
    std::optional<ParagraphStyle> m_defaultParagraphStyle;
    // Style of the empty paragraph after a final line break (or of an empty text).
    std::optional<ParagraphStyle> m_trailingParagraphStyle;
    AttributedString::Attributes m_typingAttributes;
    QList<AttributedString::Run> m_temporaryAttributes;
    Range m_selectedRange;
    bool m_suppressSelectionAdjustment = false;
    int m_editingDepth = 0;
    int m_selectionChanges = 0;
    TextFormatter* m_delegate = nullptr;
};

} // namespace tw
