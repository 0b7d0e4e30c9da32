#include "platform/OperationQueue.h"

#include "platform/AllOperationQueues.h"
#include "platform/MemoryRelease.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>

namespace tw {

namespace {

int threadCountFor(int maxConcurrentOperationCount)
{
    if (maxConcurrentOperationCount > 0)
        return maxConcurrentOperationCount;
    return std::max(1, QThread::idealThreadCount());
}

} // namespace

OperationQueue::OperationQueue()
    : m_pool(std::make_shared<QThreadPool>())
{
    m_pool->setMaxThreadCount(threadCountFor(m_maxConcurrentOperationCount));
}

OperationQueue::~OperationQueue()
{
    cancelAllOperations();
    // Worker lambdas call back into this object; none may outlive it.
    m_pool->waitForDone();
    if (m_releasesHeaps) {
        // Threads that ended would leave their heaps' free tops to whichever thread comes next:
        // the pool lives on, idle, until the next quiet release has had its threads give them back.
        MemoryRelease::addThreadReleaser([pool = m_pool] {
            MemoryRelease::releaseOnThreadsOf(*pool, pool->maxThreadCount());
            return false;
        });
        MemoryRelease::trimSoon();
    }
}

void OperationQueue::releaseHeapsWhenQuiet()
{
    if (m_releasesHeaps.exchange(true))
        return;
    MemoryRelease::addThreadReleaser([weakPool = std::weak_ptr<QThreadPool>(m_pool)] {
        const std::shared_ptr<QThreadPool> pool = weakPool.lock();
        if (!pool)
            return false;
        MemoryRelease::releaseOnThreadsOf(*pool, pool->maxThreadCount());
        return true;
    });
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_maxConcurrentOperationCount;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    if (count <= 0)
        count = DefaultMaxConcurrentOperationCount;
    {
        std::lock_guard lock(m_mutex);
        if (m_maxConcurrentOperationCount == count)
            return;
        m_maxConcurrentOperationCount = count;
    }
    m_pool->setMaxThreadCount(threadCountFor(count));
}

bool OperationQueue::addOperation(const std::shared_ptr<Operation>& operation)
{
    if (!operation || operation->m_started.load() || operation->m_enqueued.exchange(true))
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_operations.push_back(operation);
    }
    AllOperationQueues::operationAdded();
    m_pool->start(QRunnable::create([this, running = operation]() mutable {
        running->start();
        // The queue's own reference keeps the operation alive until finished() lets it go.
        const Operation* const done = running.get();
        running.reset();
        finished(done);
    }));
    return true;
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> block)
{
    auto operation = Operation::create([block = std::move(block)](Operation&) {
        if (block)
            block();
    });
    addOperation(operation);
    return operation;
}

int OperationQueue::operationCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_operations.size());
}

QList<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::lock_guard lock(m_mutex);
    return QList<std::shared_ptr<Operation>>(m_operations.cbegin(), m_operations.cend());
}

void OperationQueue::cancelAllOperations()
{
    // cancel() is virtual and may run subclass code: call it without holding the lock.
    // Newest first: a running operation that stops as soon as it is cancelled must not let
    // the next one start before that one is cancelled too.
    std::vector<std::shared_ptr<Operation>> current;
    {
        std::lock_guard lock(m_mutex);
        current = m_operations;
    }
    for (auto it = current.crbegin(); it != current.crend(); ++it)
        (*it)->cancel();
}

bool OperationQueue::waitUntilAllOperationsAreFinished(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    const auto empty = [this] { return m_operations.empty(); };
    if (timeoutMs < 0) {
        m_emptyCondition.wait(lock, empty);
        return true;
    }
    return m_emptyCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), empty);
}

void OperationQueue::finished(const Operation* operation)
{
    std::shared_ptr<Operation> removed;
    bool empty = false;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_operations.begin(), m_operations.end(),
            [operation](const std::shared_ptr<Operation>& entry) { return entry.get() == operation; });
        if (it != m_operations.end()) {
            removed = std::move(*it);
            m_operations.erase(it);
        }
        empty = m_operations.empty();
    }
    // What the operation held is usually freed here, on the worker thread, and before the queue
    // counts as idle: whoever waited for it may rely on none of it being in use any more.
    const bool held = removed != nullptr;
    removed.reset();
    if (empty)
        m_emptyCondition.notify_all();
    if (held)
        AllOperationQueues::operationReleased();
}

} // namespace tw
