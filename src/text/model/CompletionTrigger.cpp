#include "text/model/CompletionTrigger.h"

#include "Parsers/Screenplay.h"
#include "Parsers/ScreenplayBuilderOperation.h"
#include "Parsers/StringRegex.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/TextStorage.h"
#include "platform/CharacterSet.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/Regex.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "text/model/TextEngine.h"
#include "text/model/TextViewHelpers.h"

#include <algorithm>

namespace tw {

namespace {

bool isBlank(const QString& text)
{
    static const CharacterSet blanks = CharacterSet::whitespacesAndNewlines();
    for (const QChar character : text) {
        if (!blanks.contains(character))
            return false;
    }
    return true;
}

} // namespace

CompletionTrigger::CompletionTrigger(TimerScheduler* timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
{
    m_screenplayLoadingQueue.setMaxConcurrentOperationCount(1);
}

CompletionTrigger::~CompletionTrigger()
{
    m_screenplayLoadingQueue.cancelAllOperations();
    cancelTimer();
}

void CompletionTrigger::setEngine(TextEngine* engine)
{
    if (engine == m_engine)
        return;
    QObject::disconnect(m_engineConnection);
    m_engine = engine;
    m_screenplayCurrent = false;
    if (engine)
        m_engineConnection = connect(engine, &TextEngine::textDidChange, this, [this] { ++m_textRevision; });
}

QObject* CompletionTrigger::window() const
{
    return m_windowProvider ? m_windowProvider() : nullptr;
}

void CompletionTrigger::cancelTimer()
{
    if (m_timer != 0)
        m_timers->cancel(m_timer);
    m_timer = 0;
}

namespace {

// The completion lists read the type, text and range of the character cues and the scene
// headings of the parse and nothing else: the other elements and the parser's copy of the text,
// most of a long script's parse, are let go here on the worker rather than kept beside the
// editor until the next parse. What is kept is copied afresh, text included: the parse made
// its elements on its threads among a whole parse's short-lived blocks, and a few of them kept
// there would hold most of those threads' heap pages after the rest is freed.
bool readByCompletion(const Element& element)
{
    return element.type == ElementType::characterCue || element.type == ElementType::dualDialogueCharacterCue
        || element.type == ElementType::sceneHeader;
}

void keepWhatCompletionReads(Screenplay& screenplay)
{
    ElementList kept;
    for (const ElementPtr& element : std::as_const(screenplay.elements)) {
        if (!element || !readByCompletion(*element))
            continue;
        const ElementPtr copy = Element::create(
            element->type, QString(element->text.constData(), element->text.size()), element->range);
        copy->level = element->level;
        if (element->sceneNumber)
            copy->sceneNumber = QString(element->sceneNumber->constData(), element->sceneNumber->size());
        kept.append(copy);
    }
    screenplay.elements = std::move(kept);
    screenplay.attributedString = AttributedString();
}

} // namespace

// The parse behind all three entries: a copy of the text, parsed on the trigger's queue; a new
// parse cancels the one before, whose result is then dropped. `finish` runs on the main thread
// after the result was stored, unless the parse was cancelled or the trigger is gone.
void CompletionTrigger::parse(std::function<void()> finish)
{
    if (!m_fountainMode || !m_engine)
        return;
    const QUrl fileURL = m_fileURLProvider ? m_fileURLProvider() : QUrl();
    const quint64 generation = ++m_parseGeneration;
    if (m_screenplay && m_screenplayCurrent && m_screenplayRevision == m_textRevision
        && m_screenplayURL == fileURL) {
        // The kept screenplay was read from this very text: it is what a parse would give.
        m_screenplayLoadingQueue.cancelAllOperations();
        QPointer<CompletionTrigger> self(this);
        MainQueue::post([self, generation, finish = std::move(finish)] {
            if (self && self->m_parseGeneration == generation)
                finish();
        });
        return;
    }
    const quint64 revision = m_textRevision;
    // The storage's snapshot, not the engine's own copy of the text: a parse that held the
    // engine's copy made the next key (the Return that asked for it) copy the whole text on the
    // main thread before patching it. The storage hands out snapshots for background work and
    // holds the same characters.
    auto operation = std::make_shared<ScreenplayBuilderOperation>(
        AttributedString(m_engine->storage() ? m_engine->storage()->string() : m_engine->string()), fileURL,
        m_parseCache);
    // A long text's parse would otherwise hold every element of it beside the build's own parse.
    operation->setSifting(readByCompletion);
    std::weak_ptr<ScreenplayBuilderOperation> weakOperation = operation;
    QPointer<CompletionTrigger> self(this);
    operation->setCompletionBlock([self, weakOperation, finish = std::move(finish), revision, fileURL] {
        std::shared_ptr<ScreenplayBuilderOperation> finished = weakOperation.lock();
        if (!finished || finished->isCancelled())
            return;
        if (const std::shared_ptr<Screenplay> screenplay = finished->screenplay())
            keepWhatCompletionReads(*screenplay);
        MainQueue::post([self, finished, finish, revision, fileURL] {
            // Checked again here: a parse started after this one finished cancels it too.
            if (!self || finished->isCancelled())
                return;
            self->m_screenplay = finished->screenplay();
            self->m_screenplayRevision = revision;
            self->m_screenplayURL = fileURL;
            self->m_screenplayCurrent = true;
            finish();
        });
    });
    m_screenplayLoadingQueue.cancelAllOperations();
    m_screenplayLoadingQueue.setMaxConcurrentOperationCount(1);
    m_screenplayLoadingQueue.releaseHeapsWhenQuiet();
    m_screenplayLoadingQueue.addOperation(operation);
    Q_EMIT parseStarted();
}

void CompletionTrigger::loadScreenplayWithoutCompletion()
{
    parse([this] {
        NotificationCenter::defaultCenter().post(NotificationName::updateAutocompletionList(), window());
    });
}

void CompletionTrigger::loadScreenplay()
{
    m_timer = 0;
    parse([this] {
        complete();
        m_autocompleteTriggered = false;
    });
}

void CompletionTrigger::loadScreenplayWithBlock(std::function<void()> block)
{
    if (!m_fountainMode)
        return;
    QPointer<CompletionTrigger> self(this);
    MainQueue::post([self, block = std::move(block)] {
        if (self)
            self->parse(block);
    });
}

void CompletionTrigger::triggerAutocomplete()
{
    if (!m_engine)
        return;
    const QString& text = m_engine->string();
    const Range paragraph = paragraphRange(m_engine->selectedRange());
    static const CharacterSet lineBreaks = CharacterSet::newlines();
    const QString line = lineBreaks.trimmed(text.mid(paragraph.location, paragraph.length));
    const QString search = line.startsWith(u'@') ? line.mid(1) : line;
    if (shouldFireCompletion(line)) {
        m_searchString = search;
        m_screenplayLoadingQueue.cancelAllOperations();
        cancelTimer();
        m_autocompleteTriggered = true;
        if (!m_suppressAutocomplete) {
            m_screenplayLoadingQueue.cancelAllOperations();
            QPointer<CompletionTrigger> self(this);
            m_timer = m_timers->schedule(completionDelay, [self] {
                if (self)
                    self->loadScreenplay();
            });
        }
    } else {
        m_suppressAutocomplete = true;
        m_screenplayLoadingQueue.cancelAllOperations();
        cancelTimer();
    }
}

bool CompletionTrigger::shouldFireCompletion(const QString& line) const
{
    if (isBlank(line))
        return false;
    if (isMatchedByRegex(line.toLower(), QStringLiteral("^((i|e)$|(in|ex)$|(int|ext))")))
        return true;
    if (line.startsWith(u'@'))
        return true;
    // A cue typed in capitals, maybe with parenthesised extensions: the whole line must match.
    static const Regex cue(
        QStringLiteral("^[^a-z:\\]\\[]+([ ]*\\([^)]+\\)[ ]*)*$"), Regex::AnchorsMatchLines);
    const std::optional<Regex::Match> match = cue.firstMatch(line);
    if (match && match->range() == Range(0, line.size()))
        return matchPrecedingBlankLine();
    return false;
}

void CompletionTrigger::complete()
{
    if (!m_engine || !m_completionProvider)
        return;
    const QStringList completions = m_completionProvider();
    Q_EMIT completionsReady(completions, partialWordRange());
}

Range CompletionTrigger::partialWordRange() const
{
    if (!m_engine)
        return Range(0, 0);
    static const CharacterSet blanks = CharacterSet::whitespacesAndNewlines();
    const QString& text = m_engine->string();
    const qsizetype end = m_engine->selectedRange().end();
    qsizetype start = end;
    while (start > 0) {
        const QChar previous = text[start - 1];
        if (blanks.contains(previous) || previous == u'(' || previous == u'@')
            break;
        --start;
    }
    return Range(start, end - start);
}

void CompletionTrigger::insertCompletion(
    const QString& word, Range partialWordRange, Movement movement, bool isFinal)
{
    Q_UNUSED(isFinal);
    if (movement == Movement::right || !m_engine)
        return;
    if (partialWordRange.location < 0 || partialWordRange.end() > m_engine->length())
        return;
    UndoManager* undo = m_engine->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    m_engine->setSelectedRange(partialWordRange);
    m_engine->insertText(word);
    if (movement == Movement::tab) {
        skipOverCloseParensIfThere();
    } else if (movement == Movement::returnKey) {
        skipOverCloseParensIfThere();
        m_engine->insertText(QStringLiteral("\n"));
    }
    if (undo)
        undo->endUndoGrouping();
}

void CompletionTrigger::skipOverCloseParensIfThere()
{
    const Range selection = m_engine->selectedRange();
    const QString& text = m_engine->string();
    if (selection.end() < text.size() && text[selection.location] == u')')
        m_engine->setSelectedRange(Range(selection.location + 1, selection.length));
}

// The text queries are the view helpers' own, on this trigger's engine.
Range CompletionTrigger::paragraphRange(Range range) const
{
    return m_engine ? TextViewHelpers::paragraphRange(m_engine->string(), range) : Range(0, 0);
}

bool CompletionTrigger::matchPrecedingBlankLine() const
{
    return m_engine && TextViewHelpers::matchPrecedingBlankLine(*m_engine);
}

std::optional<QString> CompletionTrigger::scanBackToCharacterSet(const CharacterSet& set) const
{
    if (!m_engine)
        return std::nullopt;
    return TextViewHelpers::scanBackToCharacterSet(*m_engine, [&set](QChar c) { return set.contains(c); });
}

std::optional<QString> CompletionTrigger::remainingWordOnLine() const
{
    return m_engine ? TextViewHelpers::remainingWordOnLine(*m_engine) : std::nullopt;
}

} // namespace tw
