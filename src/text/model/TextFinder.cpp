/*
 * Searches an engine's text for a query and steps through, replaces or counts what it finds. The
 * commands all draw on allMatches(), which fills a cached list when first asked and keeps it until
 * invalidate() drops it. Stepping compares the engine's selection with that ordered list by binary
 * search, so the selection itself is the only record of the current match. Engine signals feed
 * back in: a text change drops the cache, while a selection change only tells listeners to look
 * again.
 */
#include "text/model/TextFinder.h"

#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tw {

namespace {

bool isWordCharacter(QChar character)
{
    return character.isLetterOrNumber() || character.isMark() || character == u'_';
}

// The start and end of the text count as boundaries, so a query equal to the whole text stands
// alone. With "cat" in "cat_1" the underscore at index 3 is a word character and the answer is
// false.
bool standsAlone(const QString& text, qsizetype location, qsizetype length)
{
    if (location > 0 && isWordCharacter(text[location - 1]))
        return false;
    const qsizetype end = location + length;
    return end >= text.size() || !isWordCharacter(text[end]);
}

} // namespace

TextFinder::TextFinder(QObject* parent)
    : QObject(parent)
{
}

TextFinder::~TextFinder() = default;

QList<Range> TextFinder::matches(const QString& text, const QString& query, Options options)
{
    QList<Range> found;
    if (query.isEmpty())
        return found;
    const Qt::CaseSensitivity sensitivity = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype length = query.size();
    qsizetype from = 0;
    while (from <= text.size() - length) {
        const qsizetype at = text.indexOf(query, from, sensitivity);
        if (at < 0)
            break;
        if (!options.wholeWord || standsAlone(text, at, length)) {
            found.append(Range(at, length));
            from = at + length;
        } else {
            // A rejected occurrence gives up only its first character, because a valid one may
            // overlap it. Whole-word "a a" in "ba a a" is refused at 1 (after the b) and accepted
            // at 3; resuming at 4 would miss it.
            from = at + 1;
        }
    }
    return found;
}

void TextFinder::setEngine(TextEngine* engine)
{
    if (m_engine == engine)
        return;
    // The old engine's connections go before the new ones are stored; otherwise its changes would
    // still drop the matches of the new engine.
    QObject::disconnect(m_textConnection);
    QObject::disconnect(m_selectionConnection);
    m_engine = engine;
    if (engine) {
        m_textConnection = connect(engine, &TextEngine::textDidChange, this, [this] { invalidate(); });
        m_selectionConnection
            = connect(engine, &TextEngine::selectionChanged, this, [this] { Q_EMIT resultsChanged(); });
    }
    invalidate();
}

void TextFinder::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    invalidate();
}

void TextFinder::setOptions(Options options)
{
    if (options == m_options)
        return;
    m_options = options;
    invalidate();
}

void TextFinder::setCaseSensitive(bool on)
{
    Options changed = m_options;
    changed.caseSensitive = on;
    setOptions(changed);
}

void TextFinder::setWholeWord(bool on)
{
    Options changed = m_options;
    changed.wholeWord = on;
    setOptions(changed);
}

void TextFinder::invalidate()
{
    m_matchesValid = false;
    m_matches.clear();
    Q_EMIT resultsChanged();
}

const QList<Range>& TextFinder::allMatches() const
{
    // The cached members are mutable so that const queries such as matchCount() can fill them.
    // With no engine an empty list is cached as valid.
    if (!m_matchesValid) {
        m_matches = m_engine ? matches(m_engine->string(), m_query, m_options) : QList<Range>();
        m_matchesValid = true;
    }
    return m_matches;
}

int TextFinder::currentMatchIndex() const
{
    if (!m_engine)
        return -1;
    const Range selection = m_engine->selectedRange();
    const QList<Range>& found = allMatches();
    // Matches are sorted and never overlap, so one binary search on the start suffices. Landing
    // there is not enough: a caret at 4 reaches the match (4, 3) but differs in length, which
    // gives -1.
    const auto at = std::lower_bound(found.begin(), found.end(), selection.location,
        [](const Range& match, qsizetype location) { return match.location < location; });
    if (at == found.end() || *at != selection)
        return -1;
    return int(at - found.begin());
}

QString TextFinder::statusText() const
{
    if (m_query.isEmpty() || !m_engine)
        return QString();
    const int count = matchCount();
    if (count == 0)
        return QStringLiteral("No matches");
    const int current = currentMatchIndex();
    if (current >= 0)
        return QStringLiteral("%1 of %2").arg(current + 1).arg(count);
    return count == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(count);
}

bool TextFinder::select(const QList<Range>& found, qsizetype index)
{
    if (index < 0 || index >= found.size())
        return false;
    // Needs a non-null engine, which the callers have checked. Callers pass their own copy of the
    // list, as the signals sent from here may lead to the cache being rebuilt.
    m_engine->setSelectedRange(found[index]);
    Q_EMIT resultsChanged();
    return true;
}

bool TextFinder::findFromSelectionStart()
{
    m_wrapped = false;
    if (!m_engine)
        return false;
    return selectFirstFrom(m_engine->selectedRange().location);
}

bool TextFinder::findNext()
{
    m_wrapped = false;
    if (!m_engine)
        return false;
    const Range selection = m_engine->selectedRange();
    // After the selection; a caret may stand at the start of the next match.
    return selectFirstFrom(selection.length > 0 ? selection.end() : selection.location);
}

bool TextFinder::selectFirstFrom(qsizetype from)
{
    // A copy: selecting may change the text's matches.
    const QList<Range> found = allMatches();
    if (found.isEmpty())
        return false;
    const auto at = std::lower_bound(found.begin(), found.end(), from,
        [](const Range& match, qsizetype location) { return match.location < location; });
    // With matches starting at 2 and 10, a search from 5 gives index 1, while a search from 11
    // reaches the end of the list and wraps to index 0.
    m_wrapped = at == found.end();
    return select(found, m_wrapped ? 0 : at - found.begin());
}

bool TextFinder::findPrevious()
{
    m_wrapped = false;
    if (!m_engine)
        return false;
    const QList<Range> found = allMatches();
    if (found.isEmpty())
        return false;
    const qsizetype before = m_engine->selectedRange().location;
    // The last match that ends at or before the selection's start.
    const auto at = std::upper_bound(found.begin(), found.end(), before,
        [](qsizetype location, const Range& match) { return location < match.end(); });
    // The search stops at the first match ending after the selection's start, and the wanted one
    // is just before it. For matches (2, 3) and (10, 3), a start at 10 gives index 0; a start at 4
    // has none before it and wraps to index 1.
    m_wrapped = at == found.begin();
    return select(found, m_wrapped ? found.size() - 1 : (at - found.begin()) - 1);
}

bool TextFinder::replace()
{
    if (!m_engine || m_query.isEmpty())
        return false;
    const int current = currentMatchIndex();
    if (current < 0) {
        findNext();
        return false;
    }
    // Held by value, since the replacement below changes the text and so drops the cached list.
    const Range match = allMatches().at(current);
    if (UndoManager* undo = m_engine->undoManager())
        undo->beginUndoGrouping(QStringLiteral("Replace"));
    m_engine->breakUndoCoalescing();
    m_engine->replaceCharacters(match, m_replacement, QStringLiteral("Replace"));
    // The caret goes behind the inserted text so that findNext() does not pick a match inside it
    // first, as when "a" is replaced by "aa".
    m_engine->setSelectedRange(Range(match.location + m_replacement.size(), 0));
    if (UndoManager* undo = m_engine->undoManager())
        undo->endUndoGrouping();
    findNext();
    return true;
}

int TextFinder::replaceAll()
{
    if (!m_engine || m_query.isEmpty())
        return 0;
    const QList<Range> found = allMatches();
    if (found.isEmpty())
        return 0;
    // The selection keeps its place: each replacement before it moves it by the change in length;
    // a position inside a match goes to that replacement's start.
    const qsizetype change = m_replacement.size() - m_query.size();
    // Each match has the query's length, so one change fits all. Replacing 3 characters by 5 at 2
    // and 10 moves position 20 to 24, and position 12, inside the second match, to 12: its start
    // 10 plus the 2 from the first.
    auto moved = [&](qsizetype position) {
        qsizetype shift = 0;
        for (const Range& match : found) {
            if (match.end() <= position)
                shift += change;
            else if (match.location < position)
                return match.location + shift;
            else
                break;
        }
        return position + shift;
    };
    const Range selection = m_engine->selectedRange();
    UndoManager* undo = m_engine->undoManager();
    if (undo)
        undo->beginUndoGrouping(QStringLiteral("Replace All"));
    m_engine->breakUndoCoalescing();
    // Every match is changed in the text document within one edit block, from the last to the
    // first: small edits of the document's text, which the engine takes as one change (one
    // undo step) from the first match to the end of the last.
    QTextCursor cursor(m_engine->document());
    cursor.beginEditBlock();
    // Going backwards keeps the locations in the list valid, because each edit shifts only the
    // text behind it.
    for (auto match = found.crbegin(); match != found.crend(); ++match) {
        cursor.setPosition(int(match->location));
        cursor.setPosition(int(match->end()), QTextCursor::KeepAnchor);
        if (m_replacement.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(m_replacement);
    }
    cursor.endEditBlock();
    if (undo)
        undo->setActionName(QStringLiteral("Replace All"));
    m_engine->applyPendingParagraphStyles();
    const qsizetype start = moved(selection.location);
    // When both ends lie inside the same match they move to the same place, and the selection
    // becomes a caret there.
    const qsizetype end = std::max(start, moved(selection.end()));
    m_engine->setSelectedRange(Range(start, end - start));
    if (undo)
        undo->endUndoGrouping();
    invalidate();
    // The list is a local copy, so its count outlives the invalidate() above.
    return int(found.size());
}

bool TextFinder::useSelectionForFind()
{
    if (!m_engine)
        return false;
    const Range selection = m_engine->selectedRange();
    if (selection.length == 0)
        return false;
    // The selection need not be a match of the new query: with whole words on, "cat" selected
    // inside "concat" is not counted.
    setQuery(m_engine->string().mid(selection.location, selection.length));
    return true;
}

} // namespace tw
