#include "services/RecordKeeper.h"

#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

namespace tw {

QJsonObject RecordKeeper::Event::jsonDictionary() const
{
    QJsonObject event;
    event.insert(QStringLiteral("app_name"), appName);
    event.insert(QStringLiteral("uuid"), uuid);
    event.insert(QStringLiteral("name"), name);
    event.insert(QStringLiteral("detail1"), detail1);
    event.insert(QStringLiteral("detail2"), detail2);
    QJsonObject root;
    root.insert(QStringLiteral("event"), event);
    return root;
}

RecordKeeper::RecordKeeper(UserDefaults& defaults, QNetworkAccessManager* network)
    : m_defaults(defaults)
    , m_network(network)
{
}

RecordKeeper& RecordKeeper::manager()
{
    // Lives until the process ends, like its network access.
    static QNetworkAccessManager* network = new QNetworkAccessManager;
    static RecordKeeper* keeper = new RecordKeeper(UserDefaults::standard(), network);
    return *keeper;
}

QString RecordKeeper::uuidKey()
{
    return QStringLiteral("EventManager.UUID");
}

QString RecordKeeper::onlyOnceKey(const QString& name)
{
    return QStringLiteral("RecordKeeper.Event.") + name;
}

void RecordKeeper::configure(const Configuration& configuration)
{
    m_uri = configuration.endpoint;
    m_apiKey = configuration.apiKey;
    m_appName = configuration.appName;
    m_versionHeader = configuration.versionHeader;
    if (readUUID())
        return;
    // A missing identifier, or a stored value that is not text, is replaced by a new one.
    m_uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_defaults.set(uuidKey(), m_uuid);
}

bool RecordKeeper::readUUID()
{
    const QVariant stored = m_defaults.objectForKey(uuidKey());
    if (stored.typeId() != QMetaType::QString || stored.toString().isEmpty())
        return false;
    m_uuid = stored.toString();
    return true;
}

QNetworkRequest RecordKeeper::authenticatedRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!m_versionHeader.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Accept"), m_versionHeader.toUtf8());
    if (!m_apiKey.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Token " + m_apiKey.toUtf8());
    // A silent service must not keep a reply alive for the rest of the run.
    request.setTransferTimeout(60 * 1000);
    return request;
}

void RecordKeeper::recordEvent(
    const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce)
{
    if (!isConfigured() || !m_network)
        return;
    const QUrl url(m_uri, QUrl::StrictMode);
    if (!isSendableURL(url))
        return;
    if (onlyOnce) {
        // The marker goes in before the request, whatever becomes of it: a once-only event whose
        // request fails is not sent again. Any stored value counts, even false.
        const QString key = onlyOnceKey(name);
        if (m_defaults.objectForKey(key).isValid())
            return;
        m_defaults.set(key, true);
    }

    const Event event { m_uuid, name, detail1, detail2, m_appName };
    const QByteArray body = QJsonDocument(event.jsonDictionary()).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = m_network->post(authenticatedRequest(url), body);
    // The answer is never read; the reply only has to go away once it is done.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

} // namespace tw
