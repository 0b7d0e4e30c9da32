#pragma once

// The application as main() starts it, for the benchmarks that drive the real document window
// as a program of their own: a temporary home for every standard location, the process set up
// as main() sets it up (sounds muted, animations and caret fades of no length), and the
// application delegate with usage events kept in memory and a sprint timer that never runs.

#include "app/AppDelegate.h"
#include "imports/DocumentImports.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/ScreenGlyphs.h"
#include "platform/widgets/SoundPlayer.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "text/InsertionPoint.h"
#include "ui/model/ThemeController.h"
#include "window/HideableToolbarView.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace WindowBench {

// Points every standard location into `home`, so the user's own settings and files stay
// untouched, puts new documents on Letter, and runs offscreen when there is no display. Call before the
// QApplication exists.
inline void useTemporaryHome(const QTemporaryDir& home)
{
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    // Documents are measured on Letter, whatever the machine prints on.
    setenv("PAPERSIZE", "letter", 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// What main() sets up once the QApplication exists.
inline void setUpApplication()
{
    tw::ScreenGlyphs::drawAllFacesAlike();
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    tw::SoundPlayer::shared().setMuted(true);
    tw::HideableToolbarView::setAnimationDurationScale(0);
    tw::InsertionPoint::setFadeDuration(0);
    tw::DocumentImports::install();
    tw::PDFOutput::install();
    tw::ThemeController::install();
    tw::DocumentController::shared().setWritesInBackground(true);
}

// The application delegate, its document windows installed and launching finished.
struct LaunchedDelegate {
    explicit LaunchedDelegate(const QString& cachesFolder)
        : delegate(makeServices(cachesFolder))
    {
        delegate.installDocumentWindows();
        delegate.didFinishLaunching();
    }

    tw::AppDelegate::Services makeServices(const QString& cachesFolder)
    {
        tw::AppDelegate::Services services;
        services.defaults = &tw::UserDefaults::standard();
        services.recorder = &recorder;
        services.sprintTimer = &sprintTimer;
        services.alerts = &tw::AlertPresenter::shared();
        services.documents = &tw::DocumentController::shared();
        services.cachesFolder = cachesFolder;
        return services;
    }

    tw::InMemoryUsageEventRecorder recorder;
    tw::IdleSprintTimer sprintTimer;
    tw::AppDelegate delegate;
};

} // namespace WindowBench
