#include "platform/AllOperationQueues.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tw {

namespace {

struct Count {
    std::mutex mutex;
    std::condition_variable idle;
    int operations = 0;
};

// Never destroyed: queues that live until the program ends (those of singletons) may still let
// go of operations while static objects are destroyed.
Count& count()
{
    static Count* const made = new Count;
    return *made;
}

} // namespace

int AllOperationQueues::operationCount()
{
    Count& all = count();
    const std::lock_guard lock(all.mutex);
    return all.operations;
}

bool AllOperationQueues::waitUntilIdle(int timeoutMs)
{
    Count& all = count();
    std::unique_lock lock(all.mutex);
    const auto idle = [&all] { return all.operations == 0; };
    if (timeoutMs < 0) {
        all.idle.wait(lock, idle);
        return true;
    }
    return all.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle);
}

void AllOperationQueues::operationAdded()
{
    Count& all = count();
    const std::lock_guard lock(all.mutex);
    ++all.operations;
}

void AllOperationQueues::operationReleased()
{
    Count& all = count();
    const std::lock_guard lock(all.mutex);
    if (--all.operations == 0)
        all.idle.notify_all();
}

} // namespace tw
