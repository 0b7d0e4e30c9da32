#pragma once

#include "platform/Operation.h"

#include <QList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThreadPool;

namespace tw {

// Runs operations on background threads of a private thread pool, in the order they were added,
// with at most maxConcurrentOperationCount of them at once (1 by default: one after another).
//
// The queue holds each operation until it has finished and its completion callback has run.
// Destroying the queue cancels the operations still waiting and waits for the running ones
// (their completion callbacks run, seeing the cancellation).
//
// Threading: every member may be called from any thread, but never wait for the queue from one
// of its own operations.
class OperationQueue {
public:
    // The count that lets the queue use one thread per processor.
    static constexpr int DefaultMaxConcurrentOperationCount = -1;

    OperationQueue();
    ~OperationQueue();

    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    int maxConcurrentOperationCount() const;
    // A count below 1 stands for DefaultMaxConcurrentOperationCount. Applies to operations that
    // have not started yet.
    void setMaxConcurrentOperationCount(int count);

    // Queues `operation`. An operation that was already queued or started is refused (false).
    bool addOperation(const std::shared_ptr<Operation>& operation);
    // Wraps `block` in an operation and queues it; returns that operation.
    std::shared_ptr<Operation> addOperation(std::function<void()> block);

    // Operations added and not yet finished (waiting or running).
    int operationCount() const;
    QList<std::shared_ptr<Operation>> operations() const;

    // Raises the cancel flag of every operation the queue holds, so that none of those still
    // waiting runs its work; waits for nothing.
    void cancelAllOperations();

    // Blocks until the queue holds no operation. `timeoutMs` < 0 waits without bound; returns
    // false when the time ran out.
    bool waitUntilAllOperationsAreFinished(int timeoutMs = -1) const;

    // Has the queue's threads give back the free tops of their heaps when the process is quiet
    // (MemoryRelease::releaseSettled()), for a queue whose operations allocate much, such as a
    // long script's builds; also once after the queue is destroyed, its idle threads kept until
    // then. Calling again changes nothing.
    void releaseHeapsWhenQuiet();

private:
    void finished(const Operation* operation);

    // Shared only with the quiet release, which runs nothing of the queue's on it and may keep it
    // past the queue.
    std::shared_ptr<QThreadPool> m_pool;
    std::atomic<bool> m_releasesHeaps { false };
    int m_maxConcurrentOperationCount = 1;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_emptyCondition;
    // A std::vector, not an implicitly shared QList: snapshots taken for use outside the lock
    // must own their references.
    std::vector<std::shared_ptr<Operation>> m_operations;
};

} // namespace tw
