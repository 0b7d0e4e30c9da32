#pragma once

#include "services/ServiceSettings.h"
#include "services/UsageEventRecorder.h"

#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace tw {

class UserDefaults;

// Sends one small JSON record per usage event to the web service's events endpoint. Fire and
// forget: the request is started and nothing waits for it; the answer is not read, nothing is
// retried or queued. What it keeps between runs lives in the user defaults: the installation
// identifier ("EventManager.UUID") and one marker per once-only event name
// ("RecordKeeper.Event.<name>").
//
// Until it is configured with a usable endpoint it sends nothing and writes no marker. An
// endpoint is usable when it is https, or http to the loopback address; an empty endpoint (the
// web service host not set) keeps the recorder silent. The API key goes only into the request's
// "Authorization" header and is never logged.
class RecordKeeper : public UsageEventRecorder {
public:
    // One usage event as it is sent: all five values are always present, empty ones as "".
    struct Event {
        QString uuid;
        QString name;
        QString detail1;
        QString detail2;
        QString appName;

        // {"event": {"app_name", "uuid", "name", "detail1", "detail2"}}
        QJsonObject jsonDictionary() const;
    };

    // `network` carries the requests (the recorder does not own it); `defaults` keeps the
    // identifier and the markers.
    RecordKeeper(UserDefaults& defaults, QNetworkAccessManager* network);

    // The application's recorder, on the standard user defaults; made on first use.
    static RecordKeeper& manager();

    static QString uuidKey(); // "EventManager.UUID"
    static QString onlyOnceKey(const QString& name); // "RecordKeeper.Event." + name

    void configure(const Configuration& configuration) override;
    void recordEvent(
        const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce) override;
    void logEvent(const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce = false)
    {
        recordEvent(name, detail1, detail2, onlyOnce);
    }

    bool isConfigured() const { return !m_uuid.isEmpty() && !m_uri.isEmpty(); }
    QString uuid() const { return m_uuid; }
    QString appName() const { return m_appName; }

    // The POST request for `url`: "Content-Type: application/json", the "Accept" media type and
    // "Authorization: Token <key>" when those are set.
    QNetworkRequest authenticatedRequest(const QUrl& url) const;

    // https anywhere, http only to the loopback address (ServiceSettings::isSendableURL).
    static bool isSendableURL(const QUrl& url) { return ServiceSettings::isSendableURL(url); }

private:
    bool readUUID();

    UserDefaults& m_defaults;
    QNetworkAccessManager* m_network = nullptr;
    QString m_apiKey;
    QString m_uuid;
    QString m_versionHeader;
    QString m_uri;
    QString m_appName = QStringLiteral("<RecordKeeper>");
};

} // namespace tw
