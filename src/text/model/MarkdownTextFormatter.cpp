#include "text/model/MarkdownTextFormatter.h"

#include "text/model/FormatterHost.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace tw {

namespace {

using Attributes = AttributedString::Attributes;

constexpr Regex::Options lines = Regex::AnchorsMatchLines;

// Whether `text` holds, anywhere, a number, a period and a space, or a bullet character and a
// space: every list item holds one. A plain scan; the gate runs over the whole restyled text on
// every key, and a search for either pattern tried both at every character.
bool holdsListMarker(QStringView text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ' || c.isLetter())
            continue;
        if ((c == u'-' || c == u'*' || c == u'+' || c == u'\u2022') && text[i + 1] == u' ')
            return true;
        if (c.isDigit() && text[i + 1] == u'.' && i + 2 < text.size() && text[i + 2] == u' ')
            return true;
    }
    return false;
}

// Group 1: indentation (tabs or runs of four spaces); group 2: the marker and its spaces.
const Regex& orderedListPattern()
{
    static const Regex pattern(QStringLiteral(R"(^((?:\t|[ ]{4})*)(\d+\.[ ]+))"), lines);
    return pattern;
}

const Regex& unorderedListPattern()
{
    static const Regex pattern(QStringLiteral(R"(^((?:\t|[ ]{4})*)([-\*\+\•]+[ ]+))"), lines);
    return pattern;
}

const Regex& blockquotePattern()
{
    static const Regex pattern(QStringLiteral(R"(^(>+[ ]*).*(?!<)$)"), lines);
    return pattern;
}

// A line break, the header line, its underline and the line break after it.
const Regex& equalsHeaderPattern()
{
    static const Regex pattern(QStringLiteral(R"(\n([^\n]+)\n(=+)\n)"), lines);
    return pattern;
}

const Regex& dashesHeaderPattern()
{
    static const Regex pattern(QStringLiteral(R"(\n([^\n]+)\n(-+)\n)"), lines);
    return pattern;
}

// A line of three or more "-", "_" or "*", each optionally followed by spaces.
const Regex& horizontalRulePattern()
{
    static const Regex pattern(QStringLiteral(R"((?<!.)((-[ ]*){3,}|(_[ ]*){3,}|(\*[ ]*){3,})(?!.))"), lines);
    return pattern;
}

// A link definition line, "[name]: target title": "[" in group 1, the name in 2, "]:" in 3,
// target and title in 4.
const Regex& definitionLinePattern()
{
    static const Regex pattern(
        QStringLiteral(R"(^[ \t]*(\[)([^\]\n]+)(\]:)[ ]*(([^ \n]+)[ ]*(.*?))$)"), lines);
    return pattern;
}

} // namespace

// --- Styling ------------------------------------------------------------------------------

void MarkdownTextFormatter::stylizeRange(Range range)
{
    CommonTextFormatter::stylizeRange(range);
    FormatterHost* host = textView();
    if (!host)
        return;
    if (holdsListMarker(affectedText())) {
        styleOrderedListsInRange(range);
        styleUnorderedListsInRange(range);
    }
    if (affectedTextContains(u'>'))
        styleBlockquoteInRange(range);
    // An underline is a line of "=" or "-" signs, however short; a test for "===" or "---"
    // would leave a header underlined with "==" bold or not by what the neighbouring
    // paragraphs hold.
    if (affectedTextContains(u"\n=") || affectedTextContains(u"\n-"))
        styleATXHeadersInRange(range);
    if (affectedTextContains(u'-') || affectedTextContains(u'_') || affectedTextContains(u'*'))
        styleHorizontalRuleInRange(range);
    updateTypingAttributes();
}

void MarkdownTextFormatter::addIndentationWidth(ParagraphStyle& style, const QString& indentation) const
{
    if (indentation.isEmpty())
        return;
    QString tabs = indentation;
    tabs.replace(QStringLiteral("    "), QStringLiteral("\t"));
    style.setHeadIndent(style.headIndent() + widthOfString(tabs, &style));
}

void MarkdownTextFormatter::styleOrderedListsInRange(Range range)
{
    FormatterHost* host = textView();
    enumerateMatches(orderedListPattern(), range, [this, host](const Regex::Match& match) {
        ParagraphStyle style = host->paragraphStyleAt(match.range().location);
        const qreal head = style.headIndent() + 5 * letterWidth();
        const qreal marker = widthOfString(match.captured(host->string(), 2), &style);
        // The number hangs left of the item's text, which starts at `head` on every line.
        style.setFirstLineHeadIndent(std::max<qreal>(0, head - marker));
        style.setHeadIndent(head);
        style.setTailIndent(-head);
        QList<ParagraphStyle::TabStop> stops;
        for (qreal factor : { 0.5, 1.0, 1.5, 2.0, 2.5 })
            stops.append(ParagraphStyle::TabStop { factor * head - marker, ParagraphStyle::Alignment::Left });
        style.setTabStops(stops);
        addIndentationWidth(style, match.captured(host->string(), 1));
        host->setParagraphStyle(style, match.range());
    });
}

void MarkdownTextFormatter::styleUnorderedListsInRange(Range range)
{
    FormatterHost* host = textView();
    enumerateMatches(unorderedListPattern(), range, [this, host](const Regex::Match& match) {
        ParagraphStyle style = host->paragraphStyleAt(match.range().location);
        const qreal head = style.headIndent() + 3 * letterWidth();
        QList<ParagraphStyle::TabStop> stops;
        for (qreal factor : { 0.5, 1.0, 1.5, 2.0, 2.5 })
            stops.append(ParagraphStyle::TabStop { factor * head, ParagraphStyle::Alignment::Left });
        style.setTabStops(stops);
        const qreal marker = widthOfString(match.captured(host->string(), 2), &style);
        // The bullet starts at `head`; wrapped lines align with the text after it.
        style.setFirstLineHeadIndent(head);
        style.setHeadIndent(head + marker);
        style.setTailIndent(-head);
        addIndentationWidth(style, match.captured(host->string(), 1));
        host->setParagraphStyle(style, match.range());
    });
}

void MarkdownTextFormatter::styleBlockquoteInRange(Range range)
{
    FormatterHost* host = textView();
    enumerateMatches(blockquotePattern(), range, [this, host](const Regex::Match& match) {
        ParagraphStyle style = host->paragraphStyleAt(match.range().location);
        const QString marks = match.captured(host->string(), 1);
        const qreal marksWidth = widthOfString(marks, &style);
        // Three letter widths per mark character, so deeper quotes step further in.
        const qreal head = style.headIndent() + marks.size() * 3 * letterWidth();
        style.setHeadIndent(head + marksWidth);
        style.setFirstLineHeadIndent(head);
        style.setTailIndent(-head);
        host->setParagraphStyle(style, match.range());
    });
}

void MarkdownTextFormatter::styleATXHeadersInRange(Range range)
{
    FormatterHost* host = textView();
    // The pattern needs the line break before the header line. A restyled range starts just
    // after a line break, so that break is taken in; otherwise a header after a blank line
    // would lose its bold whenever its own paragraph is edited. The first line of the text has
    // no break before it and stays regular. The bold starts after that break: it ends the
    // previous paragraph, which a pass over this one does not clear.
    const QString& text = host->string();
    if (range.location > 0 && range.location <= text.size() && text.at(range.location - 1) == u'\n')
        range = Range(range.location - 1, range.length + 1);
    const auto bold = [host](const Regex::Match& match) {
        host->applyFontTraits(FontSpec::Bold, Range(match.range().location + 1, match.range().length - 1));
    };
    enumerateMatches(equalsHeaderPattern(), range, bold);
    enumerateMatches(dashesHeaderPattern(), range, bold);
}

bool MarkdownTextFormatter::underlinesHeader(qsizetype lineStart) const
{
    const FormatterHost* host = textView();
    if (!host || lineStart <= 0)
        return false;
    const QString& text = host->string();
    const qsizetype previousEnd = std::min(lineStart - 1, text.size());
    if (previousEnd <= 0)
        return false;
    const qsizetype previousStart = text.lastIndexOf(u'\n', previousEnd - 1) + 1;
    return !QStringView(text).mid(previousStart, previousEnd - previousStart).trimmed().isEmpty();
}

void MarkdownTextFormatter::styleHorizontalRuleInRange(Range range)
{
    FormatterHost* host = textView();
    enumerateMatches(horizontalRulePattern(), range, [host](const Regex::Match& match) {
        ParagraphStyle style = host->paragraphStyleAt(match.range().location);
        style.setAlignment(ParagraphStyle::Alignment::Center);
        host->setParagraphStyle(style, match.range());
    });
}

// --- Colouring ----------------------------------------------------------------------------

void MarkdownTextFormatter::colorize()
{
    CommonTextFormatter::colorize();
    FormatterHost* host = textView();
    if (!host)
        return;
    // The same test as for styling: one that left out "•" or runs of marks would colour such
    // markers only when another list item happened to share the restyled paragraphs.
    if (holdsListMarker(affectedText()))
        colorListMarkers();
    if (affectedTextContains(u'>'))
        colorBlockquotes();
    if (!MarkupMatcher::matches(MarkupMatcher::Kind::BracketPair, host->string(), affectedRange())
             .isEmpty()) {
        colorInlineLine();
        colorReferencedLink();
    }
    if (affectedTextContains(u'-') || affectedTextContains(u'_') || affectedTextContains(u'*'))
        colorHorizontalRule();
    colorBackTicks();
    colorBoneyardsInPrivateCopy();
    updateTypingAttributes();
}

void MarkdownTextFormatter::colorListMarkers()
{
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    const auto marker = [this, grey](const Regex::Match& match) { colorTextInRange(match.range(2), grey); };
    enumerateMatches(orderedListPattern(), affectedRange(), marker);
    enumerateMatches(unorderedListPattern(), affectedRange(), marker);
}

void MarkdownTextFormatter::colorBlockquotes()
{
    enumerateMatches(blockquotePattern(), affectedRange(),
        [this](const Regex::Match& match) { colorTextInRange(match.range(1), markupColor()); });
}

// Links of one kind never overlap, so colouring every whole link and then every link text,
// each as one change of the text, gives what colouring them link by link would; link by link,
// each change cut the runs of a paragraph holding many links again.
void MarkdownTextFormatter::colorInlineLine()
{
    QList<Range> links;
    QList<Range> texts;
    enumerateMarkup(
        MarkupMatcher::Kind::EditorInlineLink, affectedRange(), [&links, &texts](const Regex::Match& match) {
            links.append(match.range());
            texts.append(match.range(2));
        });
    colorTextInRanges(links, markupColor());
    colorTextInRanges(texts, m_linkColor);
}

void MarkdownTextFormatter::colorReferencedLink()
{
    FormatterHost* host = textView();
    // The definitions to colour, found after the walk over the links.
    QList<QString> ids;
    QList<Range> links;
    QList<Range> texts;
    enumerateMarkup(MarkupMatcher::Kind::EditorReferenceLink, affectedRange(),
        [host, &ids, &links, &texts](const Regex::Match& match) {
            links.append(match.range());
            texts.append(match.range(2));
            const QString id = match.captured(host->string(), 4);
            if (!id.isEmpty())
                ids.append(id);
        });
    colorTextInRanges(links, markupColor());
    colorTextInRanges(texts, m_linkColor);
    if (ids.isEmpty())
        return;
    // "[id]: target title" lines of the cited names: brackets, colon, target and title in the
    // mark-up colour. A name holds no "]" or line feed, so a definition line names the text
    // between its "[" and its first "]"; one walk over the lines finds the definitions of all
    // the names, however many a paragraph cites.
    const QSet<QString> cited(ids.cbegin(), ids.cend());
    QList<Range> marks;
    enumerateMatches(
        definitionLinePattern(), affectedRange(), [host, &cited, &marks](const Regex::Match& match) {
            if (!cited.contains(match.captured(host->string(), 2)))
                return;
            for (int group : { 1, 3, 4 })
                marks.append(match.range(group));
        });
    colorTextInRanges(marks, markupColor());
}

void MarkdownTextFormatter::colorHorizontalRule()
{
    if (!m_linkColor.isValid())
        return;
    FormatterHost* host = textView();
    QColor background = m_linkColor;
    background.setAlphaF(0.2f);
    enumerateMatches(
        horizontalRulePattern(), affectedRange(), [this, host, &background](const Regex::Match& match) {
            colorTextInRange(match.range(1), textColor());
            host->addAttribute(
                Attributes::BackgroundColorKey, QVariant::fromValue(background), match.range(1));
        });
}

QList<Range> MarkdownTextFormatter::codeSpans(QStringView text, qsizetype limit)
{
    // The rule is the pattern (?<!\\)`[^`]*(?<!\\)` matched from the start of the text: a span
    // opens at a backtick without a backslash before it and closes at the very next backtick,
    // which must not have one either; when it has, nothing opens there and the search goes on
    // after it. Walking the backticks finds the same spans without a pattern engine, fast
    // enough to run over the whole text on every key.
    const auto escaped = [text](qsizetype at) { return at > 0 && text.at(at - 1) == u'\\'; };
    QList<Range> spans;
    qsizetype open = text.indexOf(u'`');
    while (open >= 0 && open < limit) {
        if (escaped(open)) {
            open = text.indexOf(u'`', open + 1);
            continue;
        }
        const qsizetype close = text.indexOf(u'`', open + 1);
        if (close < 0)
            break;
        if (!escaped(close))
            spans.append(Range(open, close + 1 - open));
        open = text.indexOf(u'`', close + 1);
    }
    return spans;
}

void MarkdownTextFormatter::colorBackTicks()
{
    FormatterHost* host = textView();
    const Range affected = affectedRange();
    if (affected.isEmpty())
        return;
    // A span can open far before the edited paragraphs, so spans are paired from the start of
    // the text; only their parts inside the affected range are coloured, as nothing else was
    // cleared.
    // All parts take one colour and one background, each given in one change of the text.
    QList<Range> parts;
    for (const Range& span : codeSpans(host->string(), affected.end())) {
        const Range part = span.intersection(affected);
        if (!part.isEmpty())
            parts.append(part);
    }
    if (parts.isEmpty())
        return;
    colorTextInRanges(parts, m_codeBlockTextColor);
    if (m_codeBlockBackgroundColor.isValid())
        host->addAttributeInRanges(
            FormatterHost::CodeHighlightKey, QVariant::fromValue(m_codeBlockBackgroundColor), parts);
}

} // namespace tw
