#pragma once

#include "app/AppDelegate.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "support/ManualTimerScheduler.h"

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
// Timed autosaves wait on `autosaveClock`, which moves only when a test advances it (so a slow
// run never saves in the middle of a test), unless the test installed a scheduler of its own or
// asks for the real timers.
struct LaunchedApplication {
    explicit LaunchedApplication(const QString& cachesFolder, bool realAutosaveTimers = false)
        : delegate(applicationServices(cachesFolder, &recorder, &sprintTimer))
    {
        if (!realAutosaveTimers && !DocumentController::shared().installedTimerScheduler())
            DocumentController::shared().setTimerScheduler(&autosaveClock);
        delegate.installDocumentWindows();
        delegate.didFinishLaunching();
    }

    ~LaunchedApplication()
    {
        if (DocumentController::shared().installedTimerScheduler() == &autosaveClock)
            DocumentController::shared().setTimerScheduler(nullptr);
    }

    ManualTimerScheduler autosaveClock;
    InMemoryUsageEventRecorder recorder;
    IdleSprintTimer sprintTimer;
    AppDelegate delegate;
};

} // namespace tw
