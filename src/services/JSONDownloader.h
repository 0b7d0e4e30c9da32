#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tw {

// The one download operation every JSON web service of the application shares. A service
// derives from this class and provides its settings; download() builds the authenticated GET
// request and hands back what the network delivered, undecoded: decoding is the service's work.
//
// With requiresBasicAuthentication() the request carries "Authorization: Basic <base64 of
// name:password>" and nothing else; otherwise "Accept: <accept_header>" and "Authorization: Token
// <access_token>", each only when set. Credentials are never logged, and they are sent only over
// https (or http to the loopback address): any other address is not requested at all.
class JSONDownloader {
public:
    struct Response {
        QByteArray data;
        int httpStatus = 0; // 0 when no HTTP answer arrived
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
    };
    using Completion = std::function<void(const Response& response)>;

    virtual ~JSONDownloader() = default;

    virtual QNetworkAccessManager* network() const = 0;
    virtual bool requiresBasicAuthentication() const = 0;
    virtual QString authName() const = 0;
    virtual QString authPassword() const = 0;
    virtual std::optional<QString> accept_header() const = 0;
    virtual std::optional<QString> access_token() const = 0;
    virtual double requestTimeout() const = 0; // seconds

    // Runs `completion` exactly once, on the calling thread's event loop (at once when the address
    // may not be requested).
    void download(const QUrl& url, Completion completion) const;

    // Nothing when the credentials are not valid Unicode text.
    std::optional<QNetworkRequest> basicAuthenticatedRequest(const QUrl& url) const;
    QNetworkRequest tokenizedRequest(const QUrl& url) const;

private:
    QNetworkRequest baseRequest(const QUrl& url) const;
};

} // namespace tw
