#pragma once

#include "app/AppDelegate.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"

#include <QString>

namespace tw {

// The services main() hands the application delegate, with usage events kept in memory, a
// sprint timer that never runs and the caches in `cachesFolder`.
inline AppDelegate::Services applicationServices(
    const QString& cachesFolder, UsageEventRecorder* recorder, SprintTimerAccess* sprintTimer)
{
    AppDelegate::Services services;
    services.defaults = &UserDefaults::standard();
    services.recorder = recorder;
    services.sprintTimer = sprintTimer;
    services.alerts = &AlertPresenter::shared();
    services.documents = &DocumentController::shared();
    services.cachesFolder = cachesFolder;
    return services;
}

// The application started as main() starts it: document windows installed, launching finished.
struct LaunchedApplication {
    explicit LaunchedApplication(const QString& cachesFolder)
        : delegate(applicationServices(cachesFolder, &recorder, &sprintTimer))
    {
        delegate.installDocumentWindows();
        delegate.didFinishLaunching();
    }

    InMemoryUsageEventRecorder recorder;
    IdleSprintTimer sprintTimer;
    AppDelegate delegate;
};

} // namespace tw
