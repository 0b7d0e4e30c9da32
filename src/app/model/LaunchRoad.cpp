/*
 * Runs the start-up and shut-down work on a bundle of services passed in by the caller, holding no
 * state of its own. Launch first empties the cache folders and registers defaults, because the
 * later steps read their settings from those preferences. The recorder is configured before it is
 * handed an event. The small static helpers produce the texts that describe the application and
 * the machine.
 */
#include "app/model/LaunchRoad.h"

#include "common/Global.h"
#include "common/UserDefaultsHandler.h"
#include "platform/UserDefaults.h"
#include "progress/model/SprintTimerAccess.h"
#include "reports/model/ReportFiles.h"
#include "services/ServiceClients.h"
#include "services/ServiceSettings.h"
#include "services/UsageEventRecorder.h"
#include "services/WebFormLoader.h"
#include "window/model/PreviewCache.h"

#include <QFile>

namespace tw {

void LaunchRoad::didFinishLaunching(const Services& services)
{
    // Clearing here as well as at exit catches files left by a run that never reached
    // willTerminate.
    PreviewCache::clear(services.cachesFolder);
    ReportFiles::clear(services.cachesFolder);

    // The preferences are required and used without a null test; a null pointer for another
    // service just skips its step.
    UserDefaults& defaults = *services.defaults;
    UserDefaultsHandler::registerDefaults(defaults);
    ServiceSettings::registerDefaults(defaults);

    if (services.crashReporter) {
        services.crashReporter->configure(
            defaults.stringForKey(ServiceSettings::crashReporterIdentifierKey()));
        services.crashReporter->start(defaults.stringForKey(ServiceSettings::crashReporterHostKey()));
    }
    if (services.analytics) {
        services.analytics->start(defaults.stringForKey(ServiceSettings::analyticsSecretKey()),
            defaults.stringForKey(ServiceSettings::analyticsHostKey()));
    }
    if (services.recorder) {
        UsageEventRecorder::Configuration configuration;
        configuration.endpoint
            = ServiceSettings::serviceURL(defaults, ServiceSettings::webServiceHostKey(), eventsPath())
                  .toString();
        configuration.apiKey = defaults.stringForKey(ServiceSettings::usageEventsAPIKeyKey());
        configuration.versionHeader = eventsVersionHeader();
        configuration.appName = appName();
        services.recorder->configure(configuration);
    }

    const QString& durationKey = Global::UserDefaults::lastDodarIzorizDuration();
    // The raw value is tested first, so a missing duration leaves the timer untouched.
    if (services.sprintTimer && defaults.objectForKey(durationKey).isValid()
        && !services.sprintTimer->isRunning()) {
        // Minutes become seconds: a stored 25 gives 1500. Elapsed time is set to the same 1500, so
        // the idle timer stands at its end rather than at its start.
        const double seconds = static_cast<double>(defaults.integerForKey(durationKey)) * 60.0;
        services.sprintTimer->setDuration(seconds);
        services.sprintTimer->setElapsedTime(seconds);
    }

    if (services.recorder) {
        services.recorder->recordEvent(
            QStringLiteral("App Install"), services.buildNumber, services.machineModel, true);
        services.recorder->recordEvent(
            QStringLiteral("App Launch"), services.buildNumber, services.osVersion, false);
    }
}

void LaunchRoad::willTerminate(const Services& services)
{
    PreviewCache::clear(services.cachesFolder);
    ReportFiles::clear(services.cachesFolder);
}

LaunchRoad::TerminateReply LaunchRoad::shouldTerminate(const SprintTimerAccess& sprintTimer)
{
    return sprintTimer.isRunning() ? TerminateReply::Later : TerminateReply::Now;
}

QString LaunchRoad::appName()
{
    return QStringLiteral("Tarnwick 2 ") + QStringLiteral("Pro") + QStringLiteral(" (Beta)");
}

QString LaunchRoad::buildNumber(const QString& applicationVersion)
{
    return applicationVersion.isEmpty() ? QStringLiteral("-") : applicationVersion;
}

QString LaunchRoad::osVersion()
{
    return WebFormLoader::osVersion();
}

QString LaunchRoad::machineModel()
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    QString model;
    // At most 256 bytes are read, and trimming drops the trailing newline. A file that cannot be
    // opened and one holding only blanks both leave the model empty and lead to the fallback text.
    if (file.open(QIODevice::ReadOnly))
        model = QString::fromUtf8(file.read(256)).trimmed();
    return model.isEmpty() ? QStringLiteral("Just an Apple Computer") : model;
}

} // namespace tw
