/*
 * Styles and colours the marks of screenplay markup in the stretch of text being restyled.
 * stylizeRange sets fonts, indents, alignment and lines; colorize sets colours; both run the base
 * class's pass first and then look for a telltale character before trying a pattern, so plain text
 * costs little. Matches become ranges of the whole text that are handed to the host, gathered
 * where many take the same value. Within a pass later steps write over earlier ones, so their
 * order matters. Boneyards are handled apart, over the whole text and with drawing attributes,
 * helped by two flags remembered between calls.
 */
#include "text/model/CommonTextFormatter.h"

#include "Parsers/FountainLineRules.h"
#include "Parsers/MarkupMatcher.h"
#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "text/model/FormatterHost.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tw {

namespace {

using Attributes = AttributedString::Attributes;

// Lets ^ and $ match at each line, which the line patterns below depend on, as they run over
// stretches of several lines.
constexpr Regex::Options lines = Regex::AnchorsMatchLines;

// The emphasis, underline, strikethrough, note, highlight and boneyard spans are found by
// MarkupMatcher (their expressions are MarkupMatcher::pattern()): in linear time, so that a
// paragraph full of marks that never close costs no more to restyle than any other.
using Markup = MarkupMatcher::Kind;

const Regex& sectionHeaderPattern()
{
    // Group 1 takes the marks with the spaces after them, "## " in "## Act", because
    // styleSectionHeaders measures it to hang the marks.
    static const Regex pattern(QStringLiteral(R"(^(#+[ ]*)[^\n]*$)"), lines);
    return pattern;
}

const Regex& synopsisPattern()
{
    // The lookahead refuses a second "=", so a page break line such as "===" is no synopsis. In "=
    // He leaves" group 1 is "= " and group 2 "He leaves".
    static const Regex pattern(QStringLiteral(R"(^(=(?!=)[ ]*)(.*?)$)"), lines);
    return pattern;
}

const Regex& centeredPattern()
{
    // The two groups are just the marks, so that they can be coloured without the text between
    // them.
    static const Regex pattern(QStringLiteral(R"(^(>).*?(<)$)"), lines);
    return pattern;
}

const Regex& forcedRightPattern()
{
    // Needs at least one character before the final ">" and refuses one escaped by a backslash. A
    // centred line ends in "<", so no line matches both patterns.
    static const Regex pattern(QStringLiteral(R"(^.+((?<!\\)\>)$)"), lines);
    return pattern;
}

const Regex& webAddressPattern()
{
    static const Regex pattern(
        QStringLiteral(R"((https?:\/\/)([\da-z\.-]+)\.([a-z\.]{2,6})([\/\w \.-]*)*\/?)"), lines);
    return pattern;
}

const Regex& webAddressGatePattern()
{
    // A quick test for the start of an address, so that the longer pattern is run just on text
    // that has one.
    static const Regex pattern(QStringLiteral(R"((https?:\/\/))"), lines);
    return pattern;
}

// Replaces each web address in `text` by as many "x" as it has characters.
void maskWebAddresses(QString& text)
{
    const QList<Regex::Match> matches = webAddressPattern().matches(text);
    for (const Regex::Match& match : matches)
        text.replace(match.range().location, match.range().length, QString(match.range().length, u'x'));
}

} // namespace

CommonTextFormatter::CommonTextFormatter()
    : m_sectionHeaderColor(QColor::fromRgbF(0.161f, 0.602f, 0.778f, 1.0f))
    , m_highlightTextColor(QColor::fromRgbF(1, 0, 0))
    , m_highlightBackgroundColor(QColor::fromRgbF(1, 1, 0))
    , m_synopsisColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f))
{
}

bool CommonTextFormatter::userDefaultLiveMargins()
{
    return UserDefaults::standard().boolForKey(Global::UserDefaults::liveMargins());
}

void CommonTextFormatter::setFont(const std::optional<FontSpec>& font)
{
    TextFormatter::setFont(font);
    if (!font)
        return;
    // Both widths are rounded up to whole units, 41.3 to 42 for example. Without a font there is
    // nothing to measure, hence the return above.
    setDerivedWidths(std::ceil(widthOfString(QStringLiteral("###### "))),
        std::ceil(widthOfString(QStringLiteral("1234"))));
}

// --- Styling ------------------------------------------------------------------------------

void CommonTextFormatter::stylizeRange(Range range)
{
    TextFormatter::stylizeRange(range);
    FormatterHost* host = textView();
    if (!host)
        return;
    const QStringView text = affectedText();
    if (affectedTextContains(u'#'))
        styleSectionHeaders();
    if (affectedTextContains(u'='))
        styleSynopsis();
    if (affectedTextContains(u'_')) {
        // Underscores inside web addresses never start an underline: match on a copy of the
        // affected text in which the addresses are masked.
        QString masked = text.toString();
        if (webAddressGatePattern().isMatched(masked))
            maskWebAddresses(masked);
        // Matching uses the masked copy but the ranges apply to the real text, which works because
        // masking keeps each character's position.
        styleUnderlineInRange(affectedRange(), masked);
    }
    if (affectedTextContains(u'*'))
        styleEmphasis();
    // The setting is looked up just when one of the marks is present. It governs alignment alone:
    // colorize colours these marks whether live margins are on or off.
    const bool liveMarginsOn
        = (affectedTextContains(u'<') || affectedTextContains(u'>')) && userDefaultLiveMargins();
    if (liveMarginsOn && affectedTextContains(u'<'))
        styleAlignedLines(centeredPattern(), ParagraphStyle::Alignment::Center);
    if (liveMarginsOn && affectedTextContains(u'>'))
        styleAlignedLines(forcedRightPattern(), ParagraphStyle::Alignment::Right);
    if (affectedTextContains(u"~~"))
        styleStrikethroughs();
    updateTypingAttributes();
}

void CommonTextFormatter::styleSectionHeaders()
{
    FormatterHost* host = textView();
    enumerateMatches(sectionHeaderPattern(), affectedRange(), [this, host](const Regex::Match& match) {
        host->applyFontTraits(FontSpec::Bold, match.range());
        // The marks hang left of the text column, but never left of the paragraph's zero point.
        ParagraphStyle style = host->paragraphStyleAt(match.range().location);
        const qreal marks = widthOfString(match.captured(host->string(), 1));
        // The line starts left of the head indent by the width of the marks: a head indent of 60
        // with marks 20 wide gives 40, and marks 70 wide give 0 instead of -10.
        style.setFirstLineHeadIndent(std::max<qreal>(0, style.headIndent() - marks));
        // With a head indent of 0 or more the sum is not negative, so the tail indent comes out as
        // 0.
        style.setTailIndent(std::min<qreal>(style.headIndent() + marks, 0));
        host->setParagraphStyle(style, match.range());
    });
}

void CommonTextFormatter::styleSynopsis()
{
    FormatterHost* host = textView();
    const bool italic = UserDefaults::standard().boolForKey(Global::UserDefaults::italicizeSynopses());
    enumerateMatches(synopsisPattern(), affectedRange(), [this, host, italic](const Regex::Match& match) {
        if (italic)
            host->applyFontTraits(FontSpec::Italic, match.range());
        // Wrapped lines align under the text after the marks.
        ParagraphStyle style = host->paragraphStyleAt(match.range().location);
        // Adds to the indent the paragraph has now, so the style must have been set afresh before
        // each restyle: marks 12 wide take 0 to 12, but a second run over that result would give
        // 24.
        style.setHeadIndent(
            style.headIndent() + std::round(widthOfString(match.captured(host->string(), 1))));
        host->setParagraphStyle(style, match.range());
    });
}

// `maskedText` must match the text of `range` character for character. Matches count from its
// start, so one at 4 in a range starting at 100 underlines from 104. The whole match is
// underlined, marks included.
void CommonTextFormatter::styleUnderlineInRange(Range range, const QString& maskedText)
{
    FormatterHost* host = textView();
    const QList<Regex::Match> matches = MarkupMatcher::matches(Markup::Underline, maskedText);
    QList<Range> underlined;
    underlined.reserve(matches.size());
    for (const Regex::Match& match : matches)
        underlined.append(Range(range.location + match.range().location, match.range().length));
    if (!underlined.isEmpty())
        host->addAttributeInRanges(Attributes::UnderlineStyleKey, 1, underlined);
}

void CommonTextFormatter::styleEmphasis()
{
    FormatterHost* host = textView();
    // Every span of one kind gets the same traits, so each kind is one change of the text.
    const auto traitOnText = [this, host](MarkupMatcher::Kind kind, unsigned traits) {
        QList<Range> texts;
        // Group 2 is the text between the marks; the marks keep the font they had.
        enumerateMarkup(
            kind, affectedRange(), [&texts](const Regex::Match& match) { texts.append(match.range(2)); });
        if (!texts.isEmpty())
            host->applyFontTraitsInRanges(traits, texts);
    };
    traitOnText(Markup::EditorBoldItalic, FontSpec::Bold | FontSpec::Italic);
    traitOnText(Markup::EditorBold, FontSpec::Bold);
    traitOnText(Markup::EditorItalic, FontSpec::Italic);
}

void CommonTextFormatter::styleAlignedLines(const Regex& pattern, ParagraphStyle::Alignment alignment)
{
    FormatterHost* host = textView();
    // Starts from the default style, not the paragraph's own, so indents set by the earlier steps
    // of stylizeRange are replaced along with the alignment.
    ParagraphStyle style = defaultParagraphStyle();
    style.setAlignment(alignment);
    enumerateMatches(pattern, affectedRange(),
        [host, &style](const Regex::Match& match) { host->setParagraphStyle(style, match.range()); });
}

void CommonTextFormatter::styleStrikethroughs()
{
    FormatterHost* host = textView();
    QList<Range> struck;
    enumerateMarkup(Markup::Strikethrough, affectedRange(),
        [&struck](const Regex::Match& match) { struck.append(match.range()); });
    if (!struck.isEmpty())
        host->addAttributeInRanges(Attributes::StrikethroughStyleKey, 1, struck);
}

// --- Colouring ----------------------------------------------------------------------------

void CommonTextFormatter::colorize()
{
    TextFormatter::colorize();
    FormatterHost* host = textView();
    if (!host)
        return;
    // Opened after the last early return, so that each beginEditing meets its endEditing; a return
    // added further down would leave the bracket open.
    host->beginEditing();
    // Headers are coloured as whole lines and come first, so that marks inside them, such as the
    // asterisks in "# An *old* house", can then take the markup colour.
    if (affectedTextContains(u'#'))
        colorSectionHeaders();
    if (affectedTextContains(u'='))
        colorSynopsis();
    if (affectedTextContains(u"==="))
        colorPageBreaks();
    if (affectedTextContains(u'_'))
        colorGroupsInMarkup(Markup::Underline, { 1, 3 });
    if (affectedTextContains(u'*')) {
        colorGroupsInMarkup(Markup::EditorBoldItalic, { 1, 3 });
        colorGroupsInMarkup(Markup::EditorBold, { 1, 3 });
        colorGroupsInMarkup(Markup::EditorItalic, { 1, 3 });
    }
    if (affectedTextContains(u'<'))
        colorGroupsInMarkup(centeredPattern(), { 1, 2 });
    if (affectedTextContains(u"[["))
        colorNotes();
    if (affectedTextContains(u'+'))
        colorForcedHighlights();
    if (affectedTextContains(u'>'))
        colorGroupsInMarkup(forcedRightPattern(), { 1 });
    if (affectedTextContains(u'~'))
        colorGroupsInMarkup(Markup::Strikethrough, { 1, 3 });
    host->endEditing();
    updateTypingAttributes();
}

void CommonTextFormatter::colorSectionHeaders()
{
    enumerateMatches(sectionHeaderPattern(), affectedRange(),
        [this](const Regex::Match& match) { colorTextInRange(match.range(), m_sectionHeaderColor); });
}

void CommonTextFormatter::colorSynopsis()
{
    enumerateMatches(synopsisPattern(), affectedRange(), [this](const Regex::Match& match) {
        colorTextInRange(match.range(1), markupColor());
        colorTextInRange(match.range(2), m_synopsisColor);
    });
}

void CommonTextFormatter::colorPageBreaks()
{
    // A page break is a line of three or more "=" and nothing else: the parsers' rule, so the
    // editor marks exactly the lines that break pages in print.
    FormatterHost* host = textView();
    const Range range = affectedRange();
    const QStringView text = affectedText();
    qsizetype start = 0;
    // The last line may lack a line feed: in "a", a line feed and "===", the second line starts at
    // 2, ends at the text size 5, and start becomes 6, which ends the loop. An empty text gives
    // one empty line.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.mid(start, end - start);
        // The cheap prefix test comes first, as the full rule needs a QString copy of the line.
        // underlinesHeader expects a position in the whole text, hence the added location.
        if (line.startsWith(u"===") && FountainLineRules::matchPageBreak(line.toString())
            && !underlinesHeader(range.location + start)) {
            const Range lineRange(range.location + start, line.size());
            // The attribute's value is the colour itself, so it is not set when there is no valid
            // one.
            if (markupColor().isValid())
                host->addAttribute(
                    FormatterHost::PageBreakKey, QVariant::fromValue(markupColor()), lineRange);
            colorTextInRange(lineRange, markupColor());
        }
        start = end + 1;
    }
}

// Here no line counts as the underline of a header, so colorPageBreaks marks each line that meets
// the page break rule.
bool CommonTextFormatter::underlinesHeader(qsizetype) const
{
    return false;
}

// The groups all take one colour, so they are coloured in one change of the text.
void CommonTextFormatter::colorGroupsInMarkup(const Regex& pattern, std::initializer_list<int> groups)
{
    QList<Range> marks;
    // Copying an initializer_list does not copy its elements: they live in the caller's braces
    // until this call returns, so the lambda must not be kept for later.
    enumerateMatches(pattern, affectedRange(), [&marks, groups](const Regex::Match& match) {
        for (int group : groups)
            marks.append(match.range(group));
    });
    colorTextInRanges(marks, markupColor());
}

// For spans found by MarkupMatcher the callers pass { 1, 3 }, the opening and closing marks on
// either side of group 2.
void CommonTextFormatter::colorGroupsInMarkup(MarkupMatcher::Kind kind, std::initializer_list<int> groups)
{
    QList<Range> marks;
    enumerateMarkup(kind, affectedRange(), [&marks, groups](const Regex::Match& match) {
        for (int group : groups)
            marks.append(match.range(group));
    });
    colorTextInRanges(marks, markupColor());
}

void CommonTextFormatter::colorNotes()
{
    FormatterHost* host = textView();
    // Notes never overlap: all of them, then all their texts, each in one change of the text,
    // give what colouring them note by note would.
    QList<Range> notes;
    QList<Range> texts;
    enumerateMarkup(Markup::EditorNote, affectedRange(), [host, &notes, &texts](const Regex::Match& match) {
        // A note that runs across a blank line is no note.
        if (QStringView(host->string()).mid(match.range().location, match.range().length).contains(u"\n\n"))
            return;
        notes.append(match.range());
        texts.append(match.range(2));
    });
    // The order counts: the whole note first takes the markup colour, then its text is painted
    // over. Swapped, the markup colour would cover the text.
    colorTextInRanges(notes, markupColor());
    colorTextInRanges(texts, m_notesColor);
}

void CommonTextFormatter::colorForcedHighlights()
{
    FormatterHost* host = textView();
    QList<Range> highlights;
    enumerateMarkup(Markup::EditorHighlight, affectedRange(),
        [&highlights](const Regex::Match& match) { highlights.append(match.range()); });
    colorTextInRanges(highlights, m_highlightTextColor);
    // Without a valid background the text colour is still applied and just the highlight attribute
    // is left out.
    if (m_highlightBackgroundColor.isValid() && !highlights.isEmpty())
        host->addAttributeInRanges(
            FormatterHost::ForcedHighlightKey, QVariant::fromValue(m_highlightBackgroundColor), highlights);
}

// --- Boneyards and web addresses ------------------------------------------------------------

void CommonTextFormatter::colorBoneyards(const QString& string)
{
    if (!markupColor().isValid())
        return;
    Attributes attributes;
    attributes.setForegroundColor(markupColor());
    const QList<Regex::Match> matches = MarkupMatcher::matches(Markup::Boneyard, string);
    for (const Regex::Match& match : matches)
        addDrawingAttributes(match.range(), attributes);
}

void CommonTextFormatter::colorBoneyardsInPrivateCopy()
{
    // Whether `text` holds a "/*" and a "*/", looking only at its slashes.
    const auto search = [](QStringView text, bool& opens, bool& closes) {
        opens = false;
        closes = false;
        for (qsizetype slash = text.indexOf(u'/'); slash >= 0 && !(opens && closes);
             slash = text.indexOf(u'/', slash + 1)) {
            opens = opens || (slash + 1 < text.size() && text.at(slash + 1) == u'*');
            closes = closes || (slash > 0 && text.at(slash - 1) == u'*');
        }
    };
    const QString& text = attributedString().string();
    const Range affected = affectedRange();
    // A not-found range stands for the whole text, so both flags are then worked out anew.
    const bool whole = affected.isNotFound() || (affected.location <= 0 && affected.end() >= text.size());
    bool opens = m_mayOpenBoneyard;
    bool closes = m_mayCloseBoneyard;
    if (!whole && !(opens && closes)) {
        // A mark the edit made lies in the restyled paragraphs or straddles their edge.
        const qsizetype from = std::clamp<qsizetype>(affected.location - 1, 0, text.size());
        // With a range from 10 to 20 the search covers 9 to 21, so a "/" at 19 is seen together
        // with an untouched "*" at 20.
        const qsizetype to = std::clamp<qsizetype>(affected.end() + 1, from, text.size());
        bool opensHere = false;
        bool closesHere = false;
        search(QStringView(text).sliced(from, to - from), opensHere, closesHere);
        opens = opens || opensHere;
        closes = closes || closesHere;
    }
    // This search also runs when both flags were already set, since the edit may have removed one
    // of the marks.
    if (whole || (opens && closes))
        search(text, opens, closes);
    m_mayOpenBoneyard = opens;
    m_mayCloseBoneyard = closes;
    if (opens && closes)
        colorBoneyards(text);
}

QString CommonTextFormatter::stringByRemovingURLsInString(const QString& string) const
{
    QString result = string;
    // The addresses are looked up in the affected part of the host's text but masked in `string`,
    // so `string` must line up with that text from its first character.
    enumerateMatches(webAddressPattern(), affectedRange(), [&result](const Regex::Match& match) {
        // Clipped to the string, which may be shorter than the host's text; masks of equal length
        // keep the later positions right.
        const Range range = match.range().intersection(Range(0, result.size()));
        result.replace(range.location, range.length, QString(range.length, u'x'));
    });
    return result;
}

} // namespace tw
