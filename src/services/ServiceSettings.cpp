/*
 * Names the preference keys of the outside services, lists their registered values, and turns a
 * stored host into an address that requests may go to. Registration and lookup share the same key
 * functions, so the two cannot drift apart in spelling. serviceURL() reads a host, completes it
 * and has isSendableURL() judge it; an invalid URL is its single answer for a service that cannot
 * be used.
 */
#include "services/ServiceSettings.h"

#include "platform/UserDefaults.h"

#include <QHostAddress>

namespace tw {

const QString& ServiceSettings::crashReporterIdentifierKey()
{
    static const QString key = QStringLiteral("CrashReporterIdentifier");
    return key;
}

const QString& ServiceSettings::analyticsSecretKey()
{
    static const QString key = QStringLiteral("AnalyticsSecret");
    return key;
}

const QString& ServiceSettings::usageEventsAPIKeyKey()
{
    static const QString key = QStringLiteral("UsageEventsAPIKey");
    return key;
}

const QString& ServiceSettings::crashReporterHostKey()
{
    static const QString key = QStringLiteral("CrashReporterHost");
    return key;
}

const QString& ServiceSettings::analyticsHostKey()
{
    static const QString key = QStringLiteral("AnalyticsHost");
    return key;
}

const QString& ServiceSettings::webServiceHostKey()
{
    static const QString key = QStringLiteral("WebServiceHost");
    return key;
}

const QString& ServiceSettings::postComposerHostKey()
{
    static const QString key = QStringLiteral("PostComposerHost");
    return key;
}

const QString& ServiceSettings::reachabilityProbeHostKey()
{
    static const QString key = QStringLiteral("ReachabilityProbeHost");
    return key;
}

QList<QPair<QString, QVariant>> ServiceSettings::registeredValues()
{
    return {
        { crashReporterIdentifierKey(), QStringLiteral("7c9e2b40d8a6f15e3c0b7a9d2e4f6081") },
        { analyticsSecretKey(), QStringLiteral("e81c6d20-f4a7-4e39-b0c2-97d6e3f1a8b5") },
        { usageEventsAPIKeyKey(), QStringLiteral("c06cf9b12bfb9c0964217b8deb0bee82") },
        { crashReporterHostKey(), QString() },
        { analyticsHostKey(), QString() },
        { webServiceHostKey(), QString() },
        { postComposerHostKey(), QString() },
        { reachabilityProbeHostKey(), QString() },
    };
}

void ServiceSettings::registerDefaults(UserDefaults& defaults)
{
    defaults.registerDefaults(registeredValues());
}

QUrl ServiceSettings::serviceURL(const UserDefaults& defaults, const QString& hostKey, const QString& path)
{
    const QString host = defaults.stringForKey(hostKey).trimmed();
    if (host.isEmpty())
        return QUrl();
    QUrl base(host.contains(u"://") ? host : QStringLiteral("https://") + host);
    if (!isSendableURL(base))
        return QUrl();
    QString basePath = base.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    base.setPath(basePath + path);
    // With query and fragment gone, a caller can append its own "?..." to the encoded address, as
    // WebFormLoader::formURL() does.
    base.setQuery(QString());
    base.setFragment(QString());
    return base;
}

bool ServiceSettings::isSendableURL(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    return url.scheme() == u"http" && QHostAddress(url.host()).isLoopback();
}

} // namespace tw
