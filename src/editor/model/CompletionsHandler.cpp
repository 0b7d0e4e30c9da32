/*
 * Turns the last parse of a screenplay and the line at the caret into completion strings. Two
 * roads fill the character and location lists: a Fountain request rebuilds them at once through
 * extractItems, while a refresh notification waits for a parse, makes them on a worker thread and
 * takes them over on the main thread. Both use makeLists, which touches no member. A request then
 * tries its rules in a fixed order: heading prefix, heading time or location, parenthetical,
 * character name. Words already typed in full are cut from what is offered.
 */
#include "editor/model/CompletionsHandler.h"

#include "Parsers/Screenplay.h"
#include "Parsers/StringRegex.h"
#include "common/NotificationNames.h"
#include "platform/CharacterSet.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/Regex.h"
#include "platform/Scanner.h"
#include "text/model/CompletionTrigger.h"
#include "text/model/SpellChecker.h"
#include "text/model/TextEngine.h"

#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <algorithm>

namespace tw {

namespace {

Regex compiledSceneHeaderPattern()
{
    return Regex(CompletionsHandler::sceneHeaderPattern(), Regex::CaseInsensitive | Regex::AnchorsMatchLines);
}

// One extension of a character cue: fullForm is matched against the typed text, and completion is
// what gets offered, without the opening parenthesis that is already there.
struct Parenthetical {
    QString fullForm;
    QString completion;
};

const QList<Parenthetical>& parentheticals()
{
    static const QList<Parenthetical> table {
        { QStringLiteral("(O.S.)"), QStringLiteral("O.S.)") },
        { QStringLiteral("(V.O.)"), QStringLiteral("V.O.)") },
        { QStringLiteral("(CONT\u2019D)"), QStringLiteral("CONT\u2019D)") },
    };
    return table;
}

} // namespace

const QString& CompletionsHandler::sceneHeaderPattern()
{
    // The lazy groups split at the first dash that something follows: "INT. HOUSE - KITCHEN - DAY"
    // gives the location "HOUSE" and the time part " - KITCHEN - DAY". In "INT. HOUSE -" nothing
    // follows the dash, so there is no time part and the location is "HOUSE -".
    static const QString pattern = QStringLiteral("^((?:int\\.??\\/ext)|(?:ext\\.??\\/int)|int|ext|i\\.??\\/"
                                                  "e|e\\.??\\/i)\\.[ ]*(.+?)(\\s*-\\s*(.+?))??$");
    return pattern;
}

const QStringList& CompletionsHandler::sceneHeaderPrefixTriggers()
{
    // The whole line must equal one of these, case included. A line of just "I" does not, and goes
    // on to the character rules.
    static const QStringList triggers { QStringLiteral("IN"), QStringLiteral("INT"), QStringLiteral("EX"),
        QStringLiteral("EXT"), QStringLiteral("ES"), QStringLiteral("EST"), QStringLiteral("I/"),
        QStringLiteral("E/"), QStringLiteral("I/E"), QStringLiteral("E/I"), QStringLiteral("I./"),
        QStringLiteral("E./") };
    return triggers;
}

const QStringList& CompletionsHandler::sceneHeaderPrefixes()
{
    static const QStringList prefixes { QStringLiteral("INT. "), QStringLiteral("EXT. "),
        QStringLiteral("I/E. "), QStringLiteral("E/I. "), QStringLiteral("I./E. "),
        QStringLiteral("E./I. ") };
    return prefixes;
}

const QStringList& CompletionsHandler::sceneHeaderStarts()
{
    // While locations are completed, a line with one of these starts is kept from the character
    // rules, even when no location or time is found for it.
    static const QStringList starts { QStringLiteral("."), QStringLiteral("INT."), QStringLiteral("EXT."),
        QStringLiteral("I./E."), QStringLiteral("E./I."), QStringLiteral("I/E."), QStringLiteral("E/I.") };
    return starts;
}

const QStringList& CompletionsHandler::sceneHeaderTimes()
{
    static const QStringList times { QStringLiteral("DAY"), QStringLiteral("NIGHT"), QStringLiteral("LATER"),
        QStringLiteral("CONTINUOUS"), QStringLiteral("MORNING"), QStringLiteral("AFTERNOON"),
        QStringLiteral("DAWN"), QStringLiteral("DUSK"), QStringLiteral("EVENING"), QStringLiteral("SUNSET"),
        QStringLiteral("MAGIC HOUR"), QStringLiteral("THE NEXT DAY"), QStringLiteral("MOMENTS LATER") };
    return times;
}

CompletionsHandler::CompletionsHandler(QObject* parent)
    : QObject(parent)
{
}

CompletionsHandler::~CompletionsHandler()
{
    // Without this the centre could still call the handler after its destruction.
    NotificationCenter::defaultCenter().removeObservers(this);
}

void CompletionsHandler::setCharactersList(const QList<CharacterCue>& list)
{
    m_charactersList = list;
    // Sent on every call, even for an unchanged list, so connected slots also run when a
    // completion request rebuilds the lists.
    Q_EMIT charactersListChanged();
}

QStringList CompletionsHandler::completions()
{
    if (!m_textView)
        return {};
    if (m_completionType == CompletionType::standard) {
        TextEngine* engine = m_textView->engine();
        const Range partial = m_textView->partialWordRange();
        if (!engine || partial.length == 0)
            return {};
        return SpellChecker::shared()->completions(engine->string().mid(partial.location, partial.length));
    }
    if (m_completionType != CompletionType::fountain)
        return {};
    return fountainAutocompletion(*m_textView);
}

// --- the refresh road ---------------------------------------------------------------------

void CompletionsHandler::shouldUpdateLists(const Notification& notification)
{
    // A notification without an object is dropped first, since its null would otherwise equal the
    // window of a text view that has none.
    if (!notification.object || !m_textView || m_textView->window() != notification.object)
        return;
    updateLists();
}

void CompletionsHandler::updateLists()
{
    if (!m_textView)
        return;
    // The lists are rebuilt from the screenplay of the parse that asked for the refresh, once the
    // fresh parse started here has finished.
    const std::shared_ptr<Screenplay> screenplay = m_textView->screenplay();
    // Without a screenplay nothing is started, and autocompleteFinished is not posted either.
    if (!screenplay)
        return;
    // Guarded pointers, because the handler or the text view may be destroyed before the parse or
    // the worker is done.
    QPointer<CompletionsHandler> self(this);
    QPointer<CompletionTrigger> textView(m_textView);
    m_textView->loadScreenplayWithBlock([self, screenplay, textView] {
        if (!self)
            return;
        // The caret's line is read here; the lists of a long script are made on a worker
        // thread and only taken over on the main thread.
        const std::optional<Range> typedCue = self->typedCueRange();
        // The captured shared pointer keeps the elements alive while the worker reads them. The
        // worker changes no member; it hands its lists to the main queue.
        QThreadPool::globalInstance()->start([self, screenplay, textView, typedCue] {
            Lists lists = makeLists(screenplay->elements, typedCue);
            MainQueue::post([self, textView, lists = std::move(lists)] {
                if (!self)
                    return;
                // Emptying the list first makes charactersListChanged fire twice. Both lists are
                // in place before the notification is posted, so its observers can read them,
                // whereas a slot on the signal does not see the new locations yet.
                self->setCharactersList({});
                self->m_locationsList.clear();
                self->setCharactersList(lists.characters);
                self->m_locationsList = lists.locations;
                NotificationCenter::defaultCenter().post(
                    NotificationName::autocompleteFinished(), textView ? textView->window() : nullptr);
            });
        });
    });
}

// --- the lists ----------------------------------------------------------------------------

void CompletionsHandler::extractItems(const Screenplay& screenplay)
{
    // Runs at once on the calling thread, unlike updateLists, so the caller can use both lists as
    // soon as this returns.
    Lists lists = makeLists(screenplay.elements, typedCueRange());
    setCharactersList(lists.characters);
    m_locationsList = std::move(lists.locations);
}

CompletionsHandler::Lists CompletionsHandler::makeLists(
    const ElementList& elements, const std::optional<Range>& typedCue)
{
    Lists lists;
    if (typedCue) {
        // The names keep their repeats until they are counted: JOHN, MARY, JOHN becomes JOHN with
        // order 0 and lineCount 2, and MARY with order 1 and lineCount 1.
        const QStringList names = characterNamesFromElements(elements, *typedCue);
        lists.characters = characterCuesFromNames(names);
        addCountsToCharacterCues(lists.characters, characterNameCounts(names));
    }
    lists.locations = locationsFromElements(elements);
    return lists;
}

std::optional<Range> CompletionsHandler::typedCueRange() const
{
    if (!m_textView || !m_textView->engine())
        return std::nullopt;
    const TextEngine& engine = *m_textView->engine();
    const QString& text = engine.string();
    const Range selection = engine.selectedRange();
    // The cue being typed on the caret's line is no completion of itself.
    Range excluded(0, 0);
    // In "Hi.\n\nJO\n" with the caret at 7, the search backwards finds the break at 4 and gives
    // Range(5, 2), which covers the cue starting at 5. On the first line no break is found and the
    // range starts at 0.
    if (selection.location > 0 && selection.location < text.size()) {
        static const CharacterSet newlines = CharacterSet::newlines();
        qsizetype found = -1;
        for (qsizetype index = selection.location - 1; index >= 0; --index) {
            if (newlines.contains(text[index])) {
                found = index;
                break;
            }
        }
        if (found >= 0)
            excluded = Range(found + 1, selection.location - (found + 1));
        else
            excluded = Range(0, selection.location + selection.length);
    }
    return excluded;
}

QStringList CompletionsHandler::characterNamesFromElements(const ElementList& elements, Range excluded)
{
    QStringList names;
    static const CharacterSet blanks = CharacterSet::whitespacesAndNewlines();
    for (const ElementPtr& element : elements) {
        if (element->type != ElementType::characterCue
            && element->type != ElementType::dualDialogueCharacterCue)
            continue;
        const qsizetype location = element->range.location;
        // Only the start of the cue is compared. A range of length 0 leaves out nothing, as no
        // offset is below 0.
        if (location >= excluded.location && location - excluded.location < excluded.length)
            continue;
        // Extensions in parentheses and the dual-dialogue caret are cut; most cues have neither.
        const QString& cue = element->text;
        const bool marked = cue.contains(u'(') || cue.contains(u'^');
        // "JOHN (V.O.) ^" ends up as "JOHN" once the remaining blanks are trimmed, so it counts
        // with the plain cue. Case is kept: "John" and "JOHN" are two names.
        const QString name = marked
            ? stringByReplacingOccurrencesOfRegex(cue, QStringLiteral("\\(.*?\\)|\\^"), QString())
            : cue;
        names.append(blanks.trimmed(name));
    }
    return names;
}

QList<CharacterCue> CompletionsHandler::characterCuesFromNames(const QStringList& names)
{
    QList<CharacterCue> cues;
    QSet<QString> seen;
    for (const QString& name : names) {
        if (seen.contains(name))
            continue;
        seen.insert(name);
        cues.append(CharacterCue(name, int(cues.size())));
    }
    return cues;
}

QHash<QString, int> CompletionsHandler::characterNameCounts(const QStringList& names)
{
    QHash<QString, int> counts;
    for (const QString& name : names)
        ++counts[name];
    return counts;
}

void CompletionsHandler::addCountsToCharacterCues(
    QList<CharacterCue>& cues, const QHash<QString, int>& counts)
{
    for (CharacterCue& cue : cues) {
        const auto found = counts.constFind(cue.name);
        if (found != counts.constEnd())
            cue.lineCount = *found;
    }
}

QStringList CompletionsHandler::locationsFromElements(const ElementList& elements)
{
    const QStringList locations = sceneHeaderNamesFromElements(elements);
    QHash<QString, int> counts;
    QStringList distinct;
    for (const QString& location : locations) {
        // Must come before the count goes up, because operator[] adds the entry and the location
        // would then look known.
        if (!counts.contains(location))
            distinct.append(location);
        ++counts[location];
    }
    // Most frequent first; equal counts keep their first appearance (any order would do).
    std::stable_sort(distinct.begin(), distinct.end(),
        [&counts](const QString& a, const QString& b) { return counts.value(a) > counts.value(b); });
    return distinct;
}

QStringList CompletionsHandler::sceneHeaderNamesFromElements(const ElementList& elements)
{
    QStringList locations;
    const Regex pattern = compiledSceneHeaderPattern();
    if (!pattern.isValid())
        return locations;
    static const CharacterSet spaceAndDash = CharacterSet::fromCharacters(u" -");
    for (const ElementPtr& element : elements) {
        if (element->type != ElementType::sceneHeader)
            continue;
        // Upper case makes "House" and "HOUSE" one location. A heading that does not fit the
        // grammar is taken whole.
        const QString heading = element->text.toUpper();
        const std::optional<Regex::Match> match = pattern.firstMatch(heading);
        if (!match) {
            locations.append(heading);
            continue;
        }
        // Trimming turns the "HOUSE -" of an unfinished heading into "HOUSE", and the straight
        // apostrophe below makes both spellings of a name count as one.
        QString location = spaceAndDash.trimmed(match->captured(heading, 2));
        location.replace(u'\u2019', u'\'');
        if (!location.isEmpty())
            locations.append(location);
        if (!location.contains(u','))
            continue;
        // Every part that a comma ends counts on its own ("HOUSE, KITCHEN" also gives "HOUSE").
        Scanner scanner(location);
        scanner.setCharactersToBeSkipped(CharacterSet::whitespaces());
        // "HOUSE, KITCHEN, SINK" adds "HOUSE" and "KITCHEN"; the text after the last comma is not
        // added alone. The comparison with before ends the loop when a pass finds no comma and
        // does not move, which would otherwise repeat forever.
        while (!scanner.isAtEnd()) {
            const qsizetype before = scanner.scanLocation();
            const std::optional<QString> part = scanner.scanUpToString(u",");
            if (scanner.scanString(u",")) {
                if (part && !part->isEmpty())
                    locations.append(*part);
            } else if (scanner.scanLocation() == before) {
                break;
            }
        }
    }
    return locations;
}

// --- the rules ----------------------------------------------------------------------------

QStringList CompletionsHandler::fountainAutocompletion(const CompletionTrigger& textView)
{
    const std::shared_ptr<Screenplay> screenplay = textView.screenplay();
    if (!screenplay)
        return {};
    // Has to come first, as the rules below read both lists.
    extractItems(*screenplay);
    const QString search = textView.searchString();
    if (m_completeLocations) {
        // For "E/" the only prefix offered is "E/I. ". A line that equals a trigger never reaches
        // the later rules.
        if (shouldCompleteSceneHeaderPrefix(search)) {
            QStringList prefixes;
            for (const QString& prefix : sceneHeaderPrefixes()) {
                if (prefix.startsWith(search))
                    prefixes.append(prefix);
            }
            return prefixes;
        }
        if (shouldCompleteSceneHeader(search))
            return completedSceneHeaderLocations(search);
    }
    if (m_completeCharacters && shouldCompleteCharacterCue()) {
        if (search.isEmpty() && !textView.autocompleteTriggered()) {
            QStringList names;
            for (const CharacterCue& cue : std::as_const(m_charactersList))
                names.append(cue.name);
            return names;
        }
        // Any parenthetical found keeps the names out of the answer: after "JOHN (" the extensions
        // are offered alone.
        const QStringList parentheticalCompletions = checkForParentheticalCompletions(textView);
        if (!parentheticalCompletions.isEmpty())
            return parentheticalCompletions;
        QStringList names;
        for (const CharacterCue& cue : std::as_const(m_charactersList)) {
            // The name is raised to upper case but the search is taken as it stands, so lower-case
            // letters in the search match no name. The false below keeps a finished one-word name
            // in the list: "JOHN" for "JOHN".
            if (!cue.name.toUpper().startsWith(search))
                continue;
            const QString rest = removePreceedingSearchStringWords(cue.name, search, false);
            if (!rest.isEmpty())
                names.append(rest);
        }
        return names;
    }
    return {};
}

bool CompletionsHandler::shouldCompleteSceneHeaderPrefix(const QString& line)
{
    return sceneHeaderPrefixTriggers().contains(line);
}

bool CompletionsHandler::shouldCompleteSceneHeader(const QString& line)
{
    const QString upper = line.toUpper();
    return std::any_of(sceneHeaderStarts().cbegin(), sceneHeaderStarts().cend(),
        [&upper](const QString& start) { return upper.startsWith(start); });
}

QStringList CompletionsHandler::completedSceneHeaderLocations(const QString& line) const
{
    const Regex pattern = compiledSceneHeaderPattern();
    if (!pattern.isValid())
        return {};
    const std::optional<Regex::Match> match = pattern.firstMatch(line);
    if (!match)
        return {};
    // K: the caret's line length without its line break. A line with a time part gets times,
    // one without gets locations.
    qsizetype caretLineEnd = 0;
    if (m_textView && m_textView->engine() && m_textView->engine()->selectedRange().location >= 1) {
        const Range paragraph = m_textView->paragraphRange(m_textView->engine()->selectedRange());
        caretLineEnd = paragraph.length > 0 ? paragraph.length - 1 : 0;
    }
    // In "INT. HOUSE - D" plus its line break the paragraph length is 15, so caretLineEnd is 14.
    // The time part " - D" runs from 10 to 14, which includes 14, and times are offered. For "INT.
    // HO" there is no time part, and "HO" goes to the locations.
    const Range time = match->range(3);
    if (!time.isNotFound() && time.length != 0 && time.end() >= caretLineEnd && caretLineEnd >= time.location)
        return autocompleteSceneHeaderTime(match->captured(line, 3));
    if (match->range(2).isNotFound() || match->range(2).length < 1)
        return {};
    return autocompleteSceneHeaderLocation(match->captured(line, 2));
}

QStringList CompletionsHandler::autocompleteSceneHeaderTime(const QString& timePart)
{
    Scanner scanner(timePart);
    scanner.setCharactersToBeSkipped(std::nullopt);
    // Offset just after the last "- ". For " - KITCHEN - D" it ends at 13, leaving "D", which
    // offers DAY, DAWN and DUSK. Blanks are not skipped, as they belong to the dash being searched
    // for.
    qsizetype afterLastDash = 0;
    while (!scanner.isAtEnd()) {
        const qsizetype before = scanner.scanLocation();
        scanner.scanUpToString(u"- ");
        if (scanner.scanString(u"- "))
            afterLastDash = scanner.scanLocation();
        else if (scanner.scanLocation() == before)
            break;
    }
    if (afterLastDash == timePart.size())
        return sceneHeaderTimes();
    const QString typed = timePart.mid(afterLastDash);
    if (CharacterSet::whitespacesAndNewlines().trimmed(typed).isEmpty())
        return sceneHeaderTimes();
    // A time typed in full has nothing left to complete.
    if (sceneHeaderTimes().contains(typed))
        return {};
    QStringList times;
    for (const QString& time : sceneHeaderTimes()) {
        // "MAGIC H" offers "HOUR", since the finished first word is cut.
        if (time.startsWith(typed))
            times.append(removePreceedingSearchStringWords(time, typed, true));
    }
    return times;
}

QStringList CompletionsHandler::autocompleteSceneHeaderLocation(const QString& location) const
{
    QStringList locations;
    for (const QString& candidate : m_locationsList) {
        // The comparison heeds case. For "OLD M" the candidate "OLD MILL" gives "MILL"; a
        // candidate equal to the typed text gives an empty string and is dropped.
        if (!candidate.startsWith(location))
            continue;
        const QString rest = removePreceedingSearchStringWords(candidate, location, true);
        if (!rest.isEmpty())
            locations.append(rest);
    }
    return locations;
}

bool CompletionsHandler::shouldCompleteCharacterCue() const
{
    if (!m_textView || !m_textView->engine() || m_textView->engine()->selectedRange().location == 0)
        return false;
    const qsizetype start = m_textView->paragraphRange(m_textView->engine()->selectedRange()).location;
    // A cue needs an empty line above it: in "Hi.\n\nJO" the line starts at 5, and positions 3 and
    // 4 are both breaks. A start below 2 must return here, because start - 2 would be a negative
    // index.
    if (start < 2)
        return true;
    const QString& text = m_textView->engine()->string();
    return text[start - 2] == u'\n' && text[start - 1] == u'\n';
}

QStringList CompletionsHandler::checkForParentheticalCompletions(const CompletionTrigger& textView)
{
    const std::optional<QString> before
        = textView.scanBackToCharacterSet(CharacterSet::whitespacesAndNewlines());
    if (!before)
        return {};
    const std::optional<QString> after = textView.remainingWordOnLine();
    if (!after || before->isEmpty())
        return {};
    // Text already after the caret is removed from the completion so that it does not appear
    // twice: with ")" there, "O.S.)" is offered as "O.S.".
    auto completionOf = [&after](const Parenthetical& row) {
        QString completion = row.completion;
        if (!after->isEmpty())
            completion.remove(*after);
        return completion;
    };
    // A lone parenthesis fits every row. With more typed at most one row can match, because their
    // second characters differ: "(V" gives "V.O.)".
    if (*before == u"(") {
        QStringList all;
        for (const Parenthetical& row : parentheticals())
            all.append(completionOf(row));
        return all;
    }
    if (before->startsWith(u'(')) {
        for (const Parenthetical& row : parentheticals()) {
            if (row.fullForm.startsWith(*before))
                return { completionOf(row) };
        }
    }
    return {};
}

QString CompletionsHandler::removePreceedingSearchStringWords(
    const QString& candidate, const QString& searchString, bool excludeExactMatches)
{
    // With the flag set, an exact match gives an empty string. Without it a single word comes back
    // whole, while several words go on to the loop, so "OLD MAN" gives "MAN".
    if (candidate == searchString) {
        if (excludeExactMatches)
            return QString();
        if (!searchString.contains(u' '))
            return searchString;
    }
    QString rest = candidate;
    static const CharacterSet blanks = CharacterSet::whitespaces();
    // Offsets in the search string serve as offsets in the candidate, so the candidate must begin
    // with the search string, case aside; the callers test this first. Blanks are not skipped,
    // because they mark where a word is finished.
    Scanner scanner(searchString);
    scanner.setCharactersToBeSkipped(std::nullopt);
    while (!scanner.isAtEnd()) {
        const qsizetype before = scanner.scanLocation();
        const std::optional<QString> word = scanner.scanUpToCharactersFromSet(blanks);
        if (scanner.scanCharactersFromSet(blanks)) {
            scanner.scanString(u"-");
            scanner.scanCharactersFromSet(blanks);
            // For "HOUSE - K" and "HOUSE - KITCHEN" the cut falls at 8 and leaves "KITCHEN"; "K"
            // has no blank after it and is not cut. The size test keeps the previous rest when a
            // cut would leave nothing.
            if (word && !word->isEmpty() && scanner.scanLocation() < candidate.size())
                rest = candidate.mid(scanner.scanLocation());
        } else if (scanner.scanLocation() == before) {
            break;
        }
    }
    return rest;
}

} // namespace tw
