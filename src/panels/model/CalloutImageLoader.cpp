#include "panels/model/CalloutImageLoader.h"

#include "panels/model/CalloutTemplate.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace tw {

CalloutImageLoader::CalloutImageLoader(QNetworkAccessManager* network)
    : m_network(network)
{
}

bool CalloutImageLoader::load(const QUrl& url, QObject* context, Completion completion) const
{
    const QUrl address = CalloutTemplate::webURL(url.toString(QUrl::FullyEncoded));
    if (!m_network || !context || !address.isValid())
        return false;
    QNetworkRequest request(address);
    // Every redirect is checked against the same rule as the first address.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(timeoutMilliseconds());
    QNetworkReply* reply = m_network->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // The reply goes with its requester: a card that is gone needs no picture.
    const QPointer<QNetworkReply> guard(reply);
    QObject::connect(context, &QObject::destroyed, reply, [guard] {
        if (guard)
            guard->abort();
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (CalloutTemplate::webURL(target.toString(QUrl::FullyEncoded)).isValid())
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maximumBytes() || total > maximumBytes())
            reply->abort();
    });
    // Aborting from the requester's destruction finishes the reply while the requester still
    // exists in part; the weak pointer is already empty then, so nothing is delivered.
    const QPointer<QObject> requester(context);
    QObject::connect(
        reply, &QNetworkReply::finished, context, [reply, requester, completion = std::move(completion)] {
            if (!requester)
                return;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            QImage image;
            if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
                QByteArray data = reply->read(maximumBytes() + 1);
                if (data.size() <= maximumBytes()) {
                    QBuffer buffer(&data);
                    QImageReader reader(&buffer);
                    image = reader.read();
                }
            }
            completion(image);
        });
    return true;
}

} // namespace tw
