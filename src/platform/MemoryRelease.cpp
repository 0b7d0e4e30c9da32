#include "platform/MemoryRelease.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw {

bool MemoryRelease::trimNow()
{
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

void MemoryRelease::trimSoon(int milliseconds)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    if (QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application, [milliseconds] { trimSoon(milliseconds); }, Qt::QueuedConnection);
        return;
    }
    static bool pending = false;
    static QElapsedTimer sinceLastTrim;
    if (pending)
        return;
    pending = true;
    qint64 delay = milliseconds;
    if (sinceLastTrim.isValid())
        delay = std::max<qint64>(delay, MinimumIntervalMs - sinceLastTrim.elapsed());
    QTimer::singleShot(int(delay), application, [] {
        pending = false;
        sinceLastTrim.start();
        // Trimming a large heap takes a while and needs no particular thread.
        QThreadPool::globalInstance()->start([] { trimNow(); });
    });
}

} // namespace tw
