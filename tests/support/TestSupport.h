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

// Runs the calling thread's event loop until `done` holds or `timeoutMs` passed; returns
// `done()`. A wait that runs out proves nothing: a test that expects nothing to happen first
// waits for a state in which it would have happened (see below), then looks.
template <typename Predicate> bool waitFor(Predicate done, int timeoutMs = 5000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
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
