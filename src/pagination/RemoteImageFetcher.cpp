#include "pagination/RemoteImageFetcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace tw {

namespace {

std::atomic<qint64> g_timeoutMilliseconds { RemoteImageFetcher::Limits().timeout.count() };
std::atomic<qint64> g_maximumBytes { RemoteImageFetcher::Limits().maximumBytes };

constexpr int maximumRedirects = 5;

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
    if (!application || QThread::currentThread() == application->thread())
        return QByteArray();

    const Limits current = limits();
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setTransferTimeout(int(current.timeout.count()));

    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QByteArray body;
    bool failed = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);

    const auto giveUp = [&] {
        failed = true;
        reply->abort();
    };
    QObject::connect(&deadline, &QTimer::timeout, &loop, giveUp);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > current.maximumBytes)
            giveUp();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > current.maximumBytes)
            giveUp();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    deadline.start(current.timeout);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (failed || reply->error() != QNetworkReply::NoError)
        return QByteArray();
    body += reply->readAll();
    if (body.size() > current.maximumBytes)
        return QByteArray();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        return QByteArray();
    return body;
}

} // namespace tw
