/*
 * Puts a pair of marks around text or takes the pair away. Wrapping with removal allowed tries to
 * unwrap first, and inserts marks only when that attempt finds no pair. Both paths edit from the
 * back of the text to the front, so offsets worked out beforehand stay valid, and both hold an
 * EditStep while they change the engine.
 */
#include "text/model/MarkupEditing.h"

#include "text/model/EditStep.h"
#include "text/model/TextEngine.h"
#include "text/model/TextViewHelpers.h"

namespace tw {

bool MarkupEditing::matchStringAtIndex(const TextEngine& engine, qsizetype index, const QString& string)
{
    const QString& text = engine.string();
    // An empty string matches at every index from 0 to the text's size, so an empty mark counts as
    // found.
    if (index < 0 || index + string.size() > text.size())
        return false;
    return QStringView(text).mid(index, string.size()) == string;
}

bool MarkupEditing::wrapRange(
    TextEngine& engine, Range range, const QString& start, const QString& end, bool removeIfPresent)
{
    EditStep step(engine);
    if (removeIfPresent && removeStartString(engine, start, end, range))
        return false;
    if (range.length == 0) {
        // Both marks go in at one offset, so the start mark, inserted second, pushes the end mark
        // right: with "**" at 5, the end mark moves to 7, where the caret goes.
        TextViewHelpers::insertText(engine, end, Range(range.location, 0));
        TextViewHelpers::insertText(engine, start, Range(range.location, 0));
        engine.setSelectedRange(Range(range.location + start.size(), 0));
        return true;
    }
    const QList<Range> pieces = TextViewHelpers::paragraphPieces(engine.string(), range);
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        if (piece->length == 0)
            continue;
        if (!end.isEmpty())
            TextViewHelpers::insertText(engine, end, Range(piece->end(), 0));
        if (!start.isEmpty())
            TextViewHelpers::insertText(engine, start, Range(piece->location, 0));
    }
    return true;
}

bool MarkupEditing::removeStartString(
    TextEngine& engine, const QString& start, const QString& end, Range range)
{
    const qsizetype s = start.size();
    const qsizetype e = end.size();
    qsizetype startAt = -1;
    if (range.location - s >= 0 && matchStringAtIndex(engine, range.location - s, start))
        startAt = range.location - s;
    else if (matchStringAtIndex(engine, range.location, start))
        startAt = range.location;
    else
        return false;

    const qsizetype after = range.end();
    qsizetype endAt = -1;
    if (matchStringAtIndex(engine, after, end))
        endAt = after;
    else if (after - e >= 0 && matchStringAtIndex(engine, after - e, end))
        endAt = after - e;
    else
        return false;

    const bool samePlace = startAt == endAt;
    if (!samePlace && endAt < startAt + s) {
        // The marks share characters (a selection shorter than both marks, such as "***" under
        // bold) or stand in the wrong order: nothing here is a pair to take away.
        return false;
    }

    EditStep step(engine);
    engine.replaceCharacters(Range(endAt, e), QString());
    if (!samePlace)
        engine.replaceCharacters(Range(startAt, s), QString());
    // For "**bold**" with "bold" selected, startAt is 0 and endAt 6: 6 - 0 - 2 = 4 characters,
    // selected from 0 because the start mark before them is gone.
    const qsizetype between = samePlace ? 0 : endAt - startAt - s;
    engine.setSelectedRange(Range(startAt, between));
    return true;
}

} // namespace tw
