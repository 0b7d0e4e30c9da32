/*
 * Checks the address and the calling thread, then passes the download to a function looked up in a
 * separately loaded module. The time and size limits live in two process-wide atomics, which a
 * fetch reads just before that call.
 */
#include "pagination/RemoteImageFetcher.h"

#include "platform/Modules.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

namespace tw {

namespace {

// Starts from the defaults in Limits, so the header stays the one place they are written.
std::atomic<qint64> g_timeoutMilliseconds { RemoteImageFetcher::Limits().timeout.count() };
std::atomic<qint64> g_maximumBytes { RemoteImageFetcher::Limits().maximumBytes };

} // namespace

RemoteImageFetcher::Limits RemoteImageFetcher::limits()
{
    Limits result;
    result.timeout = std::chrono::milliseconds(g_timeoutMilliseconds.load());
    result.maximumBytes = g_maximumBytes.load();
    return result;
}

void RemoteImageFetcher::setLimits(const Limits& newLimits)
{
    g_timeoutMilliseconds.store(newLimits.timeout.count());
    g_maximumBytes.store(newLimits.maximumBytes);
}

QByteArray RemoteImageFetcher::fetch(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QByteArray();
    const QCoreApplication* application = QCoreApplication::instance();
    // The null test must come first, since the thread comparison reads the application object.
    if (!application || QThread::currentThread() == application->thread())
        return QByteArray();

    // Qt's network stack comes with a module of its own, loaded on the first fetch.
    using Fetch = void (*)(const QUrl* url, qint64 timeoutMs, qint64 maximumBytes, QByteArray* body);
    // Looked up once per process. A null result is kept too, so later fetches return nothing
    // without trying again.
    static const Fetch fetchUrl = reinterpret_cast<Fetch>(
        Modules::function(QStringLiteral("tarnwick-remote-fetch.so"), "tarnwick_fetch_url"));
    if (!fetchUrl)
        return QByteArray();
    const Limits current = limits();
    QByteArray body;
    fetchUrl(&url, current.timeout.count(), current.maximumBytes, &body);
    return body;
}

} // namespace tw
