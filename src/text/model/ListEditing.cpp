/*
 * Edits lists written as plain text by matching the lines around the caret and replacing
 * characters in the engine. Return goes through the two insert methods, which answer false to
 * leave the key to the caller. Tab and Shift-Tab end in reorderList(), which finds the number to
 * count from and hands over to autoIncrementList(), where following items are renumbered. The
 * engine's selection is an input there, so callers save it and restore it afterwards. The convert
 * methods take a range instead and work from its last line up, so that locations taken beforehand
 * stay valid.
 */
#include "text/model/ListEditing.h"

#include "platform/Regex.h"
#include "text/model/EditStep.h"
#include "text/model/MarkupEditing.h"
#include "text/model/TextEngine.h"
#include "text/model/TextViewHelpers.h"

#include <limits>

namespace tw {

namespace {

// Every list pattern is read line by line: "^" and "$" match at line boundaries.
Regex pattern(const QString& source)
{
    return Regex::cached(source, Regex::AnchorsMatchLines);
}

// The length of a list marker at the start of `line`: a numbered marker ("12. "), or two for
// "- ", "• " and "* "; 0 when there is none.
qsizetype oldMarkerLength(QStringView line)
{
    if (line.startsWith(u"- ") || line.startsWith(u"\u2022 ") || line.startsWith(u"* "))
        return 2;
    qsizetype digits = 0;
    // Only ASCII digits count, since isDigit() alone also accepts those of other scripts. For "12.
    // milk" the loop stops at 2 and the result is 4; "12.milk" has no space after the dot and
    // gives 0.
    while (digits < line.size() && line[digits].isDigit() && line[digits].unicode() < 128)
        ++digits;
    if (digits > 0 && line.mid(digits).startsWith(u". "))
        return digits + 2;
    return 0;
}

// True when the caret stands right behind a line break. The insert methods ask this before they
// end a list, so that a Return there removes nothing.
bool endsAfterLineBreak(const TextEngine& engine)
{
    const qsizetype caret = engine.selectedRange().location;
    return caret > 0 && TextViewHelpers::isLineBreak(engine.string()[caret - 1]);
}

} // namespace

bool ListEditing::insertOrderedListItem(TextEngine& engine)
{
    const std::optional<QString> line = TextViewHelpers::typedLineUpToCursor(engine);
    if (!line)
        return false;
    // The item needs text after its marker; "3. " alone fails here and is handled below. From "
    // 3. milk" the captures are the two spaces and 3, and a line break, the same spaces and "4. "
    // are inserted.
    if (const auto item = pattern(QStringLiteral("^([ \\t]*)(\\d+)\\.[ ]+[^\\n]+")).firstMatch(*line)) {
        bool converted = false;
        const qint64 number = item->captured(*line, 2).toLongLong(&converted);
        // Checked before the edit step opens, so a number that does not fit 64 bits, or cannot be
        // raised, leaves the text untouched.
        if (!converted || number == std::numeric_limits<qint64>::max())
            return false;
        const QString indentation = item->captured(*line, 1);
        EditStep step(engine);
        TextViewHelpers::insertText(engine,
            u'\n' + indentation + QString::number(number + 1) + QStringLiteral(". "), engine.selectedRange());
        const Range caret = engine.selectedRange();
        // The new item has taken number + 1, so the one after it becomes number + 2. The markers
        // replaced lie on later lines, so the caret saved above still fits.
        autoIncrementList(engine, engine.string(), number + 1, indentation);
        engine.setSelectedRange(caret);
        return true;
    }
    if (pattern(QStringLiteral("^[ \\t]*(\\d+)\\.[ ]+$")).isMatched(*line) && !endsAfterLineBreak(engine)) {
        EditStep step(engine);
        TextViewHelpers::removePreviousLine(engine);
        resetTypingAttributes(engine);
        return true;
    }
    return false;
}

bool ListEditing::insertUnorderedListItem(TextEngine& engine)
{
    const std::optional<QString> line = TextViewHelpers::typedLineUpToCursor(engine);
    if (!line)
        return false;
    // The marker is captured together with its spaces and may be several characters long: "  **
    // eggs" continues with "  ** ".
    if (const auto item = pattern(QStringLiteral("^([ \\t]*)([-\\*\\+\u2022]+[ ]+).+$")).firstMatch(*line)) {
        EditStep step(engine);
        TextViewHelpers::insertText(
            engine, u'\n' + item->captured(*line, 1) + item->captured(*line, 2), engine.selectedRange());
        return true;
    }
    if (pattern(QStringLiteral("^[ \\t]*([-\\*\\+\u2022]+[ ]+)$")).isMatched(*line)
        && !endsAfterLineBreak(engine)) {
        EditStep step(engine);
        TextViewHelpers::removePreviousLine(engine);
        resetTypingAttributes(engine);
        return true;
    }
    return false;
}

// Walks the copy from the selection's location; the line holding it is skipped, as the loop first
// moves past the next line break. The copy is needed because insertOrderedListItem() passes the
// engine's live string. Each marker becomes the previous number plus one, whatever it said before:
// with a start of 2, items 3, 3, 7 become 3, 4, 5. An empty line ends the run.
void ListEditing::autoIncrementList(
    TextEngine& engine, const QString& textCopy, qint64 startingNumber, const QString& leadingWhitespace)
{
    // Positions are read in the copy while the engine's own text changes underneath.
    const QString text = textCopy;
    EditStep step(engine);
    qint64 number = startingNumber;
    qsizetype position = std::clamp<qsizetype>(engine.selectedRange().location, 0, text.size());
    // How much longer the engine's text has grown than the copy. Turning "9. " into "10. " adds 1,
    // so a marker at 20 in the copy is then replaced at 21 in the engine; shorter markers lower
    // it.
    qsizetype shift = 0;
    while (position < text.size()) {
        const qsizetype lineBreak = text.indexOf(u'\n', position);
        if (lineBreak < 0)
            return;
        position = lineBreak + 1;
        if (position >= text.size())
            return;
        if (!leadingWhitespace.isEmpty()) {
            if (!QStringView(text).mid(position).startsWith(leadingWhitespace))
                return;
            // A more deeply indented line still has a space or tab here, finds no digit and ends
            // the run, unlike the case without indentation.
            position += leadingWhitespace.size();
        } else if (text[position] == u' ' || text[position] == u'\t') {
            continue; // a nested item keeps its number
        }
        const qsizetype markerStart = position;
        qsizetype scan = position;
        if (scan < text.size() && (text[scan] == u'+' || text[scan] == u'-'))
            ++scan;
        const qsizetype digitsStart = scan;
        while (scan < text.size() && text[scan] >= u'0' && text[scan] <= u'9')
            ++scan;
        if (scan == digitsStart || !QStringView(text).mid(scan).startsWith(u". "))
            return;
        scan += 2;
        if (number == std::numeric_limits<qint64>::max())
            return;
        ++number;
        const QString marker = QString::number(number) + QStringLiteral(". ");
        engine.replaceCharacters(Range(markerStart + shift, scan - markerStart), marker);
        shift += marker.size() - (scan - markerStart);
        // Stays on the current line: for an item without text this is the line break itself, which
        // the next search must still find.
        position = scan;
    }
}

// In the lines "1. a", "2. b", a tabbed "3. c" and "4. d", with the caret on the third, this reads
// 2 and no indentation from the second; the tabbed line is passed over and "4. d" becomes "3. d".
void ListEditing::reorderList(TextEngine& engine)
{
    const QString text = engine.string();
    const qsizetype caret = engine.selectedRange().location;
    // lastIndexOf() takes a start of -1 as the last character, so without this guard and the next
    // one the search would run from the end of the text.
    if (caret <= 0)
        return;
    const qsizetype lineBreak = text.lastIndexOf(u'\n', caret - 1);
    if (lineBreak <= 0)
        return;
    const qsizetype before = text.lastIndexOf(u'\n', lineBreak - 1);
    if (before < 0)
        return;
    qsizetype scan = before;
    // Skips every break in a row, so when the line before the caret's is empty, the number is read
    // from the next line that is not.
    while (scan < text.size() && TextViewHelpers::isLineBreak(text[scan]))
        ++scan;
    const qsizetype indentationStart = scan;
    while (scan < text.size() && (text[scan] == u' ' || text[scan] == u'\t'))
        ++scan;
    const QString indentation = text.mid(indentationStart, scan - indentationStart);
    const qsizetype digitsStart = scan;
    while (scan < text.size() && text[scan] >= u'0' && text[scan] <= u'9')
        ++scan;
    bool converted = false;
    qint64 number = text.mid(digitsStart, scan - digitsStart).toLongLong(&converted);
    // A line without a usable number counts as 0, so the first item after it becomes 1.
    if (!converted)
        number = 0;
    const Range remembered = engine.selectedRange();
    EditStep step(engine);
    // autoIncrementList() starts from the selection, so it is moved behind the digits just read.
    engine.setSelectedRange(Range(scan, 0));
    autoIncrementList(engine, text, number, indentation);
    engine.setSelectedRange(remembered);
}

void ListEditing::trimLeadingWhitespaceFromCurrentLine(TextEngine& engine)
{
    const QString& text = engine.string();
    const qsizetype caret = std::min(engine.selectedRange().location, text.size());
    qsizetype lastSpace = -1;
    for (qsizetype at = caret - 1; at >= 0; --at) {
        if (TextViewHelpers::isWhitespace(text[at])) {
            lastSpace = at;
            break;
        }
    }
    if (lastSpace < 0)
        return;
    const qsizetype lineBreak = caret > 0 ? text.lastIndexOf(u'\n', caret - 1) : -1;
    // Whitespace before the break belongs to an earlier line, so the caret has none before it on
    // its own line.
    if (lineBreak >= 0 && lastSpace < lineBreak)
        return;
    const qsizetype lineStart = lineBreak + 1;
    if (lineStart >= text.size() || !TextViewHelpers::isWhitespace(text[lineStart]))
        return;
    EditStep step(engine);
    const Range selection = engine.selectedRange();
    engine.replaceCharacters(Range(lineStart, 1), QString());
    // One character before the caret is gone, so the selection moves back by one. This must
    // precede reorderList(), which finds its line from the selection.
    engine.setSelectedRange(Range(selection.location - 1, selection.length));
    reorderList(engine);
}

// Starts from a new value and not from the current typing attributes, so those of the ended item
// are not carried over.
void ListEditing::resetTypingAttributes(TextEngine& engine)
{
    AttributedString::Attributes attributes;
    attributes.setParagraphStyle(engine.defaultParagraphStyle());
    if (const std::optional<FontSpec> font = engine.font())
        attributes.setFont(*font);
    engine.setTypingAttributes(attributes);
}

bool ListEditing::convertLinesToList(TextEngine& engine, const QString& marker, bool forceList, Range range)
{
    const QString& text = engine.string();
    const QString selected = text.mid(range.location, range.length);
    qsizetype lines = 0;
    // Empty pieces do not count, so one line selected together with its line break is still 1.
    for (const QStringView piece : QStringView(selected).split(u'\n'))
        lines += piece.isEmpty() ? 0 : 1;
    if (lines == 1 && !forceList) {
        if (marker != u"*")
            return false;
        MarkupEditing::wrapRange(
            engine, engine.selectedRange(), QStringLiteral("*"), QStringLiteral("*"), false);
        return true;
    }
    EditStep step(engine);
    const QList<Range> pieces = TextViewHelpers::paragraphPieces(text, range);
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        if (piece->length == 0)
            continue;
        const QString line = engine.string().mid(piece->location, piece->length);
        qsizetype old = 0;
        if (line.startsWith(u"- ") || line.startsWith(u"\u2022 ") || line.startsWith(u"* "))
            old = 2;
        else if (const auto number = pattern(QStringLiteral("^\\d+\\. ")).firstMatch(line))
            old = number->range().length;
        // The old marker goes first and the new one is inserted at the same location: with "-",
        // "12. milk" passes through "milk" to "- milk". A marker behind indentation is not
        // recognised.
        if (old > 0)
            engine.replaceCharacters(Range(piece->location, old), QString());
        engine.replaceCharacters(Range(piece->location, 0), marker + u' ');
        // The topmost piece is handled last, so the caret ends one character into it.
        engine.setSelectedRange(Range(piece->location + 1, 0));
    }
    return true;
}

void ListEditing::convertLinesToNumberedList(TextEngine& engine, Range range, qint64 start)
{
    const QString& text = engine.string();
    struct Record {
        qsizetype location;
        qsizetype markerLength;
    };
    // Filled before the first edit, as `text` refers to the engine's own string and the numbering
    // needs the total.
    QList<Record> records;
    const QList<Range> pieces = TextViewHelpers::paragraphPieces(text, range);
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        if (piece->length > 0)
            records.append(
                { piece->location, oldMarkerLength(QStringView(text).mid(piece->location, piece->length)) });
    }
    EditStep step(engine);
    const qsizetype count = records.size();
    for (qsizetype index = 0; index < count; ++index) {
        const Record& record = records.at(index);
        if (record.markerLength > 0)
            engine.replaceCharacters(Range(record.location, record.markerLength), QString());
        // Index 0 is the last line and gets the highest number: with 3 lines and a start of 1,
        // indices 0, 1, 2 yield 3, 2, 1. Empty lines have no record and use up no number.
        engine.replaceCharacters(
            Range(record.location, 0), QString::number(start + count - 1 - index) + QStringLiteral(". "));
    }
}

} // namespace tw
