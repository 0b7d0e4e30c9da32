/*
 * Edits the engine's text around one typed key, reading the selection and characters from the
 * engine and keeping nothing between calls. The timing matters: wrapping a selection and removing
 * a closing bracket come before the key itself is typed, while curly quotes and scene-heading
 * capitals look at text that already holds the character. The wrapping rule returns true when the
 * key is used up, so the dispatcher then types nothing. The quote and heading rules return true
 * only when they changed the text.
 */
#include "text/model/EditorKeyRules.h"

#include "platform/Regex.h"
#include "text/model/EditStep.h"
#include "text/model/ListEditing.h"
#include "text/model/MarkupEditing.h"
#include "text/model/TextEngine.h"
#include "text/model/TextViewHelpers.h"

namespace tw {

namespace {

// Characters after which a typed quote opens rather than closes.
bool opensQuoteAfter(QChar previous)
{
    // The opening curly quotes count too, so a quote nested directly inside another one also
    // opens.
    return previous.isSpace() || previous == u'(' || previous == u'[' || previous == u'{'
        || previous == u'\u2014' || previous == u'\u2013' || previous == u'-' || previous == u'\u201c'
        || previous == u'\u2018';
}

} // namespace

// The line break goes in at whatever selection the upper-cased text leaves behind, so it must come
// second; the edit step spans both insertions.
void EditorKeyRules::upperCaseLine(TextEngine& engine, bool insertNewline)
{
    EditStep step(engine);
    const Range line = TextViewHelpers::paragraphRange(engine.string(), engine.selectedRange());
    const QString upper = engine.string().mid(line.location, line.length).toUpper();
    TextViewHelpers::insertText(engine, upper, line);
    if (insertNewline)
        TextViewHelpers::insertText(engine, QStringLiteral("\n"), engine.selectedRange());
}

// Must run before the key is typed, while the selection still exists. An empty selection or empty
// text returns false, and the character is then typed as usual.
bool EditorKeyRules::wrapSelectionForTypedCharacter(TextEngine& engine, const QString& typed)
{
    const Range selection = engine.selectedRange();
    if (selection.length == 0 || typed.isEmpty())
        return false;
    if (typed == u"~")
        return prependLines(engine, typed);
    // Here the list conversion itself decides whether the key counts as used up.
    if (typed == u"-" || typed == u"\u2022" || typed == u"*")
        return ListEditing::convertLinesToList(engine, typed, false, selection);
    struct Pair {
        char16_t typed;
        const char16_t* start;
        const char16_t* end;
        bool removable;
    };
    static constexpr Pair pairs[] = {
        { u'(', u"(", u")", false },
        { u'_', u"_", u"_", true },
        { u'{', u"{", u"}", false },
        { u'[', u"[", u"]", false },
        { u'"', u"\"", u"\"", false },
        { u'\'', u"'", u"'", false },
        { u'+', u"+", u"+", true },
    };
    for (const Pair& pair : pairs) {
        if (typed.front() == QChar(pair.typed)) {
            MarkupEditing::wrapRange(engine, selection, QString::fromUtf16(pair.start),
                QString::fromUtf16(pair.end), pair.removable);
            return true;
        }
    }
    return false;
}

bool EditorKeyRules::caretIsBetweenEmptyPair(const TextEngine& engine)
{
    const Range selection = engine.selectedRange();
    const QString& text = engine.string();
    const qsizetype at = selection.location;
    // Both neighbours must exist before they are read: a caret at 0 has nothing before it, and one
    // at the end nothing after it.
    if (selection.length != 0 || at <= 0 || at >= text.size())
        return false;
    const QChar before = text[at - 1];
    const QChar after = text[at];
    return (before == u'(' && after == u')') || (before == u'[' && after == u']');
}

// Takes only the closing bracket; the Backspace typed afterwards removes the opening one. In "a()"
// with the caret at 2, this leaves "a(" and the key then leaves "a".
void EditorKeyRules::removeMatchingParenOrBracket(TextEngine& engine)
{
    if (caretIsBetweenEmptyPair(engine))
        engine.replaceCharacters(Range(engine.selectedRange().location, 1), QString());
}

bool EditorKeyRules::prependLines(TextEngine& engine, const QString& prefix)
{
    EditStep step(engine);
    const QList<Range> pieces = TextViewHelpers::paragraphPieces(engine.string(), engine.selectedRange());
    // Last piece first, so that an insertion never shifts a range still to come. With pieces at 0
    // and 4, going forwards would move the second to 5.
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        if (piece->length == 0)
            continue;
        if (!MarkupEditing::matchStringAtIndex(engine, piece->location, prefix))
            engine.replaceCharacters(Range(piece->location, 0), prefix);
        // The first non-empty piece is handled last, so the caret ends up one character into it.
        engine.setSelectedRange(Range(piece->location + 1, 0));
    }
    return true;
}

bool EditorKeyRules::autoCapitalizeSceneHeaderLines(TextEngine& engine, Range range)
{
    if (range.length <= 0)
        return false;
    QString line = engine.string().mid(range.location, range.length);
    while (!line.isEmpty() && TextViewHelpers::isLineBreak(line.back()))
        line.chop(1);
    while (!line.isEmpty() && TextViewHelpers::isLineBreak(line.front()))
        line.remove(0, 1);
    // Matched against a lower-cased copy, so the pattern needs lower case only. The closing full
    // stop is required: "int." and "int./ext." match, "int" and "interior." do not.
    static const Regex heading(
        QStringLiteral("^((?:int\\.??\\/ext)|(?:ext\\.??\\/int)|int|ext|i\\.??\\/e|e\\.??\\/i)\\."),
        Regex::AnchorsMatchLines);
    if (!heading.isMatched(line.toLower()))
        return false;
    const QString upper = line.toUpper();
    // A heading already in capitals is left untouched, so typing on in it causes no further
    // replacement.
    if (upper == line)
        return false;
    // Where upper case is longer than the text it replaces, a position inside the line moves
    // by what the characters before it grew; the result is kept inside the text.
    const auto moved = [&](qsizetype position) {
        const qsizetype offset = position - range.location;
        if (offset <= 0)
            return position;
        if (offset >= line.size())
            return position + upper.size() - line.size();
        // For "int. straße" at location 0, a caret at 10, just after the "ß", moves to 11, because
        // "ß" becomes "SS".
        return range.location + line.left(offset).toUpper().size();
    };
    const Range selection = engine.selectedRange();
    engine.replaceCharacters(Range(range.location, line.size()), upper);
    const qsizetype start = std::min(moved(selection.location), engine.length());
    // The start is limited to the text length first, which keeps the lower bound of this clamp
    // from exceeding its upper one.
    const qsizetype end = std::clamp(moved(selection.end()), start, engine.length());
    engine.setSelectedRange(Range(start, end - start));
    return true;
}

bool EditorKeyRules::substituteSmartQuote(TextEngine& engine, const QString& typed)
{
    if (typed != u"\"" && typed != u"'")
        return false;
    // The straight quote is typed first; its substitution is a checking result over it, applied
    // only while that range still holds exactly one straight quote.
    const qsizetype caret = engine.selectedRange().location;
    // With the caret at 0 this range starts at -1, which acceptsQuoteResults() rejects before any
    // character is read.
    const Range result(caret - 1, 1);
    const QString& text = engine.string();
    if (engine.selectedRange().length != 0 || !acceptsQuoteResults(text, { result }))
        return false;
    // The start of the text counts as a space, so a quote typed there opens. In "don't" the
    // previous character is "n", so the apostrophe takes the closing form.
    const QChar previous = result.location > 0 ? text[result.location - 1] : QChar(u' ');
    const bool opening = opensQuoteAfter(previous);
    QString quote;
    if (text[result.location] == u'"')
        quote = opening ? QStringLiteral("\u201c") : QStringLiteral("\u201d");
    else
        quote = opening ? QStringLiteral("\u2018") : QStringLiteral("\u2019");
    engine.replaceCharacters(result, quote);
    // One character replaced one, so the old caret position still lies just after the quote.
    engine.setSelectedRange(Range(caret, 0));
    return true;
}

// One unfit range rejects the whole list; an empty list is accepted.
bool EditorKeyRules::acceptsQuoteResults(const QString& text, const QList<Range>& quoteRanges)
{
    for (const Range& range : quoteRanges) {
        if (range.length != 1 || range.location < 0 || range.end() > text.size())
            return false;
        const QChar c = text[range.location];
        if (c != u'"' && c != u'\'')
            return false;
    }
    return true;
}

} // namespace tw
