/*
 * Styles and colours Fountain elements by running line-based patterns over the affected range and
 * setting attributes through the host for the matches. stylizeRange sets fonts, paragraph layout
 * and dialogue backgrounds, while colorize sets text colours; both let the base class go first and
 * stop there without a host. An upper-case scene heading with text right below it also fits the
 * dialogue pattern, so cues are tested with isSceneHeading before a block is treated as speech.
 * Order matters where elements overlap, because a later paragraph style replaces an earlier one.
 */
#include "text/model/FountainTextFormatter.h"

#include "text/model/FormatterHost.h"

namespace tw {

namespace {

constexpr Regex::Options lines = Regex::AnchorsMatchLines;
constexpr Regex::Options linesAnyCase = Regex::AnchorsMatchLines | Regex::CaseInsensitive;

// Fractions of the text column for the dialogue layout.
constexpr qreal defaultTail = 0.86535;
constexpr qreal cueIndent = 0.34683;
constexpr qreal dialogueIndent = 0.22337;
constexpr qreal dialogueWidth = 0.42;
constexpr qreal parentheticalIndent = 0.27275;
constexpr qreal parentheticalWidth = 0.36;

// Shared by the line-by-line search and the whole-text test, so both agree on what a heading is.
// The word boundary lets "INT. HOUSE" and "int./ext. car" match but not "Interior"; leading
// emphasis marks are skipped, as in "**EXT. ROAD".
const QString& sceneHeadingText()
{
    static const QString pattern = QStringLiteral(R"(^(?:[*_+]*)(int|ext|i\.??\/e|e\.??\/i)\b.*$)");
    return pattern;
}

const Regex& sceneHeadingPattern()
{
    static const Regex pattern(sceneHeadingText(), linesAnyCase);
    return pattern;
}

// The same rule applied to one piece of text as a whole.
const Regex& sceneHeadingTest()
{
    // Without AnchorsMatchLines "^" matches only at the start of the text, so a heading on a later
    // line does not count.
    static const Regex pattern(sceneHeadingText(), Regex::CaseInsensitive);
    return pattern;
}

// One "." then a character that is neither "." nor a space: "..." and ". x" are not headings.
const Regex& forcedSceneHeadingPattern()
{
    static const Regex pattern(QStringLiteral(R"(^(\.)([^\. ][^\n]*)$)"), linesAnyCase);
    return pattern;
}

const Regex& lyricsPattern()
{
    // Group 1 holds only the "~", so colorize can grey the mark and leave the lyric's own colour
    // alone.
    static const Regex pattern(QStringLiteral(R"(^(~)([^~].*)$)"), linesAnyCase);
    return pattern;
}

// A line without lower-case letters ending in "TO:", not opening with "#", ".", "!", "@" or a space.
const Regex& transitionPattern()
{
    // Case must count here: ignoring it would make the a-z exclusions reject capitals too, and
    // "CUT TO:" would no longer match.
    static const Regex pattern(QStringLiteral(R"(^([^\#\.\!\@\na-z ][^a-z\n]*)??TO:[ ]??$)"), lines);
    return pattern;
}

// ">" at the start of a line that holds no "<" (a centred line is no transition).
const Regex& forcedTransitionPattern()
{
    // The character classes accept line breaks, but the lazy quantifiers stop at the first line
    // end, which keeps the match on one line.
    static const Regex pattern(QStringLiteral(R"(^(>)[^<]*?[^<]??$)"), linesAnyCase);
    return pattern;
}

const Regex& forcedActionPattern()
{
    static const Regex pattern(QStringLiteral(R"(^(\!)(?![ ]).*$)"), lines);
    return pattern;
}

const Regex& forcedCuePattern()
{
    static const Regex pattern(QStringLiteral(R"(^@)"), lines);
    return pattern;
}

// Group 1: the block (cue line, its line break, the dialogue lines); group 2: the cue line
// (a forced "@" cue, or an upper-case name with optional parenthesised extensions); group 3:
// the dialogue, one or more non-empty lines. Blank lines after the block match but are in no
// group.
const Regex& dialogueBlockPattern()
{
    // An unforced cue needs at least two characters and may not end in ":", so "CUT TO:" opens no
    // block. Lower case is accepted inside the parentheses, as in "ANNA (off)", while "Anna" alone
    // is no cue.
    static const Regex pattern(
        QStringLiteral(
            R"(^(([ ]*(?:(?:@.+)|(?:\d*[A-Z][^a-z\n:]*[^:\n](?:[ ]*\(.+?\)[ ]*)*?)))\n((([^\n]+(\n|$)))+))\n*)"),
        lines);
    return pattern;
}

const Regex& parentheticalLinePattern()
{
    static const Regex pattern(QStringLiteral(R"(^\(.*?\)[ ]*$)"), lines);
    return pattern;
}

} // namespace

FountainTextFormatter::FountainTextFormatter()
    : m_sceneHeaderColor(QColor::fromRgbF(0.976f, 0.149f, 0.447f, 1.0f))
    , m_characterHighlightingTextColor(QColor::fromRgbF(1, 1, 0))
{
    // The mark-up colour is kept by the base class, so it is set by a call instead of in the
    // initialiser list.
    setMarkupColor(QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f));
}

bool FountainTextFormatter::isSceneHeading(const QString& text)
{
    return sceneHeadingTest().isMatched(text);
}

QString FountainTextFormatter::characterName(const QString& cue)
{
    // Without "(" or "^" the whole cue is the name. "Anna (V.O.) ^" is cut at the "(" and becomes
    // "ANNA"; "@McCoy" becomes "@MCCOY", so the colour map needs the "@" in its key as well.
    qsizetype end = cue.size();
    for (qsizetype i = 0; i < cue.size(); ++i) {
        if (cue.at(i) == u'(' || cue.at(i) == u'^') {
            end = i;
            break;
        }
    }
    return cue.first(end).trimmed().toUpper();
}

ParagraphStyle FountainTextFormatter::defaultParagraphStyle() const
{
    ParagraphStyle style = CommonTextFormatter::defaultParagraphStyle();
    style.setTailIndent(maxColumnWidth() * defaultTail);
    return style;
}

// --- Styling ------------------------------------------------------------------------------

void FountainTextFormatter::stylizeRange(Range range)
{
    CommonTextFormatter::stylizeRange(range);
    FormatterHost* host = textView();
    if (!host)
        return;
    const auto bold
        = [host](const Regex::Match& match) { host->applyFontTraits(FontSpec::Bold, match.range()); };
    enumerateMatches(sceneHeadingPattern(), affectedRange(), bold);
    // The pattern cannot match without a literal ".", so this check saves a regex run and loses no
    // heading. The similar checks below work the same way.
    if (affectedTextContains(u'.'))
        enumerateMatches(forcedSceneHeadingPattern(), affectedRange(), bold);

    ParagraphStyle rightAligned = defaultParagraphStyle();
    rightAligned.setAlignment(ParagraphStyle::Alignment::Right);
    if (liveMargins() && affectedTextContains(u"TO:")) {
        enumerateMatches(
            transitionPattern(), affectedRange(), [host, &rightAligned](const Regex::Match& match) {
                // "INT. ROAD TO:" fits the transition pattern too; as a scene heading it must keep
                // its normal alignment.
                if (!isSceneHeading(match.captured(host->string())))
                    host->setParagraphStyle(rightAligned, match.range());
            });
    }
    if (affectedTextContains(u'~')) {
        enumerateMatches(lyricsPattern(), affectedRange(),
            [host](const Regex::Match& match) { host->applyFontTraits(FontSpec::Italic, match.range()); });
    }
    if (liveMargins() && affectedTextContains(u'>')) {
        enumerateMatches(
            forcedTransitionPattern(), affectedRange(), [host, &rightAligned](const Regex::Match& match) {
                host->setParagraphStyle(rightAligned, match.range());
            });
    }
    // Runs after the transitions so that dialogue layout wins: with live margins on, a line ">
    // OUT" directly below a cue ends up laid out as dialogue, not right-aligned.
    styleDialogueBlocks();

    colorBoneyardsInPrivateCopy();
    updateTypingAttributes();
}

QColor FountainTextFormatter::highlightForCue(const QString& cue) const
{
    if (m_characterNameColorPairs.isEmpty() || isSceneHeading(cue))
        return QColor();
    const QString name = characterName(cue);
    // A name missing from the map yields a default QColor, which is invalid and means no
    // highlight.
    return name.isEmpty() ? QColor() : m_characterNameColorPairs.value(name);
}

void FountainTextFormatter::styleDialogueBlocks()
{
    // With live margins off the blocks are still searched when characters are highlighted, because
    // the background does not depend on the layout.
    if (!liveMargins() && m_characterNameColorPairs.isEmpty())
        return;
    FormatterHost* host = textView();
    const qreal column = maxColumnWidth();
    const ParagraphStyle base = defaultParagraphStyle();
    ParagraphStyle cueStyle = base;
    cueStyle.setFirstLineHeadIndent(cueIndent * column);
    cueStyle.setHeadIndent(cueIndent * column);
    ParagraphStyle dialogueStyle = base;
    dialogueStyle.setFirstLineHeadIndent(dialogueIndent * column);
    dialogueStyle.setHeadIndent(dialogueIndent * column);
    // The tail is measured from the leading edge, so it is indent plus width: in a column of 600
    // the text runs from about 134 to 386.
    dialogueStyle.setTailIndent(dialogueWidth * column + dialogueIndent * column);
    // Wrapped lines of a parenthetical start one letter right of its "(".
    ParagraphStyle parentheticalStyle = base;
    parentheticalStyle.setFirstLineHeadIndent(parentheticalIndent * column);
    parentheticalStyle.setHeadIndent(parentheticalIndent * column + letterWidth());
    parentheticalStyle.setTailIndent(parentheticalWidth * column + parentheticalIndent * column);

    enumerateMatches(dialogueBlockPattern(), affectedRange(), [&](const Regex::Match& match) {
        const QString cue = match.captured(host->string(), 2);
        // "INT. HOUSE" with "RAIN." on the next line matches as cue and dialogue; leaving here
        // keeps the heading's layout.
        if (isSceneHeading(cue))
            return;
        const QColor highlight = highlightForCue(cue);
        // Must come before the live-margins check below, or highlights would vanish when the
        // margins are off.
        if (highlight.isValid())
            host->addAttribute(
                FormatterHost::CharacterHighlightKey, QVariant::fromValue(highlight), match.range(1));
        if (!liveMargins())
            return;
        host->setParagraphStyle(cueStyle, match.range(2));
        host->setParagraphStyle(dialogueStyle, match.range(3));
        // Parentheticals lie inside the dialogue of group 3, so their style has to be set after
        // the dialogue style to replace it.
        enumerateMatches(
            parentheticalLinePattern(), match.range(), [host, &parentheticalStyle](const Regex::Match& line) {
                host->setParagraphStyle(parentheticalStyle, line.range());
            });
    });
}

// --- Colouring ----------------------------------------------------------------------------

void FountainTextFormatter::colorize()
{
    CommonTextFormatter::colorize();
    FormatterHost* host = textView();
    if (!host)
        return;
    const auto wholeLine
        = [this](const Regex::Match& match) { colorTextInRange(match.range(), m_sceneHeaderColor); };
    const auto firstGroup
        = [this](const Regex::Match& match) { colorTextInRange(match.range(1), markupColor()); };
    enumerateMatches(sceneHeadingPattern(), affectedRange(), wholeLine);
    if (affectedTextContains(u'.'))
        enumerateMatches(forcedSceneHeadingPattern(), affectedRange(), wholeLine);
    if (affectedTextContains(u'>'))
        enumerateMatches(forcedTransitionPattern(), affectedRange(), firstGroup);
    if (affectedTextContains(u'!'))
        enumerateMatches(forcedActionPattern(), affectedRange(), firstGroup);
    if (affectedTextContains(u'@')) {
        // This pattern has no groups; its whole match is just the "@".
        enumerateMatches(forcedCuePattern(), affectedRange(),
            [this](const Regex::Match& match) { colorTextInRange(match.range(), markupColor()); });
    }
    if (affectedTextContains(u'~'))
        enumerateMatches(lyricsPattern(), affectedRange(), firstGroup);
    // Comes last so that, in a highlighted block, the highlight text colour is set after the
    // mark-up colour of an "@" or "~".
    colorDialogueBlocks();
    updateTypingAttributes();
}

void FountainTextFormatter::colorDialogueBlocks()
{
    if (m_characterNameColorPairs.isEmpty())
        return;
    FormatterHost* host = textView();
    enumerateMatches(dialogueBlockPattern(), affectedRange(), [this, host](const Regex::Match& match) {
        // Uses the same test as the background in styleDialogueBlocks, so text colour and
        // background cover the same blocks. The host is not checked here because colorize has
        // already done so.
        if (highlightForCue(match.captured(host->string(), 2)).isValid())
            colorTextInRange(match.range(1), m_characterHighlightingTextColor);
    });
}

} // namespace tw
