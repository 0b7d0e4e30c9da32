/*
 * Finds the lines, paragraphs and words around a selection by plain character scans, and edits
 * text through the engine. Two notions of a break run through it: isLineBreak takes the whole
 * newline set, while the paragraph functions use the narrower isParagraphSeparator. Nothing is
 * kept between calls; the engine's text and selection are read afresh each time. Edits go through
 * insertText, which removePreviousLine calls too. Where a query returns an optional, none means
 * the selection is at the start of the text, which differs from an empty string.
 */
#include "text/model/TextViewHelpers.h"

#include "text/model/TextEngine.h"

#include <algorithm>

namespace tw {

namespace {

// Narrower than isLineBreak: vertical tab, form feed and U+2028 break a line but stay inside their
// paragraph.
bool isParagraphSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2029';
}

} // namespace

bool TextViewHelpers::isLineBreak(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
}

bool TextViewHelpers::isWhitespace(QChar c)
{
    // Tab is a control character by category, so it needs its own test.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool TextViewHelpers::insertText(TextEngine& engine, const QString& text, Range range)
{
    if (!engine.replaceCharacters(range, text))
        return false;
    // Set only after a successful replacement, since the position counts the new text; a refused
    // one leaves the selection alone.
    engine.setSelectedRange(Range(range.location + text.size(), 0));
    return true;
}

QList<Range> TextViewHelpers::paragraphPieces(const QString& text, Range range)
{
    QList<Range> pieces;
    const qsizetype end = std::min(range.end(), text.size());
    qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    while (start <= end) {
        qsizetype stop = start;
        while (stop < end && !isParagraphSeparator(text[stop]))
            ++stop;
        // An empty paragraph gives a zero-length piece. In "ab\r\ncd" the range (0, 6) gives (0,
        // 2) and (4, 2); the range (0, 4) gives (0, 2) and (4, 0), and the check after the loop
        // drops the second. A lone empty piece, as from a caret, is kept.
        pieces.append(Range(start, stop - start));
        if (stop >= end)
            break;
        // CR LF separates one pair of paragraphs.
        start = stop + (text[stop] == u'\r' && stop + 1 < text.size() && text[stop + 1] == u'\n' ? 2 : 1);
        if (start > end)
            break;
    }
    // A range ending just after a separator does not reach into the next paragraph.
    if (pieces.size() > 1 && pieces.last().length == 0 && pieces.last().location == end)
        pieces.removeLast();
    return pieces;
}

Range TextViewHelpers::paragraphRange(const QString& text, Range range)
{
    qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    while (start > 0 && !isParagraphSeparator(text[start - 1]))
        --start;
    // The last covered character decides, not the range's end: in "ab\ncd" the range (0, 3) stays
    // (0, 3), while a caret at 3 gives (3, 2).
    qsizetype last
        = std::clamp<qsizetype>(range.length > 0 ? range.end() - 1 : range.location, 0, text.size());
    qsizetype end = last;
    while (end < text.size() && !isParagraphSeparator(text[end]))
        ++end;
    if (end < text.size())
        end += text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1;
    return Range(start, std::max(end, start) - start);
}

std::optional<QString> TextViewHelpers::typedLineUpToCursor(const TextEngine& engine)
{
    const Range selection = engine.selectedRange();
    if (selection.location == 0)
        return std::nullopt;
    const QString& text = engine.string();
    for (qsizetype at = selection.location - 1; at >= 0; --at) {
        if (isLineBreak(text[at]))
            return text.mid(at + 1, selection.location - at - 1);
    }
    return text.left(selection.end());
}

void TextViewHelpers::removePreviousLine(TextEngine& engine)
{
    const Range selection = engine.selectedRange();
    if (selection.location == 0)
        return;
    const QString& text = engine.string();
    const qsizetype end = selection.end();
    // The character just before the selection's end is not looked at.
    qsizetype lineStart = 0;
    for (qsizetype at = end - 2; at >= 0; --at) {
        if (isLineBreak(text[at])) {
            lineStart = at + 1;
            break;
        }
    }
    // With the caret right after a break, that break goes with its line: "ab\ncd\n" with the caret
    // at 6 becomes "ab\n\n" with the caret at 4.
    insertText(engine, QStringLiteral("\n"), Range(lineStart, end - lineStart));
}

bool TextViewHelpers::matchPrecedingBlankLine(const TextEngine& engine)
{
    const Range selection = engine.selectedRange();
    if (selection.location == 0)
        return false;
    const QString& text = engine.string();
    const qsizetype paragraphStart = paragraphRange(text, Range(selection.location, 0)).location;
    if (paragraphStart < 2)
        return true; // no room for an empty line before it
    // Starting at paragraphStart - 2 lets a match end at the paragraph's start at the latest. In
    // "a\n\nb\nc" the paragraph "b" starts at 3 and the pair at 1 ends there, so it matches; "c"
    // starts at 5 and does not.
    const qsizetype found = text.lastIndexOf(QStringLiteral("\n\n"), paragraphStart - 2);
    if (found < 0)
        return true;
    return found + 2 == paragraphStart;
}

std::optional<QString> TextViewHelpers::scanBackToCharacterSet(
    const TextEngine& engine, const std::function<bool(QChar)>& isMember)
{
    const Range selection = engine.selectedRange();
    if (selection.location == 0)
        return std::nullopt;
    const QString& text = engine.string();
    const qsizetype end = selection.end();
    for (qsizetype at = end - 1; at >= 0; --at) {
        if (isMember(text[at]))
            return text.mid(at + 1, end - at - 1);
    }
    return QString();
}

std::optional<QString> TextViewHelpers::remainingWordOnLine(const TextEngine& engine)
{
    const Range selection = engine.selectedRange();
    if (selection.location == 0)
        return std::nullopt;
    const QString& text = engine.string();
    const qsizetype start = selection.end();
    qsizetype stop = start;
    while (stop < text.size() && !isWhitespace(text[stop]) && !isLineBreak(text[stop]))
        ++stop;
    return text.mid(start, stop - start);
}

} // namespace tw
