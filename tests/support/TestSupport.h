#pragma once

#include "platform/MainQueue.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

// Helpers shared by every test executable.
namespace TestSupport {

// Absolute path of a fixture below tests/data.
QString dataPath(const QString& relative);

// Absolute path of a developer tool built under tools/.
QString toolPath(const QString& name);

// Root of the temporary home the test main created for this process; settings, caches and
// application data of the code under test all live below it.
QString temporaryHome();

// Runs the calling thread's event loop until `done` holds or `timeoutMs` passed, and returns
// what the evaluation that ended the wait answered: the one that held, or, when the time ran
// out, one last look then. `done` is never evaluated inside itself: a predicate that turns the
// event loop (to let a picture or a layout catch up) would otherwise meet the poll there and
// run again inside its own first half. A wait that runs out proves nothing: a test that expects
// nothing to happen first waits for a state in which it would have happened (see below), then
// looks.
template <typename Predicate> bool waitFor(Predicate done, int timeoutMs = 5000)
{
    if (done())
        return true;
    QEventLoop loop;
    bool evaluating = false;
    bool answer = false;
    const auto look = [&] {
        if (evaluating)
            return;
        evaluating = true;
        answer = done();
        evaluating = false;
        if (answer)
            loop.quit();
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, look);
    poll.start(2);
    QTimer::singleShot(timeoutMs, &loop, [&] {
        look();
        loop.quit();
    });
    // A deadline that falls due inside an evaluation ends the wait once that evaluation is
    // done; its answer stands.
    loop.exec();
    return answer;
}

// Runs the main thread's event loop until the work posted to it before this call has run: the
// main queue (MainQueue::post, zero delays) runs its work in the order it was posted, so a
// marker posted now runs after all of it.
inline bool drainMainQueue(int timeoutMs = 5000)
{
    const auto reached = std::make_shared<bool>(false);
    tw::MainQueue::post([reached] { *reached = true; });
    return waitFor([&] { return *reached; }, timeoutMs);
}

// Runs the event loop until a timer of `milliseconds` started now has fired. Timers fire in the
// order they fall due, so every timer started before and falling due no later has fired too.
inline bool passTimersDueWithin(int milliseconds, int timeoutMs = 5000)
{
    bool fired = false;
    QObject context;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    return waitFor([&] { return fired; }, timeoutMs);
}

} // namespace TestSupport
