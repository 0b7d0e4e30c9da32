/*
 * Supplies the callout cards from one of three sources: the cache file, the web service or the
 * fallback file. refresh() picks the cache or a download by the age of the remembered date, and
 * both paths turn to the fallback when they yield no list. Whichever source succeeds ends in
 * publish(), which replaces the list and posts the notification. The cache file and its date
 * belong together: the date is set just after a successful write.
 */
#include "panels/model/CalloutTemplateManager.h"

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "services/ServiceSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSaveFile>

namespace tw {

namespace {

// Stands for "never cached": measured from 1970, the age is far beyond the cache duration, so a
// cache file without a usable date counts as stale.
QDateTime referenceDate()
{
    return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

CalloutTemplateManager::CalloutTemplateManager(QNetworkAccessManager* network, UserDefaults& defaults,
    const QString& jsonDirectory, const QString& fallbackPath)
    : m_network(network)
    , m_defaults(defaults)
    , m_jsonDirectory(jsonDirectory)
    , m_fallbackPath(fallbackPath)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    m_defaults.registerDefaults(UserDefaults::OrderedDefaults {
        { cacheDateKey(), referenceDate() },
        { accessTokenKey(), QStringLiteral("9d67f9593ffd61efa98a07bca812944d") },
    });
}

CalloutTemplateManager& CalloutTemplateManager::shared()
{
    static CalloutTemplateManager* const manager = [] {
        auto* network = new QNetworkAccessManager;
        // A network manager belongs to the thread that creates it, and the first call may come
        // from another thread. Moving it to the application's thread makes its requests run there.
        if (QCoreApplication* app = QCoreApplication::instance())
            network->moveToThread(app->thread());
        return new CalloutTemplateManager(network, UserDefaults::standard(),
            Paths::applicationSupport() + QStringLiteral("/JSON"), QStringLiteral(":/web/callouts.json"));
    }();
    return *manager;
}

const QString& CalloutTemplateManager::readyNotificationName()
{
    static const QString name = QStringLiteral("calloutsReady");
    return name;
}

const QString& CalloutTemplateManager::cacheDateKey()
{
    static const QString key = QStringLiteral("calloutCacheDate");
    return key;
}

const QString& CalloutTemplateManager::accessTokenKey()
{
    static const QString key = QStringLiteral("CalloutsAccessToken");
    return key;
}

QDateTime CalloutTemplateManager::dateLastCached() const
{
    const QDateTime date = m_defaults.objectForKey(cacheDateKey()).toDateTime();
    // A stored value that is no date converts to an invalid one; the reference date replaces it so
    // that the age calculation has a real date to work from.
    return date.isValid() ? date : referenceDate();
}

QString CalloutTemplateManager::jsonDirectory() const
{
    // Asking for the path creates the folder, so jsonURL(), the freshness check and the cache
    // write can rely on this call instead of creating it themselves.
    if (!QFileInfo::exists(m_jsonDirectory))
        QDir().mkpath(m_jsonDirectory);
    return m_jsonDirectory;
}

QString CalloutTemplateManager::jsonURL() const
{
    return QDir(jsonDirectory()).filePath(QStringLiteral("callouts-pro.json"));
}

QUrl CalloutTemplateManager::downloadURL() const
{
    // The test part goes before the last one: "/callouts/api/templates/pro" becomes
    // "/callouts/api/templates/test/pro".
    QString path = QStringLiteral("/callouts/api/templates");
    if (m_useTestStream)
        path += QStringLiteral("/test");
    path += QStringLiteral("/pro");
    return ServiceSettings::serviceURL(m_defaults, ServiceSettings::webServiceHostKey(), path);
}

std::optional<QString> CalloutTemplateManager::accept_header() const
{
    return QStringLiteral("application/vnd.fernvaleworks.tarnwick.callouts.v1");
}

std::optional<QString> CalloutTemplateManager::access_token() const
{
    return m_defaults.stringForKey(accessTokenKey());
}

bool CalloutTemplateManager::isCacheFresh(const QDateTime& now) const
{
    // The date alone proves nothing, since the file may have been deleted while the preference
    // stayed.
    if (!QFileInfo::exists(jsonURL()))
        return false;
    const qint64 ageMilliseconds = dateLastCached().msecsTo(now);
    // With the duration of 180 seconds, an age of 179999 ms is fresh and 180000 ms is stale. A
    // date after `now` gives a negative age and is stale too.
    return ageMilliseconds >= 0 && static_cast<double>(ageMilliseconds) < m_maxCacheDuration * 1000.0;
}

void CalloutTemplateManager::refresh()
{
    if (isCacheFresh(m_clock()))
        readTemplatesFromCache();
    else
        downloadTemplates();
}

void CalloutTemplateManager::readTemplatesFromCache()
{
    const std::optional<QByteArray> data = readFile(jsonURL());
    std::optional<QList<CalloutTemplate>> list;
    if (data)
        list = CalloutTemplate::listFromJSON(*data);
    // An unreadable or undecodable cache leads to the fallback without starting a download, and
    // the remembered date is left alone.
    if (!list) {
        loadDefaultJSON();
        return;
    }
    publish(std::move(*list));
}

void CalloutTemplateManager::downloadTemplates()
{
    const QUrl url = downloadURL();
    if (!url.isValid()) {
        // No service configured: nothing is sent.
        loadDefaultJSON();
        return;
    }
    download(url, [this](const Response& response) {
        // The result replaces the list and posts a notification, so it is handed to the main
        // thread if it arrives elsewhere. The response is captured by copy because the reference
        // need not outlive this callback.
        if (MainQueue::isMainThread())
            downloadFinished(response);
        else
            MainQueue::post([this, response] { downloadFinished(response); });
    });
}

void CalloutTemplateManager::downloadFinished(const Response& response)
{
    std::optional<QList<CalloutTemplate>> list;
    // The status and the error are both checked before decoding. An empty array still counts as a
    // list: it is cached and published with no cards.
    if (response.httpStatus >= 200 && response.httpStatus < 300 && response.error == QNetworkReply::NoError)
        list = CalloutTemplate::listFromJSON(response.data);
    if (!list) {
        loadDefaultJSON();
        return;
    }
    // The date only moves when the cache really holds what it dates.
    if (writeCache(response.data))
        m_defaults.set(cacheDateKey(), m_clock().toUTC());
    publish(std::move(*list));
}

bool CalloutTemplateManager::writeCache(const QByteArray& data) const
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so either early
    // return leaves the previous cache file intact.
    QSaveFile file(jsonURL());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

bool CalloutTemplateManager::loadDefaultJSON()
{
    const std::optional<QByteArray> data = readFile(m_fallbackPath);
    if (!data)
        return false;
    std::optional<QList<CalloutTemplate>> list = CalloutTemplate::listFromJSON(*data);
    if (!list)
        return false;
    publish(std::move(*list));
    return true;
}

void CalloutTemplateManager::publish(QList<CalloutTemplate> templates)
{
    // The list is stored before the post so that an observer calling templates() from its handler
    // sees the new cards.
    m_templates = std::move(templates);
    NotificationCenter::defaultCenter().post(readyNotificationName());
}

} // namespace tw
