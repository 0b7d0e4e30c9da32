#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace tw {

class UserDefaults;

// The road of the feedback and support windows from their loading page to the form: a
// reachability probe, then the form page of the maker's web site.
//
// start() sends a GET to the home page of the probe host (3 s limit). Any data in the answer,
// whatever its status, counts as reachable: reachable() is emitted and the form page
// (the web service host, the form's path and queryString(); 30 s limit, never from a cache) is
// fetched. No data, an error or a time-out ends the road quietly: the window keeps its loading
// page. Nothing is sent when either host is empty or is not an address the services may use
// (ServiceSettings::isSendableURL), so an unconfigured application stays on its loading page.
//
// The fetched page is handed on, never run: a page that needs scripts or posts a form (which
// the script-less viewer cannot do) is given to browserRequested() for the user's browser;
// any other page goes to pageLoaded() as HTML for the viewer. An answer larger than
// 4 MiB is dropped and reported through pageFailed(), as is a form request that gets
// no answer. Main thread only; the loader owns its replies and aborts them when it goes.
class WebFormLoader : public QObject {
    Q_OBJECT

public:
    WebFormLoader(
        UserDefaults& defaults, QNetworkAccessManager* network, QString formPath, QObject* parent = nullptr);
    ~WebFormLoader() override;

    static constexpr int defaultProbeTimeout = 3000; // milliseconds
    static constexpr int defaultPageTimeout = 30000; // milliseconds
    static constexpr qint64 defaultMaximumPageBytes = 4 * 1024 * 1024;

    // Limits; tests shorten them, and 0 sets none.
    void setTimeouts(int probeMilliseconds, int pageMilliseconds)
    {
        m_probeTimeout = probeMilliseconds;
        m_pageTimeout = pageMilliseconds;
    }
    void setMaximumPageBytes(qint64 bytes) { m_maximumPageBytes = bytes; }

    // The application's version, or "-" when it has none.
    static QString buildNumber(const QString& applicationVersion);
    // The running system's version as major.minor.patch ("12.0.0"), from the distribution's
    // version, else the kernel's; missing parts are 0.
    static QString osVersion();
    // "?v=<build>&macOS=<system version>", percent-encoded for a query (keeping ? = & and .).
    static QString queryString(const QString& buildNumber, const QString& osVersion);
    // Whether a page needs more than the script-less viewer can do (scripts, forms).
    static bool needsBrowser(const QByteArray& html);

    // The form's address with `query`, or an invalid URL when it cannot be formed or sent to.
    QUrl formURL(const QString& query) const;
    QUrl probeURL() const;
    // Whether a loader of `formPath` could reach anything: both the probe host and the web
    // service host are configured with addresses the services may use. Without them the window
    // would wait on its loading page for ever, so its command is not offered.
    static bool canLoad(const UserDefaults& defaults, const QString& formPath);

    void setQuery(const QString& query) { m_query = query; }
    QString query() const { return m_query; }

    // Starts again from the probe; a road under way is dropped first.
    void start();
    void cancel();
    bool isRunning() const { return m_probe || m_page; }

Q_SIGNALS:
    void reachable();
    void pageLoaded(const QString& html, const QUrl& url);
    void browserRequested(const QUrl& url);
    void pageFailed(const QUrl& url, const QString& message);

private:
    void probeFinished();
    void loadForm();
    void pageDataArrived();
    // Takes what has arrived; false when the page went over its limit (it is then dropped).
    bool readPageData();
    void pageFinished();

    UserDefaults& m_defaults;
    QPointer<QNetworkAccessManager> m_network;
    QString m_formPath;
    QString m_query;
    QPointer<QNetworkReply> m_probe;
    QPointer<QNetworkReply> m_page;
    bool m_probeGotData = false;
    int m_probeTimeout = defaultProbeTimeout;
    int m_pageTimeout = defaultPageTimeout;
    qint64 m_maximumPageBytes = defaultMaximumPageBytes;
    QByteArray m_pageBody;
    QUrl m_pageURL;
};

} // namespace tw
