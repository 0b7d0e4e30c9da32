#include "editor/model/EditorCommands.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/GlobalStrings.h"
#include "platform/NotificationCenter.h"
#include "platform/Regex.h"
#include "text/model/EditStep.h"
#include "text/model/ListEditing.h"
#include "text/model/TextEngine.h"

namespace tw {

qsizetype EditorCommands::removeFormatting(TextEngine& engine)
{
    EditStep step(engine);
    const Range selection = engine.selectedRange();
    qsizetype length = selection.length;
    length -= removePairs(
        engine, QStringLiteral(R"(\*{2}([^*\n]+?)\*{2})"), Range(selection.location, length), 4);
    length -= removePairs(engine, QStringLiteral(R"(\*([^*\n]+?)\*)"), Range(selection.location, length), 2);
    length -= removePairs(engine, QStringLiteral(R"(_([^_\n]+?)_)"), Range(selection.location, length), 2);
    engine.setSelectedRange(Range(selection.location, length));
    return selection.length - length;
}

qsizetype EditorCommands::removePairs(
    TextEngine& engine, const QString& pattern, Range range, qsizetype pairLength)
{
    const Regex regex = Regex::cached(pattern, Regex::AnchorsMatchLines);
    // The matches and their inner texts come from one copy; replacing from the last match
    // backwards keeps the earlier ranges valid.
    const QString text = engine.string();
    const QList<Regex::Match> matches = regex.matches(text, range);
    for (auto match = matches.crbegin(); match != matches.crend(); ++match)
        engine.replaceCharacters(match->range(), match->captured(text, 1));
    return matches.size() * pairLength;
}

void EditorCommands::forceElement(TextEngine& engine, const QString& prefix)
{
    const Range selection = engine.selectedRange();
    const QString& text = engine.string();
    const qsizetype end = qMin(selection.end(), text.size());
    // lastIndexOf with a negative start would search from the end: at 0 there is no line before.
    const qsizetype lineFeed = end > 0 ? text.lastIndexOf(u'\n', end - 1) : -1;
    const qsizetype lineStart = lineFeed < 0 ? 0 : lineFeed + 1;
    EditStep step(engine);
    engine.replaceCharacters(Range(lineStart, 0), prefix);
}

void EditorCommands::insertMarker(TextEngine& engine)
{
    const QString& marker = Global::Strings::MarkerString();
    const Range selection = engine.selectedRange();
    EditStep step(engine);
    engine.replaceCharacters(Range(selection.location, 0), marker);
    engine.setSelectedRange(Range(selection.location + marker.size(), selection.length));
}

EditorCommands::MarkerSearch EditorCommands::goToNextMarker(TextEngine& engine)
{
    const QString& marker = Global::Strings::MarkerString();
    const QString& text = engine.string();
    const Range selection = engine.selectedRange();
    MarkerSearch result = MarkerSearch::found;
    qsizetype found = text.indexOf(marker, selection.end(), Qt::CaseInsensitive);
    if (found < 0) {
        // Only a marker that lies wholly before the selection counts on the way round.
        found = QStringView(text).left(selection.location).indexOf(marker, 0, Qt::CaseInsensitive);
        if (found < 0)
            return MarkerSearch::notFound;
        result = MarkerSearch::wrapped;
    }
    engine.setSelectedRange(Range(found, marker.size()));
    return result;
}

bool EditorCommands::convertToBulletedList(TextEngine& engine, const QList<Range>& ranges)
{
    if (ranges.isEmpty())
        return false;
    EditStep step(engine);
    for (auto range = ranges.crbegin(); range != ranges.crend(); ++range)
        ListEditing::convertLinesToList(engine, QStringLiteral("*"), true, *range);
    return true;
}

bool EditorCommands::convertToNumberedList(TextEngine& engine, const QList<Range>& ranges)
{
    if (ranges.isEmpty())
        return false;
    // Each range's first number counts the non-empty lines of the ranges before it (a line of
    // spaces counts), so the blocks read as one list.
    QList<qint64> starts;
    qint64 next = 1;
    const QString& text = engine.string();
    for (const Range& range : ranges) {
        starts.append(next);
        const QStringView part = QStringView(text).mid(range.location, range.length);
        for (const QStringView line : part.split(u'\n')) {
            if (!line.isEmpty())
                ++next;
        }
    }
    EditStep step(engine);
    for (qsizetype i = ranges.size() - 1; i >= 0; --i)
        ListEditing::convertLinesToNumberedList(engine, ranges.at(i), starts.at(i));
    return true;
}

QString EditorCommands::moveSelectionToBin(TextEngine& engine, Document& document, bool removeFromText)
{
    const Range selection = engine.selectedRange();
    const QString binned = engine.string().mid(selection.location, selection.length);
    QStringList bin = document.binnedObjects();
    bin.prepend(binned);
    document.setBinnedObjects(bin);
    // The bin keeps no undo, and the file keeps the card: it is a change of its own, which an
    // undo of the cut below leaves in place, as it leaves the card.
    document.updateChangeCount(DocumentBase::ChangeType::Done);
    if (removeFromText && selection.length > 0) {
        EditStep step(engine);
        engine.replaceCharacters(selection, QString());
        engine.setSelectedRange(Range(selection.location, 0));
    }
    NotificationCenter::defaultCenter().post(NotificationName::updateSidebar());
    return binned;
}

} // namespace tw
