/*
 * Exercises a tree of shared Progress objects in which a child's fraction counts towards a number
 * of units of its parent. Updates travel upwards from child to parent, while cancellation travels
 * downwards. The later tests change children from worker threads, checking that signals reach a
 * main-thread receiver on its own thread and that no unit is lost when siblings finish together.
 */
#include "platform/Progress.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace tw;

namespace {

using TestSupport::waitFor;

} // namespace

TEST(ProgressTest, CountsUnitsOfItsOwn)
{
    // The parser reports five units.
    const auto progress = Progress::create(5);
    EXPECT_DOUBLE_EQ(progress->fractionCompleted(), 0.0);
    EXPECT_FALSE(progress->isFinished());
    progress->setCompletedUnitCount(2);
    EXPECT_DOUBLE_EQ(progress->fractionCompleted(), 0.4);
    progress->setCompletedUnitCount(5);
    EXPECT_DOUBLE_EQ(progress->fractionCompleted(), 1.0);
    EXPECT_TRUE(progress->isFinished());

    EXPECT_TRUE(Progress::create()->isIndeterminate());
    // A total of zero must give 0.0, not the NaN that dividing 0 by 0 would yield.
    EXPECT_DOUBLE_EQ(Progress::create(0)->fractionCompleted(), 0.0);
}

TEST(ProgressTest, ChildrenContributeTheirPendingUnits)
{
    // Document (1 unit) <- build (3 units) <- parse, paginate, render (1 unit each).
    const auto document = Progress::create(1);
    const auto build = Progress::create(3);
    document->addChild(build, 1);

    const auto parse = Progress::create(2);
    build->addChild(parse, 1);
    parse->setCompletedUnitCount(1);
    // parse is at 1 of 2, so 0.5, and weighs one of build's three units: 0.5 / 3, about 0.167.
    // build is the only unit of document, which therefore shows the same fraction.
    EXPECT_NEAR(build->fractionCompleted(), 0.5 / 3, 1e-12);
    EXPECT_NEAR(document->fractionCompleted(), 0.5 / 3, 1e-12);

    // A finished child hands its units to the parent and is released.
    parse->setCompletedUnitCount(2);
    EXPECT_EQ(build->completedUnitCount(), 1);
    // Only the local variable still holds parse, so build has dropped its own reference.
    EXPECT_EQ(parse.use_count(), 1);
    EXPECT_NEAR(document->fractionCompleted(), 1.0 / 3, 1e-12);

    const auto paginate = Progress::create(1);
    paginate->setCompletedUnitCount(1);
    build->addChild(paginate, 1); // already finished: counts at once
    EXPECT_EQ(build->completedUnitCount(), 2);

    const auto render = Progress::create(4);
    build->addChild(render, 1);
    // The fourth page finishes render, which brings build from 2 to 3 units and in turn finishes
    // document.
    for (int page = 1; page <= 4; ++page)
        render->setCompletedUnitCount(page);
    EXPECT_TRUE(build->isFinished());
    EXPECT_TRUE(document->isFinished());
    EXPECT_DOUBLE_EQ(document->fractionCompleted(), 1.0);
}

TEST(ProgressTest, AChildCountsAtMostItsPendingUnitsAndHasOneParent)
{
    const auto parent = Progress::create(10);
    const auto other = Progress::create(10);
    const auto child = Progress::create(1);
    parent->addChild(child, 2);
    other->addChild(child, 5); // ignored: the child already has a parent
    child->setCompletedUnitCount(7); // over its total
    // The overrun is capped at the 2 pending units; scaling 7 of 1 would have given 14.
    EXPECT_EQ(parent->completedUnitCount(), 2);
    EXPECT_DOUBLE_EQ(other->fractionCompleted(), 0.0);
    parent->addChild(parent, 1); // never its own child
    EXPECT_DOUBLE_EQ(parent->fractionCompleted(), 0.2);
}

TEST(ProgressTest, CancellationReachesChildren)
{
    const auto parent = Progress::create(2);
    const auto child = Progress::create(1);
    const auto grandchild = Progress::create(1);
    parent->addChild(child, 1);
    child->addChild(grandchild, 1);

    int cancelledSignals = 0;
    QObject::connect(grandchild.get(), &Progress::cancelled, [&] { ++cancelledSignals; });
    // The second call must change nothing, which is why the signal is counted once below.
    parent->cancel();
    parent->cancel();
    EXPECT_TRUE(child->isCancelled());
    EXPECT_TRUE(grandchild->isCancelled());
    EXPECT_EQ(cancelledSignals, 1);

    // A child that joins after the cancellation is cancelled on being added.
    const auto late = Progress::create(1);
    parent->addChild(late, 1);
    EXPECT_TRUE(late->isCancelled());
}

TEST(ProgressTest, ChangesMadeOnAWorkerReachTheMainThreadQueued)
{
    const auto document = Progress::create(1);
    const auto build = Progress::create(2);
    document->addChild(build, 1);

    // As the context object of the connection, it makes Qt queue a signal emitted on another
    // thread and run the lambda on this one.
    QObject receiver; // lives on the main thread
    std::atomic<bool> wrongThread = false;
    double lastFraction = -1;
    QObject::connect(document.get(), &Progress::fractionCompletedChanged, &receiver, [&](double fraction) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            wrongThread = true;
        lastFraction = fraction;
    });

    // The shared pointer is captured by value, so the worker holds its own reference to build.
    std::thread worker([build] {
        build->setCompletedUnitCount(1);
        build->setCompletedUnitCount(2);
    });
    worker.join();

    // Queued calls arrive only when the main thread processes events, so the value is awaited and
    // not read straight after join. The plain double needs no lock as long as the lambda runs on
    // this thread.
    EXPECT_TRUE(waitFor([&] { return lastFraction == 1.0; }));
    EXPECT_FALSE(wrongThread);
}

TEST(ProgressTest, ConcurrentUpdatesOfSiblingsAddUp)
{
    const auto parent = Progress::create(8);
    std::vector<std::shared_ptr<Progress>> children;
    for (int i = 0; i < 8; ++i) {
        children.push_back(Progress::create(100));
        parent->addChild(children.back(), 1);
    }
    std::vector<std::thread> workers;
    for (const auto& child : children) {
        workers.emplace_back([child] {
            for (int unit = 1; unit <= 100; ++unit)
                child->setCompletedUnitCount(unit);
        });
    }
    for (auto& worker : workers)
        worker.join();
    // Each child hands over exactly one unit when it reaches 100; an update lost between two
    // threads would leave fewer than 8.
    EXPECT_EQ(parent->completedUnitCount(), 8);
    EXPECT_DOUBLE_EQ(parent->fractionCompleted(), 1.0);
}
