#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tw {

// One unit of background work. Subclass and override main(), or give a body to the constructor.
//
// States: ready -> executing -> finished, each reached once. cancel() only raises a flag: the
// work itself looks at isCancelled() between its stages and returns early. An operation cancelled
// before it starts finishes without running main(). The completion callback runs on the thread
// that finished the operation, whether or not it was cancelled, and is released right after it
// ran, so it may hold a shared pointer to its own operation without keeping it alive forever.
//
// Threading: the flags are atomic and every public member may be called from any thread.
// Configure the operation (completion callback) before handing it to a queue.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    using Body = std::function<void(Operation&)>;

    Operation();
    explicit Operation(Body body);
    virtual ~Operation();

    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    static std::shared_ptr<Operation> create(Body body);

    virtual void cancel();
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    bool isExecuting() const { return m_executing.load(std::memory_order_acquire); }
    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }

    // Runs on the finishing thread; see the class comment.
    void setCompletionBlock(std::function<void()> block);

    // Runs the operation on the calling thread: main() unless cancelled, then the completion
    // callback. Only the first call does anything. Queues call this from their worker threads.
    void start();

    // Blocks until the operation has finished and its completion callback has returned.
    // `timeoutMs` < 0 waits without bound; returns false when the time ran out.
    bool waitUntilFinished(int timeoutMs = -1) const;

protected:
    // The work; runs on the thread that calls start(). The default runs the body, if any.
    virtual void main();

private:
    friend class OperationQueue;

    Body m_body;
    std::function<void()> m_completionBlock;
    std::atomic<bool> m_started { false };
    std::atomic<bool> m_enqueued { false };
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_executing { false };
    std::atomic<bool> m_finished { false };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_doneCondition;
    bool m_done = false;
};

} // namespace tw
