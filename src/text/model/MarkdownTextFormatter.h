#pragma once

#include "text/model/CommonTextFormatter.h"

namespace tw {

// Live styling of Markdown prose, on top of the shared mark-up: hanging indents for ordered and
// unordered list items, indented block quotes, centred horizontal rules, bold two-line headers
// (a line underlined with "=" or "-"), and the colours of list and quote markers, inline and
// reference links, rules and code spans. Headers with leading "#", emphasis, notes and boneyards
// come from the shared layer. Only attributes change, never characters.
//
// The three colours have no default; while one is unset, what it would colour keeps the colour
// of the earlier steps (and rules get no background without linkColor).
class MarkdownTextFormatter : public CommonTextFormatter {
public:
    MarkdownTextFormatter() = default;

    // Link texts; at 20 % opacity the background of horizontal rules.
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor& color) { m_linkColor = color; }
    QColor codeBlockTextColor() const { return m_codeBlockTextColor; }
    void setCodeBlockTextColor(const QColor& color) { m_codeBlockTextColor = color; }
    // The value of the code-highlight attribute, drawn as the background of code spans.
    QColor codeBlockBackgroundColor() const { return m_codeBlockBackgroundColor; }
    void setCodeBlockBackgroundColor(const QColor& color) { m_codeBlockBackgroundColor = color; }

    void stylizeRange(Range range) override;
    void colorize() override;

    // The code spans ("`...`", across lines, neither backtick escaped with a backslash) of
    // `text` that open before `limit`, paired from the start of the text, in order.
    static QList<Range> codeSpans(QStringView text, qsizetype limit);

protected:
    // A line of "=" right under a line that holds text underlines a header.
    bool underlinesHeader(qsizetype lineStart) const override;

private:
    void styleOrderedListsInRange(Range range);
    void styleUnorderedListsInRange(Range range);
    void styleBlockquoteInRange(Range range);
    // Bold two-line headers: a line underlined with a line of "=" or "-" signs.
    void styleATXHeadersInRange(Range range);
    void styleHorizontalRuleInRange(Range range);
    // Adds the width of a list item's leading indentation (runs of four spaces read as tabs,
    // measured against the item's tab stops) to the head indent, so wrapped lines of a nested
    // item move right with it.
    void addIndentationWidth(ParagraphStyle& style, const QString& indentation) const;

    void colorListMarkers();
    void colorBlockquotes();
    void colorInlineLine();
    void colorReferencedLink();
    void colorHorizontalRule();
    void colorBackTicks();

    QColor m_linkColor;
    QColor m_codeBlockTextColor;
    QColor m_codeBlockBackgroundColor;
};

} // namespace tw
