#include "app/AppDelegate.h"
#include "app/ApplicationIcon.h"
#include "app/StartupLog.h"
#include "app/StartupScreenshot.h"
#include "app/model/SingleInstance.h"
#include "documents/TarnwickZipDocument.h"
#include "imports/DocumentImports.h"
#include "interchange/FVScreenplayPDFParser.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/ScreenGlyphs.h"
#include "platform/widgets/SoundPlayer.h"
#include "progress/LogindIdleInhibitor.h"
#include "progress/model/MilestonesManager.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintTimer.h"
#include "progress/model/TextAnalyzer.h"
#include "reports/ReportWindowController.h"
#include "services/RecordKeeper.h"
#include "ui/model/ThemeController.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace tw;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StartupLog::installFromEnvironment(&app);

    // A file is edited in one process only: a start while the application runs hands its files
    // to the running one, which opens them (or brings their windows forward), and ends.
    QStringList files = QApplication::arguments().mid(1);
    files.removeIf([](const QString& argument) { return argument.startsWith(u'-'); });
    std::unique_ptr<SingleInstance> instance;
    if (!SingleInstance::isTurnedOff(QApplication::arguments())) {
        instance = std::make_unique<SingleInstance>(SingleInstance::serverName());
        if (instance->handOver(files))
            return 0;
    }
    // Before any window draws text: faces keep the glyph drawing they were first drawn with.
    ScreenGlyphs::drawAllFacesAlike();
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    QApplication::setDesktopFileName(QStringLiteral("tarnwick"));
    QApplication::setWindowIcon(ApplicationIcon::icon());

    StartupScreenshot::installFromEnvironment(&app);
    DocumentImports::install();
    PDFOutput::install();
    // Every document gets its theme controller, with the remembered theme, while it is made.
    ThemeController::install();
    // What a crash left in the unzip cache goes before any document opens.
    TarnwickZipDocument::removeStaleUnzipFolders();

    // Every document's statistics run counts words, syllables and sentences, and the milestones
    // it reaches join the application-wide list.
    TextAnalyzer::install();
    MilestonesManager::install();
    // The writing report reads the application-wide milestones and sprints each time it renders.
    ReportWindowController::setDataSource([] {
        return ReportData { MilestonesManager::shared().milestones(),
            SprintHistoryManager::sharedManager().sprints() };
    });

    // Usage events go to the web service's recorder, which stays silent while the service host
    // is not set. The sprint timer hands finished sprints to the shared history.
    SprintTimer& sprintTimer = SprintTimer::sharedTimer();
    sprintTimer.setCompletionSound(
        [](const QString& name, double volume) { SoundPlayer::shared().play(name, volume); });
    // A running sprint keeps the system from idling; the timer lets go before the inhibitor goes.
    LogindIdleInhibitor idleInhibitor;
    sprintTimer.setIdleInhibitor(&idleInhibitor);
    const std::unique_ptr<SprintTimer, void (*)(SprintTimer*)> unsetInhibitor(
        &sprintTimer, [](SprintTimer* timer) { timer->setIdleInhibitor(nullptr); });
    AppDelegate::Services services;
    services.defaults = &UserDefaults::standard();
    services.recorder = &RecordKeeper::manager();
    services.sprintTimer = &sprintTimer;
    services.alerts = &AlertPresenter::shared();
    services.documents = &DocumentController::shared();
    // Timed autosaves of long texts are encoded and written off the main thread.
    DocumentController::shared().setWritesInBackground(true);
    services.cachesFolder = Paths::caches();
    AppDelegate delegate(services);
    delegate.installDocumentWindows();
    delegate.didFinishLaunching();
    // Logout, shutdown and Ctrl+C end the application through its quit road, asking nothing.
    delegate.endSessionOnSignals();

    // Every file named on the command line opens in its own window; without any (or when none
    // could be opened) the launch window shows. Files that could not be opened are named in one
    // alert.
    // Untitled documents a crash or kill left behind come back first, edited as they were.
    const bool reopened = !delegate.reopenUntitledDocuments().isEmpty();
    delegate.openFilesAtStart(files, reopened);
    if (instance) {
        QObject::connect(instance.get(), &SingleInstance::filesReceived, &delegate,
            [&delegate](const QStringList& paths) { delegate.openReceivedFiles(paths); });
        if (!instance->listen())
            std::fprintf(stderr, "tarnwick: other starts cannot hand their files to this one (%s)\n",
                qUtf8Printable(instance->name()));
    }

    const int status = QApplication::exec();
    // Everything is saved. A PDF import that ran out of time may have left its reader in poppler.
    return FVScreenplayPDFParser::endOfMain(status);
}
