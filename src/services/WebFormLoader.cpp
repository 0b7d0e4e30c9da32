/*
 * Fetches a web form in two steps, a reachability probe and then the page, and reports the outcome
 * through signals. Control runs through the event loop from start() to probeFinished(), loadForm()
 * and pageFinished(). m_probe and m_page show which step is under way, and clearing them is also
 * what makes a callback still waiting in the queue do nothing. m_pageBody gathers the page up to
 * the size limit before it is sorted into viewer or browser.
 */
#include "services/WebFormLoader.h"

#include "platform/UserDefaults.h"
#include "services/ServiceSettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSysInfo>
#include <QVersionNumber>

namespace tw {

namespace {

QNetworkRequest uncachedRequest(const QUrl& url, int timeout)
{
    QNetworkRequest request(url);
    // The cache is bypassed for the probe too, since a stored answer would report a host as
    // reachable while offline.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect to another scheme, host or port fails, which keeps the request on the origin that
    // isSendableURL() accepted.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(timeout);
    return request;
}

void dropReply(QPointer<QNetworkReply>& reply)
{
    if (!reply)
        return;
    QNetworkReply* gone = reply.data();
    // The order matters: abort() can emit finished() at once, so the pointer is cleared and the
    // signals cut first, or probeFinished() or pageFinished() would run from in here. Deletion is
    // deferred because the caller may be a slot of this same reply.
    reply = nullptr;
    gone->disconnect();
    gone->abort();
    gone->deleteLater();
}

} // namespace

WebFormLoader::WebFormLoader(
    UserDefaults& defaults, QNetworkAccessManager* network, QString formPath, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_network(network)
    , m_formPath(std::move(formPath))
    , m_query(queryString(buildNumber(QCoreApplication::applicationVersion()), osVersion()))
{
}

WebFormLoader::~WebFormLoader()
{
    // The replies belong to the network manager, so without this they would outlive the loader.
    cancel();
}

QString WebFormLoader::buildNumber(const QString& applicationVersion)
{
    return applicationVersion.isEmpty() ? QStringLiteral("-") : applicationVersion;
}

QString WebFormLoader::osVersion()
{
    // Leading numbers are parsed, so "22.04" becomes "22.4.0". A product version without any gives
    // a null version, and the kernel's is used instead.
    QVersionNumber version = QVersionNumber::fromString(QSysInfo::productVersion());
    if (version.isNull())
        version = QVersionNumber::fromString(QSysInfo::kernelVersion());
    return QStringLiteral("%1.%2.%3")
        .arg(version.majorVersion())
        .arg(version.minorVersion())
        .arg(version.microVersion());
}

QString WebFormLoader::queryString(const QString& buildNumber, const QString& osVersion)
{
    // The whole string is encoded at once, so its own "?", "=" and "&" must be on the list of kept
    // characters. A build of "2.1 b" gives "?v=2.1%20b&macOS=12.0.0".
    const QString query = QStringLiteral("?v=") + buildNumber + QStringLiteral("&macOS=") + osVersion;
    // The characters a query may hold as they are; everything else is percent-encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(query, QByteArrayLiteral("!$&'()*+,/:;=?@")));
}

bool WebFormLoader::needsBrowser(const QByteArray& html)
{
    // This matches text and does not parse HTML: "< FORM" counts, "<formula>" does not because of
    // the word boundary, and a tag inside an HTML comment counts too.
    static const QRegularExpression active(QStringLiteral(R"(<\s*(script|form|iframe|object|embed)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return active.match(QString::fromUtf8(html)).hasMatch();
}

QUrl WebFormLoader::formURL(const QString& query) const
{
    const QUrl base
        = ServiceSettings::serviceURL(m_defaults, ServiceSettings::webServiceHostKey(), m_formPath);
    if (!base.isValid())
        return QUrl();
    // The joined address is checked again because setQuery() accepts any text.
    const QUrl url = QUrl::fromEncoded(base.toEncoded() + query.toUtf8(), QUrl::StrictMode);
    return ServiceSettings::isSendableURL(url) ? url : QUrl();
}

QUrl WebFormLoader::probeURL() const
{
    return ServiceSettings::serviceURL(
        m_defaults, ServiceSettings::reachabilityProbeHostKey(), QStringLiteral("/"));
}

bool WebFormLoader::canLoad(const UserDefaults& defaults, const QString& formPath)
{
    // The same two lookups as probeURL() and formURL(), without the query, so the question can be
    // asked before a loader exists.
    return ServiceSettings::serviceURL(
               defaults, ServiceSettings::reachabilityProbeHostKey(), QStringLiteral("/"))
               .isValid()
        && ServiceSettings::serviceURL(defaults, ServiceSettings::webServiceHostKey(), formPath).isValid();
}

void WebFormLoader::cancel()
{
    dropReply(m_probe);
    dropReply(m_page);
    m_pageBody.clear();
}

void WebFormLoader::start()
{
    cancel();
    m_probeGotData = false;
    const QUrl probe = probeURL();
    // The form's address is tested before the probe goes out, as a probe whose success could lead
    // nowhere would be a wasted request.
    if (!m_network || !probe.isValid() || !formURL(m_query).isValid())
        return;
    m_probe = m_network->get(uncachedRequest(probe, m_probeTimeout));
    // The first bytes answer the question; the rest of the page is not wanted. The reply is
    // dropped from the event loop, not from inside its own signal.
    QNetworkReply* probeReply = m_probe;
    // probeReply is captured only to be compared, never dereferenced. It ties the queued call to
    // this probe, so one left over from an earlier start() cannot finish a later one.
    connect(m_probe, &QNetworkReply::readyRead, this, [this, probeReply] {
        if (m_probe != probeReply || m_probeGotData || m_probe->bytesAvailable() <= 0)
            return;
        m_probeGotData = true;
        QMetaObject::invokeMethod(
            this,
            [this, probeReply] {
                if (m_probe == probeReply)
                    probeFinished();
            },
            Qt::QueuedConnection);
    });
    // When finished() comes before the queued call, probeFinished() clears m_probe and the queued
    // call then finds nothing to do.
    connect(m_probe, &QNetworkReply::finished, this, &WebFormLoader::probeFinished);
}

void WebFormLoader::probeFinished()
{
    if (!m_probe)
        return;
    // A short answer may finish before its data was noted, so the bytes are counted here, while
    // the reply still exists.
    if (m_probe->bytesAvailable() > 0)
        m_probeGotData = true;
    dropReply(m_probe);
    if (!m_probeGotData)
        return;
    Q_EMIT reachable();
    loadForm();
}

void WebFormLoader::loadForm()
{
    // Built anew because the host preference may have changed while the probe was running.
    const QUrl url = formURL(m_query);
    if (!m_network || !url.isValid())
        return;
    m_pageURL = url;
    m_pageBody.clear();
    m_page = m_network->get(uncachedRequest(url, m_pageTimeout));
    connect(m_page, &QNetworkReply::readyRead, this, &WebFormLoader::pageDataArrived);
    connect(m_page, &QNetworkReply::finished, this, &WebFormLoader::pageFinished);
}

void WebFormLoader::pageDataArrived()
{
    readPageData();
}

bool WebFormLoader::readPageData()
{
    if (!m_page)
        return false;
    // Reads at most one byte past the limit, which is enough to prove the page too large. With
    // 4194304 allowed and 4194000 held, at most 305 bytes are taken.
    m_pageBody += m_page->read(m_maximumPageBytes + 1 - m_pageBody.size());
    if (m_pageBody.size() <= m_maximumPageBytes)
        return true;
    // Dropped from the event loop, not from inside the reply's own signal.
    QNetworkReply* tooLarge = m_page;
    // Keeps pageFinished() from running before the queued drop. m_page stays set until then, so
    // isRunning() remains true.
    tooLarge->disconnect(this);
    m_pageBody.clear();
    QMetaObject::invokeMethod(
        this,
        [this, tooLarge] {
            // A cancel() or start() in the meantime has replaced or cleared m_page, and the old
            // page's failure is no longer reported.
            if (m_page != tooLarge)
                return;
            dropReply(m_page);
            Q_EMIT pageFailed(m_pageURL, QStringLiteral("The page is too large to show here."));
        },
        Qt::QueuedConnection);
    return false;
}

void WebFormLoader::pageFinished()
{
    if (!m_page)
        return;
    // Collects bytes still unread when the reply finished.
    if (!readPageData())
        return; // too large: dropped from the event loop
    // Read before the reply is dropped. Any HTTP status counts as an answer, so a 404 page is
    // handed on like any other; only no status and no bytes together mean failure.
    const bool answered = m_page->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    dropReply(m_page);
    // Empties the member before any signal goes out, so a slot that calls start() does not meet
    // the old page's data.
    const QByteArray body = std::exchange(m_pageBody, QByteArray());
    if (!answered && body.isEmpty()) {
        Q_EMIT pageFailed(m_pageURL, QStringLiteral("The page could not be loaded."));
        return;
    }
    if (needsBrowser(body)) {
        Q_EMIT browserRequested(m_pageURL);
        return;
    }
    Q_EMIT pageLoaded(QString::fromUtf8(body), m_pageURL);
}

} // namespace tw
