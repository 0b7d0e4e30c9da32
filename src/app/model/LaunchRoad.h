#pragma once

#include <QString>

namespace tw {

class AnalyticsClient;
class CrashReporter;
class SprintTimerAccess;
class UsageEventRecorder;
class UserDefaults;

// The application's start-up and shut-down steps that involve no window, in the order they
// run. The application delegate supplies the services; tests supply their own.
//
// At launch: clear the previews and reports folders; register the preference defaults (the editor set, the
// window-state set and the service settings; stored values stay as they are); start the crash
// reporter and then the analytics client with their settings; configure the usage-event
// recorder; prepare the sprint timer's duration from "LastDodarIzorizDuration" (minutes) unless
// a sprint runs; hand "App Install" (once only) and "App Launch" to the recorder. At exit:
// clear the previews and reports folders again.
//
// The quit guard: while a sprint runs, quitting asks first (the alert below, "Quit Now" first);
// otherwise the application quits at once.
class LaunchRoad {
public:
    struct Services {
        UserDefaults* defaults = nullptr;
        UsageEventRecorder* recorder = nullptr;
        SprintTimerAccess* sprintTimer = nullptr;
        CrashReporter* crashReporter = nullptr;
        AnalyticsClient* analytics = nullptr;
        QString cachesFolder;
        QString buildNumber;
        QString osVersion;
        QString machineModel;
    };

    enum class TerminateReply {
        Now,
        Later, // the answer comes once the user has answered the alert
    };

    LaunchRoad() = delete;

    static void didFinishLaunching(const Services& services);
    static void willTerminate(const Services& services);

    static TerminateReply shouldTerminate(const SprintTimerAccess& sprintTimer);
    // The quit-during-sprint alert, and whether its answer means quitting.
    static QString quitAlertMessage() { return QStringLiteral("Dodarizoriz in progress"); }
    static QString quitAlertInformativeText() { return QStringLiteral("Quitting now will stop the sprint."); }
    static QString quitNowButtonTitle() { return QStringLiteral("Quit Now"); }
    static QString cancelButtonTitle() { return QStringLiteral("Cancel"); }
    // `response` numbers the buttons from 1000 (the first, "Quit Now").
    static bool quitsForResponse(int response) { return response == 1000; }

    // The application name the usage events carry: "Tarnwick 2 Pro (Beta)".
    static QString appName();
    static QString eventsPath() { return QStringLiteral("/tarnwick-2/data/api/events"); }
    static QString eventsVersionHeader()
    {
        return QStringLiteral("application/vnd.fernvaleworks.record_keeper.v1");
    }

    // The application's version, or "-" when it has none.
    static QString buildNumber(const QString& applicationVersion);
    // The running system's version as major.minor.patch, the form the feedback form sends.
    static QString osVersion();
    // The machine's model name as the firmware reports it, or "Just an Apple Computer" when it
    // reports none.
    static QString machineModel();
};

} // namespace tw
