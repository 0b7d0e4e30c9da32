#pragma once

#include "app/model/LaunchRoad.h"
#include "platform/widgets/Alert.h"
#include "services/ServiceClients.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace tw {

class AlertPresenter;
class Document;
class DocumentBase;
class DocumentController;
class SprintTimerAccess;
class UsageEventRecorder;
class UserDefaults;
class WindowController;
class WindowManager;

// The application's own object: the road from start to the first window and from the quit
// command to the end, the application-wide commands that no document owns (new and open, the
// launch window, the auxiliary windows, the privacy page, the licences) and the services other parts reach
// through it (AppDelegate::shared()).
//
// Start: didFinishLaunching() runs LaunchRoad with the delegate's services, then the caller
// opens the files named on the command line with openFiles(), or, when none opened, asks
// applicationShouldOpenUntitledFile(), which shows the launch window whenever no document is
// open (it never makes an untitled document by itself). A document window closes the launch
// window one second after it opened.
//
// Quit: terminate() first asks with the critical alert "Dodarizoriz in progress" ("Quit Now" /
// "Cancel") while a writing sprint runs and goes on only for "Quit Now". Then each document
// with unsaved changes is prepared in turn as its window's close prepares it (a file is
// written, an untitled document asks "Save…", "Don't Save", "Cancel"); a cancel or a failed
// write stops the quit. Alerts are answered from the event loop, never in a nested loop.
// Before quitting, documents with unsaved changes are autosaved and the previews folder is
// cleared again.
//
// Untitled documents autosave to copies in the document controller's autosave folder; the
// copies of those the user did not close by choice (a crash, a kill) are reopened by
// reopenUntitledDocuments() at the next start.
//
// The recorder and the sprint timer are interfaces: the application passes the placeholders
// until their own classes exist. Main thread only; one delegate at a time.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct Services {
        UserDefaults* defaults = nullptr;
        UsageEventRecorder* recorder = nullptr;
        SprintTimerAccess* sprintTimer = nullptr;
        AlertPresenter* alerts = nullptr;
        DocumentController* documents = nullptr;
        // The user's caches folder; empty when unknown (the previews folder is then left alone).
        QString cachesFolder;
    };

    explicit AppDelegate(const Services& services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The delegate alive now, or nullptr.
    static AppDelegate* shared();

    // Registers the application's scenes and document types and makes documents open in
    // document windows (the window-controller factory, the one-second launch-window close).
    void installDocumentWindows();

    void didFinishLaunching();
    // Opens each path in a window of its own; returns the documents that opened. Failures are
    // shown as alerts (or, with `reportToStandardError`, written there).
    QList<DocumentBase*> openFiles(const QStringList& paths, bool reportToStandardError = false);
    // The alert that tells which files could not be opened: one failure names its file and the
    // reason; several make one alert listing them (each "name: reason").
    struct OpenFailure {
        QString path;
        QString reason;
    };
    static Alert openFailureAlert(const QList<OpenFailure>& failures);
    // The start: opens the files named on the command line; when none opened and no untitled
    // document came back (`reopenedDocuments`), the launch window shows. Files that could not be
    // opened are then named in one alert on the window in front.
    void openFilesAtStart(const QStringList& paths, bool reopenedDocuments);
    // Files a later start of the application handed over: each opens in its window, or the
    // window that shows it already comes to the front; failures are shown as alerts. Without
    // files the front document window comes forward, or the launch window when none is open.
    void openReceivedFiles(const QStringList& paths);
    // Reopens the untitled documents whose autosave copies an earlier run left (each in its
    // window, edited); copies that cannot be read are reported and left in place.
    QList<DocumentBase*> reopenUntitledDocuments();
    // How long after the last change a document is autosaved.
    static constexpr int autosaveDelayMilliseconds = 5000;
    // Opens the launch window when no document is open; always answers false.
    bool applicationShouldOpenUntitledFile();

    // Quitting (see above). Emits terminated() just before the application quits.
    void terminate();
    // The end of the session (logout, shutdown, a terminating signal): quits at once, asking
    // nothing. A running sprint stops unrecorded; every document's unsaved changes are kept as
    // DocumentSaving::keepWithoutQuestions keeps them, folder panes included. Repeats while the
    // quit runs do nothing.
    void terminateWithoutQuestions();
    // Makes SIGTERM, SIGHUP and SIGINT and the desktop's logout request (commitDataRequest) run
    // terminateWithoutQuestions().
    void endSessionOnSignals();
    // The unsaved changes of every open document and of every document a folder pane shows,
    // kept without questions; the failures, one line per document ("name: reason").
    QStringList keepAllDocumentsWithoutQuestions();
    LaunchRoad::TerminateReply applicationShouldTerminate();
    void applicationWillTerminate();
    bool isTerminationPending() const { return m_terminationAlert != 0 || m_reviewingDocuments; }

    // Commands.
    void openLaunchScreen();
    void closeLaunchScreen();
    // A window that opened while the launch window showed takes its place a second later; a
    // launch window asked for since then stays.
    void closeLaunchScreenInPlaceOf(const QPointer<WindowController>& shownWhenOpened);
    WindowController* launchScreenWindowController() const;
    void showGettingStarted();
    // The feedback and support forms come from the maker's web site: they are offered only
    // when the probe and web service hosts are configured (else they could only ever show
    // their loading page).
    bool canOpenFeedback() const;
    bool canOpenSupport() const;
    void openFeedback();
    void openSupport();
    void openReport();
    // The release notes (a PDF among the resources) in a window of their own; a new window each
    // time.
    void openReleaseNotes();
    // The whole sprint history as a table in a window of its own; a new window each time.
    void openSprintHistory();
    // The licences of the libraries the application uses, written from the resources into the
    // caches folder and handed to the desktop's browser; when that cannot be done an alert
    // says why.
    void openLicenses();
    // The message of the alert that tells the licences could not be shown (the reason follows).
    static QString licensesFailedMessage();
    // The maker's document library page; available only when the web service host is
    // configured.
    bool canOpenSampleDocuments() const;
    void openSampleDocumentsLink();
    // The preferences window (one at a time: a second call brings it to the front) and the
    // debug preferences.
    void openPreferences();
    void openDebugPreferences();
    WindowController* gettingStartedWindowController() const;
    WindowController* preferencesWindowController() const;
    // The maker's privacy page; available only when the web service host is configured.
    bool canOpenPrivacyPolicy() const;
    void openPrivacyPolicy();
    void newDocument();
    void newFountainDocument();
    // Shows a file chooser (window-modal on `parent`, or on its own) and opens what is chosen:
    // files in their windows, a folder in a folder window.
    void openDocumentWithChooser(QWidget* parent = nullptr);
    // Refreshes the characters window, when it is open, for the front document: the document
    // of the active document window, else the one last found in front, else none.
    void updateCharactersList();
    // Runs updateCharactersList a moment (0.1 s) later on the application then running, once the
    // window that is in front has settled.
    static void updateCharactersListShortly();
    // The characters window (storyboard "Characters"): made on first use and kept while open,
    // refreshed for the front document and brought to the front.
    void openCharactersPanel();
    WindowController* charactersWindowController() const;

    WindowManager& releaseNotesWindowManager() const { return *m_releaseNotes; }
    WindowManager& reportWindowManager() const { return *m_report; }
    WindowManager& feedbackWindowManager() const { return *m_feedback; }
    WindowManager& supportWindowManager() const { return *m_support; }
    WindowManager& sprintHistoryWindowManager() const { return *m_sprintHistory; }

    const CrashReporter& crashReporter() const { return m_crashReporter; }
    const AnalyticsClient& analytics() const { return m_analytics; }
    UsageEventRecorder* recorder() const { return m_services.recorder; }
    SprintTimerAccess* sprintTimer() const { return m_services.sprintTimer; }
    UserDefaults& defaults() const { return *m_services.defaults; }
    DocumentController& documents() const { return *m_services.documents; }
    // The caches folder the previews folder lies in; empty when unknown.
    QString cachesFolder() const { return m_services.cachesFolder; }

    // Called with `quit` false instead of quitting the application (tests).
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

Q_SIGNALS:
    void terminated();

private:
    static void connectOutsideChanges(DocumentBase& document, WindowController& windowController);
    LaunchRoad::Services launchServices() const;
    void finishTermination(bool quit);
    void reviewEditedDocuments(QList<QPointer<DocumentBase>> remaining);
    void quitNow();
    void reportOpenFailure(const QString& message, bool toStandardError);
    void reportOpenFailures(const QList<OpenFailure>& failures, bool toStandardError);
    QList<DocumentBase*> openFiles(const QStringList& paths, QList<OpenFailure>& failures);
    QList<DocumentBase*> documentsToKeep() const;
    Document* frontDocument();

    Services m_services;
    CrashReporter m_crashReporter;
    AnalyticsClient m_analytics;
    QPointer<WindowController> m_launchScreen;
    QPointer<WindowController> m_gettingStarted;
    QPointer<WindowController> m_preferences;
    QPointer<WindowController> m_debugPreferences;
    QPointer<WindowController> m_charactersWindowController;
    QPointer<Document> m_frontDocument;
    std::unique_ptr<WindowManager> m_releaseNotes;
    std::unique_ptr<WindowManager> m_report;
    std::unique_ptr<WindowManager> m_feedback;
    std::unique_ptr<WindowManager> m_support;
    std::unique_ptr<WindowManager> m_sprintHistory;
    quint64 m_terminationAlert = 0;
    bool m_reviewingDocuments = false;
    bool m_endingSession = false;
    std::function<void()> m_quit;
};

} // namespace tw
