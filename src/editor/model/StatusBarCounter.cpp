/*
 * Turns a burst of restart() calls into one timer, and the timer's firing into one count.
 * executeWordCount() asks the source for the text, signals the characters directly and hands the
 * words to a queue that runs one operation at a time. The count returns through a shared result
 * and a post to the main thread.
 */
#include "editor/model/StatusBarCounter.h"

#include "documents/DocumentServices.h"
#include "platform/MainQueue.h"
#include "platform/Operation.h"
#include "platform/TimerScheduler.h"

#include <QPointer>

namespace tw {

StatusBarCounter::StatusBarCounter(TimerScheduler& timers, SourceProvider source, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
    , m_source(std::move(source))
    , m_wordCounter(&StatusBarCounter::defaultWordCount)
{
    m_queue.setMaxConcurrentOperationCount(1);
}

StatusBarCounter::~StatusBarCounter()
{
    if (m_timer != 0)
        m_timers.cancel(m_timer);
    m_queue.cancelAllOperations();
}

std::optional<int> StatusBarCounter::defaultWordCount(const QString& text, const Operation& operation)
{
    const DocumentServices::TextAnalyzer analyzer = DocumentServices::textAnalyzer();
    const std::optional<TextAnalysisResult> result
        = analyzer ? analyzer(text, operation) : DocumentServices::countWords(text, operation);
    // No value means no count to show, so wordCountChanged is not emitted for it.
    if (!result)
        return std::nullopt;
    return result->wordCount;
}

void StatusBarCounter::restart()
{
    if (m_barHidden)
        return;
    if (m_timer != 0)
        m_timers.cancel(m_timer);
    QPointer<StatusBarCounter> self(this);
    m_timer = m_timers.schedule(recountDelay, [self] {
        if (!self)
            return;
        // Cleared before counting, so isRecountPending() is false from here and a later restart()
        // does not cancel a timer that has already fired.
        self->m_timer = 0;
        self->executeWordCount();
    });
}

void StatusBarCounter::executeWordCount()
{
    if (m_barHidden || !m_source)
        return;
    const std::optional<Source> source = m_source();
    if (!source)
        return;
    // Clipped to the text: {3,4} in a text of 5 gives {3,2}. A selection wholly outside it counts
    // the whole text, as a bare caret does.
    const Range selection = source->selection.intersection(Range(0, source->text.size()));
    const QString text = source->selection.length == 0 || selection.isNotFound()
        ? source->text
        : source->text.mid(selection.location, selection.length);
    Q_EMIT characterCountChanged(text.size());

    QPointer<StatusBarCounter> self(this);
    const WordCounter counter = m_wordCounter;
    auto result = std::make_shared<std::optional<int>>();
    auto operation = Operation::create([text, counter, result](Operation& running) {
        if (counter)
            *result = counter(text, running);
    });
    // A shared pointer held by the operation's own block would keep the operation alive.
    Operation* raw = operation.get();
    operation->setCompletionBlock([raw, result, self] {
        if (raw->isCancelled() || !*result)
            return;
        const int words = **result;
        MainQueue::post([self, words] {
            if (self)
                Q_EMIT self->wordCountChanged(words);
        });
    });
    // Must come before addOperation(), or the new count would be cancelled too.
    m_queue.cancelAllOperations();
    m_queue.setMaxConcurrentOperationCount(1);
    m_queue.addOperation(operation);
}

void StatusBarCounter::cancel()
{
    // Leaves m_timer alone: a recount already scheduled still runs.
    m_queue.cancelAllOperations();
}

} // namespace tw
