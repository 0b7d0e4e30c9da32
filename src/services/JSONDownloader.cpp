/*
 * Sends one GET request built from the settings a derived service supplies, and returns the raw
 * outcome. download() chooses between the basic and the token builder, and both start from
 * baseRequest(), which holds the cache and time-out rules. The finished handler captures no part
 * of the service object, so a request under way does not depend on it.
 */
#include "services/JSONDownloader.h"

#include "services/RecordKeeper.h"

#include <QNetworkAccessManager>
#include <QStringEncoder>

#include <cmath>

namespace tw {

QNetworkRequest JSONDownloader::baseRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    const double seconds = requestTimeout();
    // A time-out of zero or less would mean "wait for ever" to the network layer; the shortest
    // real wait is used instead.
    const int milliseconds = std::isfinite(seconds) && seconds > 0.0
        ? static_cast<int>(std::min(seconds * 1000.0, 3600.0 * 1000.0))
        : 1;
    // 2.5 seconds become 2500. A positive wait below one millisecond is cut to 0 by the cast and
    // raised to 1 here, and the cap of one hour keeps the cast within the range of int.
    request.setTransferTimeout(std::max(milliseconds, 1));
    return request;
}

std::optional<QNetworkRequest> JSONDownloader::basicAuthenticatedRequest(const QUrl& url) const
{
    // A lone surrogate in the name or password cannot be encoded; the stateless flag reports it
    // even at the very end of the text.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray credentials = encoder.encode(authName() + u':' + authPassword());
    if (encoder.hasError())
        return std::nullopt;
    QNetworkRequest request = baseRequest(url);
    request.setRawHeader(QByteArrayLiteral("Authorization"), "Basic " + credentials.toBase64());
    return request;
}

QNetworkRequest JSONDownloader::tokenizedRequest(const QUrl& url) const
{
    QNetworkRequest request = baseRequest(url);
    if (const auto accept = accept_header())
        request.setRawHeader(QByteArrayLiteral("Accept"), accept->toUtf8());
    if (const auto token = access_token())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Token " + token->toUtf8());
    return request;
}

void JSONDownloader::download(const QUrl& url, Completion completion) const
{
    QNetworkAccessManager* manager = network();
    if (!manager || !RecordKeeper::isSendableURL(url)) {
        // Status 0 with this error tells the caller that no request was sent.
        completion(Response { {}, 0, QNetworkReply::ProtocolUnknownError });
        return;
    }
    std::optional<QNetworkRequest> request;
    if (requiresBasicAuthentication())
        request = basicAuthenticatedRequest(url);
    if (!request)
        request = tokenizedRequest(url);

    QNetworkReply* reply = manager->get(*request);
    // HTTP error answers arrive here as well, with their body and status, so the service has to
    // check both status and error before decoding.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completion = std::move(completion)]() {
        reply->deleteLater();
        // A reply cut off by its time-out is closed and has no body to read.
        completion(Response { reply->isOpen() ? reply->readAll() : QByteArray(),
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error() });
    });
}

} // namespace tw
