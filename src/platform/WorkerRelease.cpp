/*
 * Hands a freeing callable to the global thread pool, or calls it before returning where no pool
 * thread is wanted; empty ones are ignored.
 */
#include "platform/WorkerRelease.h"

#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace tw {

void WorkerRelease::run(std::function<void()> release)
{
    if (!release)
        return;
    if (!MainQueue::isMainThread() || !QCoreApplication::instance() || QCoreApplication::closingDown()) {
        release();
        return;
    }
    QThreadPool::globalInstance()->start(std::move(release));
}

} // namespace tw
