#include "platform/MemoryRelease.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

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
    static bool pending = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (pending || !application)
        return;
    pending = true;
    QTimer::singleShot(milliseconds, application, [] {
        pending = false;
        // Trimming a large heap takes a while and needs no particular thread.
        QThreadPool::globalInstance()->start([] { trimNow(); });
    });
}

} // namespace tw
