#pragma once

#include "Parsers/FountainParseCache.h"
#include "platform/OperationQueue.h"
#include "platform/Range.h"
#include "platform/SchedulerHolder.h"
#include "text/model/TextEngine.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace tw {

class CharacterSet;
class Screenplay;

// The editor's completion machinery without widgets: decides after each key whether the caret's
// line calls for the completion list, keeps a parsed Screenplay of the text (parsed on a copy,
// in the background, one parse at a time), opens the list 0.1 s after typing paused on a line
// that fires, and inserts a chosen completion as one undoable step.
//
// Only the Fountain mode parses. The list itself is asked of the completion provider (the
// editor controller hands in its completions handler) and shown by whoever listens to
// completionsReady (the view's pop-up list).
//
// Main thread only; the parse runs on the trigger's own queue and hands its result back through
// the main queue. Destroying the trigger cancels its parse and its timer.
class CompletionTrigger : public QObject {
    Q_OBJECT

public:
    // How the list was left; the values are the platform's text-movement codes.
    enum class Movement { other = 0, returnKey = 16, tab = 17, right = 20 };

    // Timers run on `timers` (a QtTimerScheduler of its own when none is given).
    explicit CompletionTrigger(TimerScheduler* timers = nullptr, QObject* parent = nullptr);
    ~CompletionTrigger() override;

    static constexpr double completionDelay = 0.1;

    TextEngine* engine() const { return m_engine; }
    void setEngine(TextEngine* engine);

    bool isFountainMode() const { return m_fountainMode; }
    void setFountainMode(bool fountain) { m_fountainMode = fountain; }

    // The window the editor sits in, posted with updateAutocompletionList (none without one).
    void setWindowProvider(std::function<QObject*()> provider) { m_windowProvider = std::move(provider); }
    QObject* window() const;
    // The document's file, for references relative to it; empty without one.
    void setFileURLProvider(std::function<QUrl()> provider) { m_fileURLProvider = std::move(provider); }
    // Answers the list for the caret's partial word (the completions handler).
    void setCompletionProvider(std::function<QStringList()> provider)
    {
        m_completionProvider = std::move(provider);
    }

    // --- state read by the completion rules ------------------------------------------------

    // The caret's line as last accepted, without a leading "@".
    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& text) { m_searchString = text; }
    // While true the trigger does not run (set by line ends, navigation keys and a rejected line).
    bool suppressAutocomplete() const { return m_suppressAutocomplete; }
    void setSuppressAutocomplete(bool suppress) { m_suppressAutocomplete = suppress; }
    // True from an accepted line until the list has been opened.
    bool autocompleteTriggered() const { return m_autocompleteTriggered; }
    void setAutocompleteTriggered(bool triggered) { m_autocompleteTriggered = triggered; }
    // The last finished, uncancelled parse.
    std::shared_ptr<Screenplay> screenplay() const { return m_screenplay; }
    void setScreenplay(std::shared_ptr<Screenplay> screenplay) { m_screenplay = std::move(screenplay); }
    bool isCompletionPending() const { return m_timer != 0; }

    // --- parses ----------------------------------------------------------------------------

    // Parses and then posts updateAutocompletionList for the window (refreshes the lists).
    void loadScreenplayWithoutCompletion();
    // Parses and then opens the list (the completion timer's action).
    void loadScreenplay();
    // Parses later (after the caller returned) and then runs `block`; outside the Fountain
    // mode nothing happens and `block` never runs.
    void loadScreenplayWithBlock(std::function<void()> block);

    // --- keys ------------------------------------------------------------------------------

    // Looks at the caret's line and either (re)starts the 0.1 s wait for the list or cancels
    // the wait and any parse under way.
    void triggerAutocomplete();
    // Whether line `line` calls for the list: the start of a scene heading, a forced character
    // name, or a capitalised cue after an empty line.
    bool shouldFireCompletion(const QString& line) const;

    // Asks the provider for the list and hands it, with the partial word it replaces, to the
    // listeners of completionsReady.
    void complete();
    // The characters before the caret that a completion replaces: back to white space, "(" or
    // "@".
    Range partialWordRange() const;
    // Replaces `partialWordRange` with `word` as one undo step. Tab also steps over a ")" after
    // the caret, Return steps over it and starts a new line; the Right arrow inserts nothing.
    void insertCompletion(const QString& word, Range partialWordRange, Movement movement, bool isFinal);
    void skipOverCloseParensIfThere();

    // --- text queries on the engine --------------------------------------------------------

    // The paragraph around `range` with its line break.
    Range paragraphRange(Range range) const;
    // True when the caret's paragraph starts the text or follows an empty line (or no empty
    // line stands anywhere before it); false at location 0.
    bool matchPrecedingBlankLine() const;
    // The text from just after the last member of `set` before the selection's end up to it
    // (empty when none stands before it); none at location 0.
    std::optional<QString> scanBackToCharacterSet(const CharacterSet& set) const;
    // The text from the selection's end up to the next white space or line break (or the end);
    // none at location 0.
    std::optional<QString> remainingWordOnLine() const;

Q_SIGNALS:
    // A parse was queued (one per burst of firing keys).
    void parseStarted();
    // The list to show for the partial word; an empty list shows nothing.
    void completionsReady(const QStringList& completions, Range partialWordRange);

private:
    void parse(std::function<void()> finish);
    void cancelTimer();

    QPointer<TextEngine> m_engine;
    SchedulerHolder m_timers;
    std::function<QObject*()> m_windowProvider;
    std::function<QUrl()> m_fileURLProvider;
    std::function<QStringList()> m_completionProvider;
    QString m_searchString;
    bool m_fountainMode = false;
    bool m_suppressAutocomplete = false;
    bool m_autocompleteTriggered = false;
    std::shared_ptr<Screenplay> m_screenplay;
    OperationQueue m_screenplayLoadingQueue;
    // The paragraphs of the last finished parse, for the next parse to take the unchanged ones.
    std::shared_ptr<FountainParseCache> m_parseCache = std::make_shared<FountainParseCache>();
    quint64 m_timer = 0;
    // Counts the changes of the engine's characters. A parse asked for while the text is still
    // the one the kept screenplay was read from (and the file the same) hands that screenplay
    // out again instead of reading the text once more: a Return parses, and the lists' refresh
    // that follows asks for a parse of the same text.
    quint64 m_textRevision = 0;
    quint64 m_screenplayRevision = 0;
    bool m_screenplayCurrent = false;
    QUrl m_screenplayURL;
    // Counts the parses asked for; a handed-out screenplay is dropped when another was asked
    // for before it arrived, as a cancelled parse's would be.
    quint64 m_parseGeneration = 0;
    QMetaObject::Connection m_engineConnection;
};

} // namespace tw
