/*
 * Runs one unit of work at most once and lets other threads wait for its end. start() goes through
 * main(), the finished flag, the completion callback and the wake-up of waiters, in that order.
 * Inside the callback isFinished() is therefore already true, while waitUntilFinished() would
 * still block.
 */
#include "platform/Operation.h"

#include <chrono>

namespace tw {

Operation::Operation() = default;

Operation::Operation(Body body)
    : m_body(std::move(body))
{
}

Operation::~Operation() = default;

std::shared_ptr<Operation> Operation::create(Body body)
{
    return std::make_shared<Operation>(std::move(body));
}

void Operation::cancel()
{
    m_cancelled.store(true, std::memory_order_release);
}

void Operation::setCompletionBlock(std::function<void()> block)
{
    std::lock_guard lock(m_mutex);
    m_completionBlock = std::move(block);
}

void Operation::start()
{
    // The atomic exchange lets exactly one caller through, even when several threads start it
    // together.
    if (m_started.exchange(true))
        return;
    // The operation may be owned only by the queue that runs it; stay alive until done.
    const std::shared_ptr<Operation> keepAlive = weak_from_this().lock();

    if (!isCancelled()) {
        m_executing.store(true, std::memory_order_release);
        main();
        m_executing.store(false, std::memory_order_release);
    }
    m_finished.store(true, std::memory_order_release);

    std::function<void()> completion;
    {
        std::lock_guard lock(m_mutex);
        // Moved out under the lock but called after it, so the callback can use members that take
        // the same mutex.
        completion = std::move(m_completionBlock);
        m_completionBlock = nullptr;
    }
    if (completion)
        completion();
    // Release what the callback captured before waiters wake up.
    completion = nullptr;

    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_doneCondition.notify_all();
}

bool Operation::waitUntilFinished(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    if (timeoutMs < 0) {
        m_doneCondition.wait(lock, [this] { return m_done; });
        return true;
    }
    // A timeout of 0 just reports whether the operation is done.
    return m_doneCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; });
}

void Operation::main()
{
    if (m_body)
        m_body(*this);
}

} // namespace tw
