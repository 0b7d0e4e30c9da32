#include "app/AppDelegate.h"
#include "app/ApplicationIcon.h"
#include "app/StartupScreenshot.h"
#include "app/model/RecordKeeper.h"
#include "app/model/SprintTimerAccess.h"
#include "documents/TarnwickZipDocument.h"
#include "imports/DocumentImports.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "ui/model/ThemeController.h"

#include <QApplication>
#include <QTimer>

using namespace tw;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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

    // Usage events go to the web service's recorder, which stays silent while the service host
    // is not set. Until the sprint timer exists, its stand-in never runs a sprint.
    IdleSprintTimer sprintTimer;
    AppDelegate::Services services;
    services.defaults = &UserDefaults::standard();
    services.recorder = &RecordKeeper::manager();
    services.sprintTimer = &sprintTimer;
    services.alerts = &AlertPresenter::shared();
    services.documents = &DocumentController::shared();
    services.cachesFolder = Paths::caches();
    AppDelegate delegate(services);
    delegate.installDocumentWindows();
    delegate.didFinishLaunching();

    // Every file named on the command line opens in its own window; without any (or when none
    // could be opened) the launch window shows.
    QStringList files = QApplication::arguments().mid(1);
    files.removeIf([](const QString& argument) { return argument.startsWith(u'-'); });
    if (delegate.openFiles(files, true).isEmpty())
        delegate.applicationShouldOpenUntitledFile();

    return QApplication::exec();
}
