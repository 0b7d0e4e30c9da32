/*
 * Hands free heap memory back under glibc and does nothing elsewhere; one atomic flag merges
 * waiting requests.
 */
#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw {

namespace {

std::atomic<bool> pending { false };

} // namespace

void HeapTrim::now()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void HeapTrim::request()
{
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        now();
        return;
    }
    if (pending.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        // Cleared before the trim, so a request arriving while it runs queues another pass.
        pending.store(false);
        now();
    });
}

} // namespace tw
