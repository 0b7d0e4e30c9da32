#pragma once

namespace tw {

// The operations of every OperationQueue of the process, counted together, so that the
// application can wait for all of its background work at once before it ends.
//
// An operation counts from the moment a queue accepts it until it has finished, its completion
// callback has run and the queue has let go of it (what the operation held is freed by then,
// unless someone else still holds it). Threading: any thread.
class AllOperationQueues {
public:
    AllOperationQueues() = delete;

    // Operations waiting or running on any queue.
    static int operationCount();
    // Blocks until no queue holds an operation, operations added meanwhile included; for the
    // end of the application, after it cancelled the work it no longer wants. `timeoutMs` < 0
    // waits without bound; returns false when the time ran out.
    static bool waitUntilIdle(int timeoutMs = -1);

private:
    friend class OperationQueue;
    static void operationAdded();
    static void operationReleased();
};

} // namespace tw
