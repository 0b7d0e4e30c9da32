#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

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
// `done()`. Tests that expect nothing to happen pass a short timeout and expect false.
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

} // namespace TestSupport
