// The network side of RemoteImageFetcher: a module of its own, loaded the first time a picture
// is fetched, so that only a build that fetches one maps Qt's network stack and what it brings
// (Kerberos, proxy resolution).

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

constexpr int MaximumRedirects = 5;

} // namespace

// Fills `body` with the body of a successful (2xx) response to a GET of `url`, or leaves it
// null on failure, on a transfer longer than `timeoutMs` or a body over `maximumBytes`. Runs a
// local event loop on the calling thread, which must not be the main thread.
extern "C" Q_DECL_EXPORT void tarnwick_fetch_url(
    const QUrl* url, qint64 timeoutMs, qint64 maximumBytes, QByteArray* result)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(*url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaximumRedirects);
    request.setTransferTimeout(int(timeoutMs));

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
        if (length.isValid() && length.toLongLong() > maximumBytes)
            giveUp();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > maximumBytes)
            giveUp();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    deadline.start(int(timeoutMs));
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (failed || reply->error() != QNetworkReply::NoError)
        return;
    body += reply->readAll();
    if (body.size() > maximumBytes)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        return;
    *result = body;
}
