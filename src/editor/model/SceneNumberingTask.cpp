/*
 * Carries a scene numbering run from the main thread to a queue and back. The worker sees copies
 * and a shared cancel flag; progress and the result come back through MainQueue posts, which look
 * at the task again before touching it. finish() then compares the engine's text with the snapshot
 * and applies the smallest single replacement.
 */
#include "editor/model/SceneNumberingTask.h"

#include "platform/MainQueue.h"
#include "platform/Operation.h"
#include "platform/OperationQueue.h"
#include "text/model/EditStep.h"
#include "text/model/TextEngine.h"

namespace tw {

// The text is copied here, not in start(), so an edit made between construction and start()
// already causes the result to be dropped.
SceneNumberingTask::SceneNumberingTask(SceneNumbering::Kind kind, TextEngine& engine,
    const Document& document, OperationQueue& queue, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_engine(&engine)
    , m_snapshot(SceneNumbering::snapshot(document, engine.string()))
    , m_queue(queue)
{
}

// The flag is shared with the worker, which can still read it after the task has gone.
SceneNumberingTask::~SceneNumberingTask()
{
    m_cancelled->store(true);
    if (m_operation)
        m_operation->cancel();
}

QString SceneNumberingTask::title() const
{
    return m_kind == SceneNumbering::Kind::add ? QStringLiteral("Adding Scene Numbers")
                                               : QStringLiteral("Removing Scene Numbers");
}

void SceneNumberingTask::start()
{
    // m_operation is not reset, so a task runs once at the most.
    if (m_operation)
        return;
    const QPointer<SceneNumberingTask> self(this);
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    const SceneNumbering::Kind kind = m_kind;
    const SceneNumbering::Snapshot snapshot = m_snapshot;
    m_operation = Operation::create([self, cancelled, kind, snapshot](Operation& operation) {
        const auto stop = [&operation, &cancelled] { return operation.isCancelled() || cancelled->load(); };
        const auto progress = [self](double fraction) {
            MainQueue::post([self, fraction] {
                if (self && !self->isCancelled())
                    self->setProgress(fraction);
            });
        };
        // Runs on the queue, so `self` is not dereferenced here, only inside the blocks posted to
        // the main thread.
        const std::optional<QString> result = SceneNumbering::run(kind, snapshot, progress, stop);
        if (!result || stop())
            return;
        MainQueue::post([self, text = *result] {
            if (self)
                self->finish(text);
        });
    });
    m_queue.addOperation(m_operation);
}

void SceneNumberingTask::cancel()
{
    m_cancelled->store(true);
    if (m_operation)
        m_operation->cancel();
}

void SceneNumberingTask::setProgress(double fraction)
{
    m_progress = fraction;
    Q_EMIT progressChanged(fraction);
}

void SceneNumberingTask::finish(const QString& result)
{
    if (isCancelled() || m_finished)
        return;
    m_finished = true;
    bool changed = false;
    // A failed test still leads to finished(false).
    if (m_engine && m_engine->string() == m_snapshot.text && result != m_snapshot.text) {
        // One replacement of the stretch between the common start and the common end.
        const QString& old = m_snapshot.text;
        qsizetype head = 0;
        const qsizetype shorter = qMin(old.size(), result.size());
        while (head < shorter && old.at(head) == result.at(head))
            ++head;
        // The tail may use only what the head left of the shorter text, or the two could overlap.
        // "INT. A" becoming "INT. A #1#" gives head 6 and tail 0: " #1#" is inserted at 6 and
        // nothing is removed.
        qsizetype tail = 0;
        while (tail < shorter - head && old.at(old.size() - 1 - tail) == result.at(result.size() - 1 - tail))
            ++tail;
        const Range selection = m_engine->selectedRange();
        EditStep step(*m_engine,
            m_kind == SceneNumbering::Kind::add ? QStringLiteral("Add Scene Numbers")
                                                : QStringLiteral("Remove Scene Numbers"));
        changed = m_engine->replaceCharacters(
            Range(head, old.size() - head - tail), result.mid(head, result.size() - head - tail));
        // The caret stays where it was when that still lies in the text.
        m_engine->setSelectedRange(Range(qMin(selection.location, m_engine->length()), 0));
    }
    setProgress(1.0);
    Q_EMIT finished(changed);
}

} // namespace tw
