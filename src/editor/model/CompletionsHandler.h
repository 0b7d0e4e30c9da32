#pragma once

#include "Parsers/Element.h"
#include "editor/model/CharacterCue.h"
#include "text/model/CompletionTrigger.h"
#include "text/model/CompletionType.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

namespace tw {

struct Notification;
class Screenplay;

// The source of an editor's completion lists, one per open document: the character names and
// scene-heading locations of the last parse of the editor's text, and the Fountain rules that
// turn the caret's line into the strings the list offers (scene-heading prefixes, locations,
// times of day, parentheticals, character names).
//
// The editor controller connects it to its view's completion trigger (setTextView), registers
// it for updateAutocompletionList of its own window and sets its kind with the document's mode.
// The lists are rebuilt at the start of every request, so an answer always reflects the last
// finished parse.
//
// Main thread only.
class CompletionsHandler : public QObject {
    Q_OBJECT

public:
    // The scene-heading grammar: group 2 the location, group 3 the time part (dash and time),
    // group 4 the time. Compiled case-insensitive with anchors matching lines.
    static const QString& sceneHeaderPattern();
    static const QStringList& sceneHeaderPrefixTriggers();
    static const QStringList& sceneHeaderPrefixes();
    static const QStringList& sceneHeaderStarts();
    static const QStringList& sceneHeaderTimes();

    explicit CompletionsHandler(QObject* parent = nullptr);
    ~CompletionsHandler() override;

    bool completeCharacters() const { return m_completeCharacters; }
    void setCompleteCharacters(bool complete) { m_completeCharacters = complete; }
    bool completeLocations() const { return m_completeLocations; }
    void setCompleteLocations(bool complete) { m_completeLocations = complete; }
    CompletionType completionType() const { return m_completionType; }
    void setCompletionType(CompletionType type) { m_completionType = type; }

    const QList<CharacterCue>& charactersList() const { return m_charactersList; }
    void setCharactersList(const QList<CharacterCue>& list);
    const QStringList& locationsList() const { return m_locationsList; }

    // The editor text view's completion state (its text, selection, parse and search string).
    CompletionTrigger* textView() const { return m_textView; }
    void setTextView(CompletionTrigger* textView) { m_textView = textView; }

    // What the editor's list offers now: the Fountain rules for the fountain kind, the spelling
    // dictionary's words that complete the partial word before the caret for the standard kind,
    // nothing for the others.
    QStringList completions();

    // Observer of updateAutocompletionList: for the own text view's window only, refreshes the
    // lists from the text view's screenplay once a fresh parse finished, then posts
    // autocompleteFinished for that window.
    void shouldUpdateLists(const Notification& notification);
    void updateLists();

    // Rebuilds both lists from `screenplay`.
    void extractItems(const Screenplay& screenplay);

    // The Fountain rules for the caret's line as the trigger stored it.
    QStringList fountainAutocompletion(const CompletionTrigger& textView);
    // Cuts the complete words of `searchString` (a word followed by white space, an optional
    // dash and more white space) from the front of `candidate`, so that a completion continues
    // only the partial last word.
    static QString removePreceedingSearchStringWords(
        const QString& candidate, const QString& searchString, bool excludeExactMatches);

Q_SIGNALS:
    void charactersListChanged();

private:
    // The two lists of one parse; made on any thread.
    struct Lists {
        QList<CharacterCue> characters;
        QStringList locations;
    };
    // No character names without `typedCue` (no text view); a cue inside it is left out.
    static Lists makeLists(const ElementList& elements, const std::optional<Range>& typedCue);
    // The part of the caret's line before the caret (the cue being typed); none without a text
    // view.
    std::optional<Range> typedCueRange() const;
    static QStringList characterNamesFromElements(const ElementList& elements, Range excluded);
    static QList<CharacterCue> characterCuesFromNames(const QStringList& names);
    static QHash<QString, int> characterNameCounts(const QStringList& names);
    static void addCountsToCharacterCues(QList<CharacterCue>& cues, const QHash<QString, int>& counts);
    // Distinct locations, most frequent first.
    static QStringList locationsFromElements(const ElementList& elements);
    static QStringList sceneHeaderNamesFromElements(const ElementList& elements);

    static bool shouldCompleteSceneHeaderPrefix(const QString& line);
    static bool shouldCompleteSceneHeader(const QString& line);
    QStringList completedSceneHeaderLocations(const QString& line) const;
    static QStringList autocompleteSceneHeaderTime(const QString& timePart);
    QStringList autocompleteSceneHeaderLocation(const QString& location) const;
    bool shouldCompleteCharacterCue() const;
    static QStringList checkForParentheticalCompletions(const CompletionTrigger& textView);

    bool m_completeCharacters = true;
    bool m_completeLocations = true;
    CompletionType m_completionType = CompletionType::fountain;
    QList<CharacterCue> m_charactersList;
    QStringList m_locationsList;
    QPointer<CompletionTrigger> m_textView;
};

} // namespace tw
