/*
 * Checks on which thread a shared object is destroyed when its last reference goes away, for two
 * ways of letting go: a custom deleter and an explicit drop call. A probe reports its destroying
 * thread through a promise, and the test compares that thread with the one that released it. Both
 * ways run through the same checks, first from the main thread and then from a std::thread.
 */
#include "platform/WorkerRelease.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <future>
#include <memory>
#include <thread>

using namespace tw;

namespace {

// Records the thread its destructor ran on.
struct Probe {
    explicit Probe(std::promise<QThread*>* destroyedOn)
        : m_destroyedOn(destroyedOn)
    {
    }
    ~Probe() { m_destroyedOn->set_value(QThread::currentThread()); }
    // Not owned: the promise must outlive the probe, whose destructor writes to it.
    std::promise<QThread*>* m_destroyedOn;
};

enum class Road { deleter, drop };

std::shared_ptr<Probe> makeProbe(Road road, std::promise<QThread*>* destroyedOn)
{
    if (road == Road::deleter)
        return std::shared_ptr<Probe>(new Probe(destroyedOn), WorkerRelease::Deleter<Probe>());
    return std::make_shared<Probe>(destroyedOn);
}

// The pointer is taken by value and callers move theirs in, so the reference released here is the
// last one.
void release(Road road, std::shared_ptr<Probe> probe)
{
    if (road == Road::deleter)
        probe.reset();
    else
        WorkerRelease::drop(std::move(probe));
}

} // namespace

// The last reference dropped on the main thread frees the object on a worker; dropped on any
// other thread it is freed there and then, before the call returns.
TEST(WorkerReleaseTest, FreesOffTheMainThreadOnlyWhenDroppedThere)
{
    for (const Road road : { Road::deleter, Road::drop }) {
        SCOPED_TRACE(road == Road::deleter ? "deleter" : "drop");
        std::promise<QThread*> onMain;
        std::future<QThread*> freedFromMain = onMain.get_future();
        release(road, makeProbe(road, &onMain));
        ASSERT_EQ(freedFromMain.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_NE(freedFromMain.get(), QThread::currentThread());

        std::promise<QThread*> onWorker;
        std::future<QThread*> freedFromWorker = onWorker.get_future();
        QThread* worker = nullptr;
        bool freedBeforeReturn = false;
        std::shared_ptr<Probe> probe = makeProbe(road, &onWorker);
        std::thread thread([&] {
            worker = QThread::currentThread();
            release(road, std::move(probe));
            // A wait of zero seconds only polls, so true means the probe was gone before release()
            // returned.
            freedBeforeReturn
                = freedFromWorker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        // Joining first makes it sound to read the two variables the thread wrote.
        thread.join();
        EXPECT_TRUE(freedBeforeReturn);
        EXPECT_EQ(freedFromWorker.get(), worker);
    }
    QThreadPool::globalInstance()->waitForDone();
}
