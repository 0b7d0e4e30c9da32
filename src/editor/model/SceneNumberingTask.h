#pragma once

#include "editor/model/SceneNumbering.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>

namespace tw {

class Document;
class Operation;
class OperationQueue;
class TextEngine;

// One run of "Add Scene Numbers" or "Remove Scene Numbers" on an editor: start() copies the
// text and the parse settings on the main thread, the numbering runs on `queue` over that copy,
// and the result replaces the engine's text on the main thread as one undo step (only the part
// that differs is replaced, so an unchanged text records nothing).
//
// cancel() guarantees that the text stays as it is: a result that arrives after it is dropped,
// even one already on its way to the main thread. A result is also dropped when the engine's
// text changed meanwhile, or the engine has gone, so the copy never overwrites newer text.
//
// Main thread only (the work itself runs on the queue); progress and the end are signalled on
// the main thread.
class SceneNumberingTask : public QObject {
    Q_OBJECT

public:
    SceneNumberingTask(SceneNumbering::Kind kind, TextEngine& engine, const Document& document,
        OperationQueue& queue, QObject* parent = nullptr);
    ~SceneNumberingTask() override;

    SceneNumbering::Kind kind() const { return m_kind; }
    // "Adding Scene Numbers" or "Removing Scene Numbers".
    QString title() const;

    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled->load(); }
    bool isFinished() const { return m_finished; }
    double progress() const { return m_progress; }

Q_SIGNALS:
    // A fraction from 0 to 1.
    void progressChanged(double fraction);
    // The work ended and its result was applied (`changed`: the text is different now) or
    // dropped. Not emitted after cancel().
    void finished(bool changed);

private:
    void finish(const QString& result);
    void setProgress(double fraction);

    SceneNumbering::Kind m_kind;
    QPointer<TextEngine> m_engine;
    SceneNumbering::Snapshot m_snapshot;
    OperationQueue& m_queue;
    std::shared_ptr<Operation> m_operation;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    bool m_finished = false;
    double m_progress = 0;
};

} // namespace tw
