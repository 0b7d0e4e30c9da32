#include "app/AppDelegate.h"

#include "app/ApplicationIcon.h"
#include "app/ApplicationResources.h"
#include "app/ApplicationScenes.h"
#include "app/DocumentExportCommands.h"
#include "app/DocumentSaving.h"
#include "app/FeedbackViewController.h"
#include "app/FolderWindowController.h"
#include "app/MainWindowController.h"
#include "app/SupportViewController.h"
#include "app/WindowManager.h"
#include "app/model/RecentDocuments.h"
#include "app/model/TerminationSignals.h"
#include "documents/Document.h"
#include "documents/DocumentServices.h"
#include "documents/DocumentTypes.h"
#include "documents/FolderDocument.h"
#include "pagination/LayoutThreads.h"
#include "panels/CalloutViewController.h"
#include "panels/CharactersViewController.h"
#include "platform/AllOperationQueues.h"
#include "platform/DocumentController.h"
#include "platform/FileWrapper.h"
#include "platform/SavedVersions.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/AppLog.h"
#include "platform/widgets/OpenPanel.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "platform/widgets/Workspace.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/ServiceSettings.h"
#include "services/UsageEventRecorder.h"
#include "services/WebFormLoader.h"
#include "ui/TarnwickViewController.h"
#include "ui/WindowThemeFollower.h"
#include "ui/model/Delay.h"
#include "window/DocumentContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/PreviewViewController.h"
#include "window/TouchBarManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <algorithm>
#include <cstdio>

namespace tw {

namespace {

AppDelegate* s_shared = nullptr;

// The Quit key in a window that has no Quit item of its own (the launch window, the
// preferences, the characters and report windows): a key press of it that no shortcut took
// quits as File > Quit does.
class QuitKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // Ctrl+Q also where the platform's key scheme names no Quit key (File > Quit shows it).
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Quit)
            && QKeySequence(key->keyCombination()) != QKeySequence(Qt::CTRL | Qt::Key_Q))
            return false;
        if (AppDelegate* app = AppDelegate::shared())
            app->terminate();
        return true;
    }
};

// A document or folder window takes the place of the launch window showing as it opens, a
// second later, so that the two are not seen to swap in one frame.
void replaceLaunchScreenLater(QObject* windowController)
{
    constexpr int launchWindowCloseDelay = 1000;
    AppDelegate* app = AppDelegate::shared();
    if (!app || !app->launchScreenWindowController())
        return;
    QPointer<WindowController> shown = app->launchScreenWindowController();
    QTimer::singleShot(launchWindowCloseDelay, windowController, [shown] {
        if (AppDelegate* delegate = AppDelegate::shared())
            delegate->closeLaunchScreenInPlaceOf(shown);
    });
}

// How long the end of the application waits for its background threads.
constexpr int BackgroundWorkTimeoutMilliseconds = 3000;

// Waits, up to BackgroundWorkTimeoutMilliseconds in all, until no background operation runs,
// then ends the layout helpers and the global pool's threads, so that the fonts each thread
// resolved go before the application's. Cancelled builds stop within a page group; whatever
// else runs (a statistics run, a parse for completions, a write, freeing a large result) is
// short. A stuck thread is not worth a hung quit: after the bound the application ends anyway,
// and says so.
void waitForBackgroundWork()
{
    const QDeadlineTimer deadline(BackgroundWorkTimeoutMilliseconds);
    const auto left = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    const bool done = AllOperationQueues::waitUntilIdle(left()) && LayoutThreads::finish(left())
        && QThreadPool::globalInstance()->waitForDone(left());
    if (!done)
        qCWarning(appLog,
            "Background work still runs %d ms after the quit began (%d operations); quitting anyway.",
            BackgroundWorkTimeoutMilliseconds, AllOperationQueues::operationCount());
}

} // namespace

AppDelegate::AppDelegate(const Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_releaseNotes(
          std::make_unique<WindowManager>(QStringLiteral("ReleaseNotes"), QStringLiteral("Release Notes")))
    , m_report(std::make_unique<WindowManager>(QStringLiteral("ProgressReport"), QStringLiteral("Report")))
    , m_feedback(
          std::make_unique<WindowManager>(QStringLiteral("FeedbackWindow"), QStringLiteral("Feedback")))
    , m_support(std::make_unique<WindowManager>(QStringLiteral("SupportWindow"), QStringLiteral("Support")))
    , m_sprintHistory(
          std::make_unique<WindowManager>(QStringLiteral("SprintHistory"), QStringLiteral("Sprint History")))
{
    Q_ASSERT(m_services.defaults && m_services.documents && m_services.alerts);
    s_shared = this;
    // The windows below the application reach it through what it installs here.
    CalloutViewController::setGettingStartedAction([this] { showGettingStarted(); });
    PreviewViewController::setCachesFolderSource([this] { return cachesFolder(); });
}

AppDelegate::~AppDelegate()
{
    if (s_shared == this) {
        s_shared = nullptr;
        CalloutViewController::setGettingStartedAction({});
        PreviewViewController::setCachesFolderSource({});
    }
    if (m_services.documents)
        m_services.documents->setWindowControllerFactory({});
    DocumentServices::setWindowOpened({});
    DocumentServices::setEventLogger({});
    FileWrapper::setDirectWriteBackupFolder(QString());
    delete m_launchScreen.data();
    delete m_gettingStarted.data();
    delete m_preferences.data();
    delete m_debugPreferences.data();
}

AppDelegate* AppDelegate::shared()
{
    return s_shared;
}

void AppDelegate::installDocumentWindows()
{
    DocumentController& controller = *m_services.documents;
    if (controller.documentTypes().isEmpty())
        DocumentTypes::registerAllTypes(controller);
    DocumentServices::setRegistersDefaults(true);
    ApplicationScenes::registerAll(SceneRegistry::shared());
    ApplicationIcon::installDocumentIcons();
    // The preview's "Save As PDF" button and the Touch Bar's run the same command as the Export
    // menu's PDF item.
    const auto exportAsPDF = [](Document& document) {
        if (DocumentExportCommands* commands = DocumentExportCommands::commandsFor(&document))
            commands->exportAsPDF();
    };
    PreviewViewController::setSaveAsPDFCommand(exportAsPDF);
    TouchBarManager::setExportAsPDFCommand(exportAsPDF);

    controller.setWindowControllerFactory([](DocumentBase& document) -> QObject* {
        // A folder opened as a binder gets a folder window, which, as a document window does,
        // takes the launch window's place a second later.
        if (auto* folder = qobject_cast<FolderDocument*>(&document)) {
            FolderWindowController* made = FolderWindowController::makeFor(*folder);
            if (made)
                replaceLaunchScreenLater(made);
            return made;
        }
        std::unique_ptr<MainWindowController> made
            = SceneRegistry::shared().instantiateController<MainWindowController>(
                QStringLiteral("Document"), QStringLiteral("Document Window Controller"));
        if (!made)
            return nullptr;
        MainWindowController* windowController = made.release();
        windowController->setDocument(&document);
        if (ViewController* content = windowController->contentViewController())
            content->setRepresentedObject(&document);
        windowController->window();
        QObject::connect(
            &document, &DocumentBase::showWindowsRequested, windowController, &WindowController::showWindow);
        windowController->updateTitle();
        // A document closed by other means takes its window with it.
        QObject::connect(&document, &DocumentBase::willClose, windowController, [windowController] {
            if (!windowController->isClosing())
                windowController->close();
            windowController->deleteLater();
        });
        connectOutsideChanges(document, *windowController);
        replaceLaunchScreenLater(windowController);
        return windowController;
    });

    DocumentServices::setWindowOpened([](Document&) {
        if (AppDelegate* app = AppDelegate::shared())
            app->updateCharactersList();
    });
    DocumentServices::setEventLogger(
        [](const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce) {
            if (AppDelegate* app = AppDelegate::shared(); app && app->recorder())
                app->recorder()->recordEvent(name, detail1, detail2, onlyOnce);
        });
    // Documents are written a few seconds after typing pauses, and at least every 30 seconds
    // while it goes on; never while an input method is composing in the focused text.
    controller.setAutosaveDelay(autosaveDelayMilliseconds);
    // A writable file in a folder the user cannot write is written in place, its old bytes kept
    // beside the autosave copies meanwhile.
    FileWrapper::setDirectWriteBackupFolder(controller.autosaveFolder());
    controller.setAutosaveHold([] {
        const auto* text = qobject_cast<const QPlainTextEdit*>(QApplication::focusWidget());
        const QTextLayout* layout = text ? text->textCursor().block().layout() : nullptr;
        return layout && !layout->preeditAreaText().isEmpty();
    });
    connect(&controller, &DocumentController::documentAdded, this, [this](DocumentBase* document) {
        if (document && !document->filePath().isEmpty())
            RecentDocuments(*m_services.defaults).noteDocumentPath(document->filePath());
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    qApp->installEventFilter(new QuitKeyFilter(this));
}

void AppDelegate::connectOutsideChanges(DocumentBase& document, WindowController& windowController)
{
    // Another program changed the file: an unedited document has read it again by itself; an
    // edited one asks on its window which version to keep.
    const QPointer<DocumentBase> guard(&document);
    const QPointer<WindowController> window(&windowController);
    QObject::connect(&document, &DocumentBase::fileChangedOnDisk, &windowController, [guard, window] {
        if (guard && window)
            DocumentSaving::askAboutOutsideChange(*guard, window->window());
    });
    QObject::connect(&document, &DocumentBase::reloadFromDiskFailed, &windowController,
        [guard, window](const Error& error) {
            if (guard && window)
                DocumentSaving::reportReloadFailure(*guard, error, window->window());
        });
}

LaunchRoad::Services AppDelegate::launchServices() const
{
    LaunchRoad::Services services;
    services.defaults = m_services.defaults;
    services.recorder = m_services.recorder;
    services.sprintTimer = m_services.sprintTimer;
    services.crashReporter = const_cast<CrashReporter*>(&m_crashReporter);
    services.analytics = const_cast<AnalyticsClient*>(&m_analytics);
    services.cachesFolder = m_services.cachesFolder;
    services.buildNumber = LaunchRoad::buildNumber(QCoreApplication::applicationVersion());
    services.osVersion = LaunchRoad::osVersion();
    services.machineModel = LaunchRoad::machineModel();
    return services;
}

void AppDelegate::didFinishLaunching()
{
    LaunchRoad::didFinishLaunching(launchServices());
}

QList<DocumentBase*> AppDelegate::openFiles(const QStringList& paths, bool reportToStandardError)
{
    QList<OpenFailure> failures;
    const QList<DocumentBase*> opened = openFiles(paths, failures);
    reportOpenFailures(failures, reportToStandardError);
    return opened;
}

void AppDelegate::openFilesAtStart(const QStringList& paths, bool reopenedDocuments)
{
    QList<OpenFailure> failures;
    const QList<DocumentBase*> opened = openFiles(paths, failures);
    if (opened.isEmpty() && !reopenedDocuments)
        applicationShouldOpenUntitledFile();
    if (failures.isEmpty())
        return;
    // On the window that is in front by now, so the alert is not left behind it.
    QWidget* window = m_launchScreen ? m_launchScreen->windowIfLoaded() : nullptr;
    for (DocumentBase* document : opened)
        for (QObject* object : document->windowControllers())
            if (auto* controller = qobject_cast<WindowController*>(object); controller && !window)
                window = controller->windowIfLoaded();
    m_services.alerts->beginSheet(openFailureAlert(failures), window, [](int) {});
}

QList<DocumentBase*> AppDelegate::openFiles(const QStringList& paths, QList<OpenFailure>& failures)
{
    QList<DocumentBase*> opened;
    for (const QString& path : paths) {
        Error error;
        const QString absolute = QFileInfo(path).absoluteFilePath();
        DocumentBase* document = m_services.documents->openDocument(absolute, true, &error);
        if (document)
            opened.append(document);
        else
            failures.append({ absolute,
                error.localizedDescription.isEmpty() ? QStringLiteral("The file could not be read.")
                                                     : error.localizedDescription });
    }
    return opened;
}

Alert AppDelegate::openFailureAlert(const QList<OpenFailure>& failures)
{
    Alert alert;
    alert.style = Alert::Style::Critical;
    if (failures.size() == 1) {
        alert.messageText = QStringLiteral("The document “%1” could not be opened.")
                                .arg(QFileInfo(failures.first().path).fileName());
        alert.informativeText = failures.first().reason;
        return alert;
    }
    alert.messageText = QStringLiteral("%1 documents could not be opened.").arg(failures.size());
    QStringList lines;
    for (const OpenFailure& failure : failures)
        lines.append(QFileInfo(failure.path).fileName() + QStringLiteral(": ") + failure.reason);
    alert.informativeText = lines.join(u'\n');
    return alert;
}

void AppDelegate::reportOpenFailures(const QList<OpenFailure>& failures, bool toStandardError)
{
    if (failures.isEmpty())
        return;
    if (toStandardError) {
        for (const OpenFailure& failure : failures)
            std::fprintf(
                stderr, "tarnwick: %s: %s\n", qUtf8Printable(failure.path), qUtf8Printable(failure.reason));
        return;
    }
    m_services.alerts->beginSheet(openFailureAlert(failures), nullptr, [](int) {});
}

void AppDelegate::openReceivedFiles(const QStringList& paths)
{
    if (!paths.isEmpty()) {
        openFiles(paths);
        return;
    }
    if (Document* front = frontDocument()) {
        front->showWindows();
        return;
    }
    if (m_launchScreen)
        m_launchScreen->showWindow();
    else
        applicationShouldOpenUntitledFile();
}

void AppDelegate::reportOpenFailure(const QString& message, bool toStandardError)
{
    if (toStandardError) {
        std::fprintf(stderr, "tarnwick: %s\n", qUtf8Printable(message));
        return;
    }
    Alert alert;
    alert.messageText = message;
    m_services.alerts->beginSheet(alert, nullptr, [](int) {});
}

QList<DocumentBase*> AppDelegate::reopenUntitledDocuments()
{
    // The saved versions a run that did not quit left behind serve no document any more.
    SavedVersions::removeUnheld(*m_services.documents);
    QList<Error> failures;
    const QList<DocumentBase*> reopened = m_services.documents->reopenAutosavedDocuments(true, &failures);
    for (const Error& failure : std::as_const(failures))
        reportOpenFailure(failure.localizedDescription, false);
    return reopened;
}

bool AppDelegate::applicationShouldOpenUntitledFile()
{
    if (m_services.documents->documents().isEmpty())
        openLaunchScreen();
    return false;
}

LaunchRoad::TerminateReply AppDelegate::applicationShouldTerminate()
{
    if (!m_services.sprintTimer)
        return LaunchRoad::TerminateReply::Now;
    return LaunchRoad::shouldTerminate(*m_services.sprintTimer);
}

void AppDelegate::terminate()
{
    if (m_terminationAlert || m_reviewingDocuments)
        return;
    if (applicationShouldTerminate() == LaunchRoad::TerminateReply::Now) {
        finishTermination(true);
        return;
    }
    Alert alert;
    alert.style = Alert::Style::Critical;
    alert.messageText = LaunchRoad::quitAlertMessage();
    alert.informativeText = LaunchRoad::quitAlertInformativeText();
    alert.buttonTitles = { LaunchRoad::quitNowButtonTitle(), LaunchRoad::cancelButtonTitle() };
    const QPointer<AppDelegate> guard(this);
    m_terminationAlert = m_services.alerts->beginSheet(alert, nullptr, [guard](int response) {
        if (!guard)
            return;
        guard->m_terminationAlert = 0;
        guard->finishTermination(LaunchRoad::quitsForResponse(response));
    });
}

void AppDelegate::finishTermination(bool quit)
{
    if (!quit)
        return;
    if (m_services.sprintTimer && m_services.sprintTimer->isRunning())
        m_services.sprintTimer->stop();
    // Every document with unsaved changes is asked about (or written) before anything ends.
    QList<QPointer<DocumentBase>> edited;
    for (DocumentBase* document : m_services.documents->documents()) {
        if (document->isDocumentEdited())
            edited.append(document);
    }
    m_reviewingDocuments = true;
    reviewEditedDocuments(edited);
}

void AppDelegate::reviewEditedDocuments(QList<QPointer<DocumentBase>> remaining)
{
    while (!remaining.isEmpty() && (!remaining.first() || remaining.first()->isClosed()))
        remaining.removeFirst();
    if (remaining.isEmpty()) {
        m_reviewingDocuments = false;
        quitNow();
        return;
    }
    DocumentBase* document = remaining.takeFirst();
    QWidget* window = nullptr;
    for (QObject* object : document->windowControllers()) {
        if (auto* controller = qobject_cast<WindowController*>(object);
            controller && controller->windowIfLoaded()) {
            window = controller->windowIfLoaded();
            controller->showWindow();
            break;
        }
    }
    const QPointer<AppDelegate> guard(this);
    DocumentSaving::prepareToClose(*document, window, [guard, remaining](DocumentSaving::Outcome outcome) {
        if (!guard)
            return;
        if (outcome == DocumentSaving::Outcome::Cancelled || outcome == DocumentSaving::Outcome::Failed) {
            // The quit stops here; everything stays open.
            guard->m_reviewingDocuments = false;
            return;
        }
        guard->reviewEditedDocuments(remaining);
    });
}

void AppDelegate::endSessionOnSignals()
{
    auto* signals_ = new TerminationSignals(this);
    if (!signals_->install()) {
        qCWarning(appLog, "The session's end signals could not be taken over; they end the process unsaved.");
        delete signals_;
    } else {
        connect(signals_, &TerminationSignals::received, this, &AppDelegate::terminateWithoutQuestions);
    }
#if QT_CONFIG(sessionmanager)
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            // Answered from the event loop: the session manager waits for this call to return
            // and must not see the application gone before.
            QTimer::singleShot(0, this, &AppDelegate::terminateWithoutQuestions);
        });
    }
#endif
}

void AppDelegate::terminateWithoutQuestions()
{
    if (m_endingSession)
        return;
    m_endingSession = true;
    // A sprint that did not run its course is never recorded; stopping it plays no sound and
    // shows nothing.
    if (m_services.sprintTimer && m_services.sprintTimer->isRunning())
        m_services.sprintTimer->stop();
    // Questions still open (the sprint's, a save's, a revert's) are left unanswered: their
    // completions never run once the event loop has ended.
    m_terminationAlert = 0;
    m_reviewingDocuments = false;
    quitNow();
}

QList<DocumentBase*> AppDelegate::documentsToKeep() const
{
    QList<DocumentBase*> documents = m_services.documents->documents();
    // A folder window's pane holds a document of its own, which the controller does not list.
    for (FolderWindowController* folderWindow : FolderWindowController::all()) {
        DocumentContainerViewController* pane = folderWindow->documentPane();
        Document* shown = pane ? pane->currentDocument() : nullptr;
        if (shown && !documents.contains(shown))
            documents.append(shown);
    }
    return documents;
}

QStringList AppDelegate::keepAllDocumentsWithoutQuestions()
{
    QStringList failures;
    for (DocumentBase* document : documentsToKeep()) {
        Error error;
        if (!document->isClosed() && !DocumentSaving::keepWithoutQuestions(*document, &error))
            failures.append(document->displayName() + QStringLiteral(": ") + error.localizedDescription);
    }
    return failures;
}

void AppDelegate::quitNow()
{
    applicationWillTerminate();
    Q_EMIT terminated();
    if (m_quit)
        m_quit();
    else if (m_endingSession)
        // Not quit(): that first asks every window to close, and a window whose document
        // would ask a question refuses, which would keep the application running at logout.
        QCoreApplication::exit(0);
    else
        QCoreApplication::quit();
}

void AppDelegate::applicationWillTerminate()
{
    // Every road out passes here: a sprint that ran to its end moments before the quit is
    // recorded now instead of half a second later, when nothing would run it any more.
    if (m_services.sprintTimer)
        m_services.sprintTimer->recordFinishedSprints();
    // Background PDF builds lay text out with the application's fonts on their threads: none may
    // run on once the application object is torn down. They are cancelled first, so that they
    // wind down while the documents are written below, and waited for last.
    const QList<DocumentBase*> documents = m_services.documents->documents();
    for (DocumentBase* document : documents) {
        if (auto* built = qobject_cast<Document*>(document)) {
            // Cancelled builds stop at their next page group and publish nothing; the document
            // starts no new one once the event loop has ended.
            built->paginationQueue().cancelAllOperations();
            if (auto* commands
                = built->findChild<DocumentExportCommands*>(QString(), Qt::FindDirectChildrenOnly))
                commands->cancelBuilds();
        }
    }
    // Quitting never loses typing: open documents with unsaved changes are written first (in
    // place when that is safe, else to their autosave copies, which the next start reopens).
    // The questions before were answered, so a failure here can only be told on the way out.
    for (const QString& failure : keepAllDocumentsWithoutQuestions())
        std::fprintf(stderr, "tarnwick: could not be saved: %s\n", qUtf8Printable(failure));
    // A copy of a saved version lets Revert to Saved undo autosaves in place while the document
    // is open; the next run opens the file afresh and could never use it.
    SavedVersions::removeAll(*m_services.documents);
    LaunchRoad::willTerminate(launchServices());
    waitForBackgroundWork();
}

void AppDelegate::openLaunchScreen()
{
    std::unique_ptr<WindowController> made
        = SceneRegistry::shared().instantiateController<WindowController>(QStringLiteral("LaunchScreen"));
    if (!made)
        return;
    delete m_launchScreen.data();
    m_launchScreen = made.release();
    m_launchScreen->showWindow();
}

void AppDelegate::closeLaunchScreenInPlaceOf(const QPointer<WindowController>& shownWhenOpened)
{
    if (shownWhenOpened && shownWhenOpened == m_launchScreen)
        closeLaunchScreen();
}

void AppDelegate::closeLaunchScreen()
{
    if (m_launchScreen) {
        m_launchScreen->close();
        m_launchScreen->deleteLater();
    }
    m_launchScreen = nullptr;
}

WindowController* AppDelegate::launchScreenWindowController() const
{
    return m_launchScreen.data();
}

void AppDelegate::showGettingStarted()
{
    std::unique_ptr<WindowController> made
        = SceneRegistry::shared().instantiateController<WindowController>(QStringLiteral("GettingStarted"));
    if (!made)
        return;
    delete m_gettingStarted.data();
    m_gettingStarted = made.release();
    m_gettingStarted->showWindow();
}

bool AppDelegate::canOpenFeedback() const
{
    return WebFormLoader::canLoad(*m_services.defaults, FeedbackViewController::form().path);
}

bool AppDelegate::canOpenSupport() const
{
    return WebFormLoader::canLoad(*m_services.defaults, SupportViewController::form().path);
}

void AppDelegate::openFeedback()
{
    m_feedback->open();
}

void AppDelegate::openSupport()
{
    m_support->open();
}

void AppDelegate::openReport()
{
    m_report->open();
    if (WindowController* controller = m_report->windowController())
        WindowThemeFollower::attach(controller->window());
}

void AppDelegate::openReleaseNotes()
{
    m_releaseNotes->open();
}

void AppDelegate::openSprintHistory()
{
    m_sprintHistory->open();
    if (WindowController* controller = m_sprintHistory->windowController())
        WindowThemeFollower::attach(controller->window());
}

void AppDelegate::openLicenses()
{
    ApplicationResources::load();
    QFile resource(QStringLiteral(":/help/Licenses.html"));
    // The user's own caches, never a folder others can write to.
    const QString base = m_services.cachesFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        : m_services.cachesFolder;
    // A failure says what went wrong: standard error is nowhere to be seen from a menu.
    const auto fail = [this](const QString& reason) {
        SoundPlayer::shared().beep();
        Alert alert;
        alert.style = Alert::Style::Warning;
        alert.messageText = licensesFailedMessage();
        alert.informativeText = reason;
        m_services.alerts->beginSheet(alert, nullptr, [](int) {});
    };
    if (base.isEmpty()) {
        fail(QStringLiteral("There is no caches folder to put the page in."));
        return;
    }
    const QString folder = QDir(base).filePath(QStringLiteral("Tarnwick-2"));
    const QString path = QDir(folder).filePath(QStringLiteral("Licenses.html"));
    const QByteArray page = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    if (page.isEmpty()) {
        fail(QStringLiteral("The page is missing from the application."));
        return;
    }
    QSaveFile copy(path);
    if (!QDir().mkpath(folder) || !copy.open(QIODevice::WriteOnly) || copy.write(page) != page.size()
        || !copy.commit()) {
        fail(QStringLiteral("The page could not be written to “%1”: %2").arg(path, copy.errorString()));
        return;
    }
    if (!Workspace::shared().openFile(path))
        fail(QStringLiteral("No program to show web pages could be started. The page is in “%1”.").arg(path));
}

QString AppDelegate::licensesFailedMessage()
{
    return QStringLiteral("The licenses could not be shown.");
}

bool AppDelegate::canOpenSampleDocuments() const
{
    return ServiceSettings::serviceURL(*m_services.defaults, ServiceSettings::webServiceHostKey(),
        QStringLiteral("/tarnwick-2/document-library.php"))
        .isValid();
}

void AppDelegate::openSampleDocumentsLink()
{
    const QUrl url = ServiceSettings::serviceURL(*m_services.defaults, ServiceSettings::webServiceHostKey(),
        QStringLiteral("/tarnwick-2/document-library.php"));
    if (!url.isValid() || !Workspace::shared().openURL(url))
        SoundPlayer::shared().beep();
}

namespace {

// Shows the window of `kept`, making it from `storyboard` first when there is none; the
// controller goes when its window closes.
void showSingleWindow(QPointer<WindowController>& kept, const QString& storyboard)
{
    if (!kept) {
        std::unique_ptr<WindowController> made
            = SceneRegistry::shared().instantiateController<WindowController>(storyboard);
        if (!made)
            return;
        kept = made.release();
        if (Window* window = kept->window()) {
            QObject::connect(window, &Window::willClose, kept.data(), &QObject::deleteLater);
            WindowThemeFollower::attach(window);
        }
    }
    kept->showWindow();
}

} // namespace

WindowController* AppDelegate::gettingStartedWindowController() const
{
    return m_gettingStarted.data();
}

WindowController* AppDelegate::preferencesWindowController() const
{
    return m_preferences.data();
}

void AppDelegate::openPreferences()
{
    showSingleWindow(m_preferences, QStringLiteral("Preferences"));
}

void AppDelegate::openDebugPreferences()
{
    showSingleWindow(m_debugPreferences, QStringLiteral("DebugPreferences"));
}

bool AppDelegate::canOpenPrivacyPolicy() const
{
    return ServiceSettings::serviceURL(
        *m_services.defaults, ServiceSettings::webServiceHostKey(), QStringLiteral("/tarnwick-2/privacy"))
        .isValid();
}

void AppDelegate::openPrivacyPolicy()
{
    const QUrl url = ServiceSettings::serviceURL(
        *m_services.defaults, ServiceSettings::webServiceHostKey(), QStringLiteral("/tarnwick-2/privacy"));
    if (url.isValid())
        Workspace::shared().openURL(url);
}

void AppDelegate::newDocument()
{
    Error error;
    if (!m_services.documents->openUntitledDocumentAndDisplay(true, &error))
        reportOpenFailure(error.localizedDescription, false);
}

void AppDelegate::newFountainDocument()
{
    std::unique_ptr<DocumentBase> made
        = m_services.documents->makeUntitledDocumentOfType(DocumentTypes::fountain(), nullptr);
    if (!made)
        return;
    DocumentBase* document = made.get();
    // Kept by the controller like every other document, so closing its window frees it.
    m_services.documents->addDocument(std::move(made));
    document->makeWindowControllers();
    document->showWindows();
}

void AppDelegate::openDocumentWithChooser(QWidget* parent)
{
    OpenPanel::Request request;
    request.title = QStringLiteral("Open");
    request.nameFilters = { QStringLiteral("Documents (*.tarnwick *.fountain *.spmd *.md *.markdown *.mdown "
                                           "*.txt *.text *.textbundle *.fdx *.pdf)"),
        QStringLiteral("All files (*)") };
    // A folder opens as a binder of its documents.
    request.canChooseDirectories = true;
    const QPointer<AppDelegate> guard(this);
    OpenPanel::begin(request, parent, [guard](const QStringList& paths) {
        if (guard && !paths.isEmpty())
            guard->openFiles(paths);
    });
}

Document* AppDelegate::frontDocument()
{
    const QList<DocumentBase*> open
        = m_services.documents ? m_services.documents->documents() : QList<DocumentBase*>();
    if (QWidget* active = QApplication::activeWindow()) {
        for (DocumentBase* candidate : open) {
            auto* shown = qobject_cast<Document*>(candidate);
            if (!shown)
                continue;
            for (QObject* object : shown->windowControllers()) {
                auto* controller = qobject_cast<WindowController*>(object);
                if (controller && controller->windowIfLoaded() == active)
                    m_frontDocument = shown;
            }
        }
    }
    if (m_frontDocument && open.contains(m_frontDocument.data()))
        return m_frontDocument.data();
    // No window was seen in front yet: the newest open document.
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if (auto* shown = qobject_cast<Document*>(*it))
            return shown;
    return nullptr;
}

void AppDelegate::updateCharactersList()
{
    if (!m_charactersWindowController)
        return;
    auto* characters
        = qobject_cast<CharactersViewController*>(m_charactersWindowController->contentViewController());
    if (!characters)
        return;
    characters->setRepresentedObject(frontDocument());
    characters->extractCharacters();
    characters->reloadData();
}

void AppDelegate::updateCharactersListShortly()
{
    constexpr double charactersListDelay = 0.1;
    delay(charactersListDelay, [] {
        if (AppDelegate* app = shared())
            app->updateCharactersList();
    });
}

WindowController* AppDelegate::charactersWindowController() const
{
    return m_charactersWindowController.data();
}

void AppDelegate::openCharactersPanel()
{
    if (!m_charactersWindowController) {
        std::unique_ptr<WindowController> made
            = SceneRegistry::shared().instantiateController<WindowController>(
                CharactersViewController::storyboardName());
        if (!made)
            return;
        WindowController* controller = made.release();
        controller->setParent(this);
        controller->window()->setTitle(QStringLiteral("Characters"));
        // The window shows its document's characters in that document's theme.
        const QPointer<TarnwickViewController> content
            = qobject_cast<TarnwickViewController*>(controller->contentViewController());
        WindowThemeFollower::attach(controller->window(), [content]() -> std::shared_ptr<Theme> {
            return content && content->document() ? content->theme() : nullptr;
        });
        // The window closes for good; the next command makes a new one.
        connect(controller->window(), &Window::willClose, controller, &QObject::deleteLater);
        m_charactersWindowController = controller;
    }
    updateCharactersList();
    m_charactersWindowController->showWindow();
}

} // namespace tw
