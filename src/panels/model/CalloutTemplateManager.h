#pragma once

#include "panels/model/CalloutTemplate.h"
#include "services/JSONDownloader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace tw {

class UserDefaults;

// The application-wide source of the launch window's callout cards. The list comes from the web
// service ("<WebServiceHost>/callouts/api/templates/pro"), is kept in "callouts-pro.json" of the
// JSON folder for maxCacheDuration() seconds after the last download that delivered data
// (remembered under "calloutCacheDate"), and falls back to the application's own copy whenever
// the service gives nothing usable. Every complete replacement of templates() is announced by
// posting "calloutsReady" (no object, no user info) on the default notification centre.
//
// Rules that keep the list and the cache sound:
// - Only a 2xx answer whose body decodes as a card list counts as data. It is decoded first and
//   only then written to the cache (atomically) with the new date; any other answer, a network
//   failure or an undecodable body leaves cache and date untouched and loads the fallback.
// - With the web service host empty (the default) nothing is sent: the fallback is loaded.
// - The access token is a preference ("CalloutsAccessToken"); it goes only into the request's
//   "Authorization" header and is never logged.
// - A remembered date later than the current time counts as stale, so a clock set back (or a
//   tampered preference) cannot freeze an old list.
// - All of it runs on the main thread: downloads complete there, so templates() is replaced and
//   the announcement posted on the main thread.
class CalloutTemplateManager : public JSONDownloader {
public:
    // `network` is not owned; `jsonDirectory` is the cache folder, `fallbackPath` the file of the
    // fallback list (normally a resource).
    CalloutTemplateManager(QNetworkAccessManager* network, UserDefaults& defaults,
        const QString& jsonDirectory, const QString& fallbackPath);

    // The application's manager: the standard preferences, the JSON folder of the application
    // support folder and the resource ":/web/callouts.json". Made on first use, never freed.
    static CalloutTemplateManager& shared();

    static const QString& readyNotificationName(); // "calloutsReady"
    static const QString& cacheDateKey(); // "calloutCacheDate"
    static const QString& accessTokenKey(); // "CalloutsAccessToken"

    const QList<CalloutTemplate>& templates() const { return m_templates; }

    bool useTestStream() const { return m_useTestStream; }
    void setUseTestStream(bool on) { m_useTestStream = on; }
    double maxCacheDuration() const { return m_maxCacheDuration; } // seconds
    QDateTime dateLastCached() const;

    // The cache folder, created (with its parents) when missing, and the cache file in it.
    QString jsonDirectory() const;
    QString jsonURL() const;
    // The service address, or an invalid URL when the host is not set (or not sendable).
    QUrl downloadURL() const;

    // The freshness rule: a cache file exists and the last download is younger than
    // maxCacheDuration() at `now` (not in the future).
    bool isCacheFresh(const QDateTime& now) const;
    // Reads the cache when it is fresh at the clock's time, else downloads.
    void refresh();

    // Loads the cache file; when it cannot be read or decoded, loads the fallback instead.
    void readTemplatesFromCache();
    // Starts the download and returns; the list is announced when it completes.
    void downloadTemplates();
    // Loads the fallback list; false (nothing announced, list unchanged) when it is missing or
    // does not decode.
    bool loadDefaultJSON();

    // The time source of refresh() and of the remembered date (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // JSONDownloader settings.
    QNetworkAccessManager* network() const override { return m_network; }
    bool requiresBasicAuthentication() const override { return false; }
    QString authName() const override { return {}; }
    QString authPassword() const override { return {}; }
    std::optional<QString> accept_header() const override;
    std::optional<QString> access_token() const override;
    double requestTimeout() const override { return 3.0; }

private:
    void downloadFinished(const Response& response);
    bool writeCache(const QByteArray& data) const;
    void publish(QList<CalloutTemplate> templates);

    QNetworkAccessManager* m_network = nullptr;
    UserDefaults& m_defaults;
    QString m_jsonDirectory;
    QString m_fallbackPath;
    bool m_useTestStream = false;
    double m_maxCacheDuration = 180.0;
    QList<CalloutTemplate> m_templates;
    std::function<QDateTime()> m_clock;
};

} // namespace tw
