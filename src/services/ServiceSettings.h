#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <QList>
#include <QPair>

namespace tw {

class UserDefaults;

// The identifiers, secrets and service hosts of the outside services the application talks
// to: the crash reporter, the usage-analytics client and the maker's web service (usage events,
// privacy page, document library). They are preferences, registered with the values the
// application was built with, so an installation can replace them; they are never written to
// the log or shown.
//
// Every host is empty by default, and an empty host means the service is off: nothing is sent
// and no page of that host is opened. A host is a base address ("https://example.org"); one
// given without a scheme is taken as https.
class ServiceSettings {
public:
    ServiceSettings() = delete;

    static const QString& crashReporterIdentifierKey(); // "CrashReporterIdentifier"
    static const QString& analyticsSecretKey(); // "AnalyticsSecret"
    static const QString& usageEventsAPIKeyKey(); // "UsageEventsAPIKey"
    static const QString& crashReporterHostKey(); // "CrashReporterHost"
    static const QString& analyticsHostKey(); // "AnalyticsHost"
    static const QString& webServiceHostKey(); // "WebServiceHost"
    static const QString& postComposerHostKey(); // "PostComposerHost", the micro-blogging service
    // The site whose home page tells whether the internet is reachable at all.
    static const QString& reachabilityProbeHostKey(); // "ReachabilityProbeHost"

    // The registered values, in the order above.
    static QList<QPair<QString, QVariant>> registeredValues();
    static void registerDefaults(UserDefaults& defaults);

    // The address of `path` on the host stored under `hostKey`; an invalid URL when the host is
    // empty or the address is not one isSendableURL() accepts.
    static QUrl serviceURL(const UserDefaults& defaults, const QString& hostKey, const QString& path);

    // Whether the application may send a request to `url`: https to any host, plain http only to
    // the loopback address (local test servers). Every outgoing request of the services passes
    // this one check.
    static bool isSendableURL(const QUrl& url);
};

} // namespace tw
