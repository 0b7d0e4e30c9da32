/*
 * Drives a real AppDelegate through launching, opening documents, its auxiliary windows, outgoing
 * links and quitting. The fixture hands it services that the tests own and can inspect: a
 * recorder, a sprint timer, an alert presenter that answers by itself, a document controller and a
 * temporary caches folder. Quitting ends in a counter and not in the end of the process. User
 * defaults, the workspace opener, the sound monitor, the scene registry and the help document
 * hooks are shared by the whole process, so tests that change them have to put them back.
 */
#include "app/AppDelegate.h"
#include "app/ReleaseNotesViewController.h"
#include "app/WindowManager.h"
#include "app/launch/LaunchScreenViewController.h"
#include "app/model/RecentDocuments.h"
#include "common/ColorHex.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "platform/widgets/Workspace.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/ServiceSettings.h"
#include "services/UsageEventRecorder.h"
#include "ui/ActionButton.h"
#include "ui/ContainerView.h"
#include "window/HideableToolbarView.h"
#include "window/TouchBarManager.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tw;

namespace {

// Behaves as a sprint that is running from the start until stop() is called. The flag is public so
// that a test can begin without a sprint by clearing it.
class SprintUnderWay : public IdleSprintTimer {
public:
    bool isRunning() const override { return m_running; }
    void stop() override { m_running = false; }
    bool m_running = true;
};

// Owns the services and the delegate that uses them. The delegate holds pointers to members of
// this fixture, so it has to be gone before they are.
class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest()
    {
        // Toolbar animations take no time, so checks need not wait for them.
        HideableToolbarView::setAnimationDurationScale(0);
        m_services.defaults = &UserDefaults::standard();
        m_services.recorder = &m_recorder;
        m_services.sprintTimer = &m_sprint;
        m_services.alerts = &m_alerts;
        m_services.documents = &m_documents;
        m_services.cachesFolder = m_folder.filePath(QStringLiteral("caches"));
        m_delegate = std::make_unique<AppDelegate>(m_services);
        m_delegate->installDocumentWindows();
        // Counts the quits so that a test can go on after terminate() and see whether it went
        // through.
        m_delegate->setQuitHandler([this] { ++m_quits; });
        // Each alert is recorded and answered with whatever m_answer holds at that moment, so a
        // test sets the answer before the action that asks. Without a value no button is chosen.
        m_alerts.setAnswerer([this](const Alert& alert) -> std::optional<int> {
            m_alertsSeen.append(alert);
            return m_answer;
        });
    }

    ~AppDelegateTest() override
    {
        // Documents are closed while the delegate still exists, and the delegate is destroyed
        // while the services it points to still exist.
        for (DocumentBase* document : m_documents.documents())
            document->close();
        m_delegate.reset();
        // Objects released with deleteLater wait for an event loop, and none runs after the test
        // body. Sending their events here destroys them before the fixture's members go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString writeFile(const QString& name, const QByteArray& text = "INT. HOUSE - DAY\n\nHello.\n")
    {
        const QString path = m_folder.filePath(name);
        TestSupport::writeFile(path, text);
        return path;
    }

    LaunchScreenViewController* launchScreen() const
    {
        // Gives null both when no launch window exists and when its content is of another type, so
        // one assertion covers both.
        WindowController* controller = m_delegate->launchScreenWindowController();
        return controller ? qobject_cast<LaunchScreenViewController*>(controller->contentViewController())
                          : nullptr;
    }

    QTemporaryDir m_folder;
    InMemoryUsageEventRecorder m_recorder;
    SprintUnderWay m_sprint;
    AlertPresenter m_alerts;
    DocumentController m_documents;
    // Kept after the delegate is made, so that a test can read the caches folder or build a second
    // delegate from a changed copy.
    AppDelegate::Services m_services;
    std::unique_ptr<AppDelegate> m_delegate;
    // The button code for the next alerts: firstButtonReturn is the first title, plus one the
    // second, and so on.
    std::optional<int> m_answer;
    QList<Alert> m_alertsSeen;
    int m_quits = 0;
};

TEST_F(AppDelegateTest, QuittingDuringASprintAsksFirst)
{
    // "Cancel": the application and the sprint go on.
    m_answer = Alert::firstButtonReturn + 1;
    m_delegate->terminate();
    // The alert may be answered after terminate() has returned, so the test waits until the
    // delegate has made up its mind before it looks at the results.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !m_delegate->isTerminationPending(); }));
    ASSERT_EQ(m_alertsSeen.size(), 1);
    EXPECT_EQ(m_alertsSeen[0].messageText, u"Dodarizoriz in progress");
    EXPECT_EQ(m_alertsSeen[0].informativeText, u"Quitting now will stop the sprint.");
    EXPECT_EQ(
        m_alertsSeen[0].buttonTitles, QStringList({ QStringLiteral("Quit Now"), QStringLiteral("Cancel") }));
    EXPECT_EQ(m_alertsSeen[0].style, Alert::Style::Critical);
    EXPECT_EQ(m_quits, 0);
    EXPECT_TRUE(m_sprint.isRunning());

    // "Quit Now".
    m_answer = Alert::firstButtonReturn;
    m_delegate->terminate();
    ASSERT_TRUE(TestSupport::waitFor([&] { return m_quits == 1; }));
    // The cancelled attempt left nothing behind that would skip the question: one alert for each
    // attempt makes two.
    EXPECT_EQ(m_alertsSeen.size(), 2);
}

TEST_F(AppDelegateTest, QuittingWithoutASprintAsksNothing)
{
    // With no sprint there is nothing to ask, so terminate() reaches the quit handler before it
    // returns and the checks below need no waiting.
    m_sprint.m_running = false;
    const QString previews = m_services.cachesFolder + QStringLiteral("/Tarnwick-2/previews");
    ASSERT_TRUE(QDir().mkpath(previews));
    m_delegate->terminate();
    EXPECT_EQ(m_quits, 1);
    EXPECT_TRUE(m_alertsSeen.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(previews)) << "cleared again at exit";
}

TEST_F(AppDelegateTest, QuittingAutosavesDocumentsWithUnsavedChanges)
{
    m_sprint.m_running = false;
    const QString path = writeFile(QStringLiteral("Draft.fountain"), "Old text.\n");
    const QList<DocumentBase*> opened = m_delegate->openFiles({ path });
    ASSERT_EQ(opened.size(), 1);
    auto* document = qobject_cast<Document*>(opened.first());
    ASSERT_TRUE(document);
    // The storage is changed directly, so the change count is raised by hand to mark the document
    // as having unsaved changes.
    document->textStorage()->setString(QStringLiteral("New text.\n"));
    document->updateChangeCount(DocumentBase::ChangeType::Done);
    m_delegate->terminate();
    EXPECT_EQ(m_quits, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading the file back proves that the text was on disk by the time the quit handler had run.
    // Only the beginning is compared, which leaves room for anything saved after the text.
    EXPECT_TRUE(file.readAll().startsWith("New text."));
}

TEST_F(AppDelegateTest, LaunchRecordsBothEventsAndClearsStalePreviews)
{
    const QString previews = m_services.cachesFolder + QStringLiteral("/Tarnwick-2/previews");
    // The inner folder makes the previews folder non-empty, so the clearing has to work
    // recursively.
    ASSERT_TRUE(QDir().mkpath(previews + QStringLiteral("/old")));
    m_delegate->didFinishLaunching();
    EXPECT_FALSE(QFileInfo::exists(previews));
    // The order matters too: the install event comes first and is marked to be recorded only once,
    // then the launch event.
    ASSERT_EQ(m_recorder.events().size(), 2);
    EXPECT_EQ(m_recorder.events()[0].name, u"App Install");
    EXPECT_TRUE(m_recorder.events()[0].onlyOnce);
    EXPECT_EQ(m_recorder.events()[1].name, u"App Launch");
}

TEST_F(AppDelegateTest, LaunchWindowShowsOnlyWhileNoDocumentIsOpen)
{
    // The result is false whether or not a document is open. What differs is the side effect: this
    // call shows the launch window, while the one at the end of the test leaves it closed.
    EXPECT_FALSE(m_delegate->applicationShouldOpenUntitledFile());
    ASSERT_TRUE(launchScreen());
    Window* window = m_delegate->launchScreenWindowController()->windowIfLoaded();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);

    // A document opens: its window closes the launch window a second later, and asking again
    // opens nothing.
    const QList<DocumentBase*> opened
        = m_delegate->openFiles({ writeFile(QStringLiteral("Pilot.fountain")) });
    ASSERT_EQ(opened.size(), 1);
    // The limit of 3000 ms leaves ample room for the one-second delay on a slow machine.
    EXPECT_TRUE(TestSupport::waitFor([&] { return !m_delegate->launchScreenWindowController(); }, 3000));
    EXPECT_FALSE(m_delegate->applicationShouldOpenUntitledFile());
    EXPECT_FALSE(m_delegate->launchScreenWindowController());
}

TEST_F(AppDelegateTest, ALaunchWindowAskedForJustAfterADocumentOpensStays)
{
    m_delegate->openLaunchScreen();
    // A QPointer turns null when its object is destroyed, which is how the test later sees that
    // the first controller has been replaced.
    const QPointer<WindowController> first = m_delegate->launchScreenWindowController();
    ASSERT_TRUE(first);
    ASSERT_EQ(m_delegate->openFiles({ writeFile(QStringLiteral("Pilot.fountain")) }).size(), 1);
    // Window > Launch Screen within the second the document's window waits to replace the first.
    m_delegate->openLaunchScreen();
    const QPointer<WindowController> asked = m_delegate->launchScreenWindowController();
    ASSERT_TRUE(asked);
    // Asking again destroyed the first controller at once, so the replacement that is still
    // pending must not fall on its successor.
    EXPECT_FALSE(first);
    // Past the replacing time the asked-for window is still there.
    bool waited = false;
    // The 1500 ms outlast the one-second delay that began when the document opened. Checking
    // sooner would pass even if the new window were about to be closed.
    QTimer::singleShot(1500, [&] { waited = true; });
    ASSERT_TRUE(TestSupport::waitFor([&] { return waited; }, 5000));
    EXPECT_EQ(m_delegate->launchScreenWindowController(), asked.data());
    ASSERT_TRUE(asked && asked->windowIfLoaded());
    EXPECT_TRUE(asked->windowIfLoaded()->isVisible());
}

TEST_F(AppDelegateTest, LaunchWindowListsExistingRecentDocumentsAndOpenClosesIt)
{
    RecentDocuments recent(UserDefaults::standard());
    // The list lives in the shared user defaults, so entries left by earlier tests would change
    // the row count.
    recent.clear();
    const QString pilot = writeFile(QStringLiteral("Pilot.fountain"));
    // This file is never written. Its path is noted but must not be listed, which leaves one
    // document row and the spacer.
    recent.noteDocumentPath(m_folder.filePath(QStringLiteral("Deleted.fountain")));
    recent.noteDocumentPath(pilot);
    m_delegate->openLaunchScreen();
    LaunchScreenViewController* content = launchScreen();
    ASSERT_TRUE(content);
    QListView* table = content->tableView();
    ASSERT_EQ(table->model()->rowCount(), 2) << "the pilot and the spacer";
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), u"Pilot");
    EXPECT_FALSE(content->openItemButton()->isEnabled());
    // The Touch Bar's accent sits on New and its Open is off until a document is selected.
    ASSERT_TRUE(content->touchBar());
    EXPECT_EQ(content->touchBar()->item(TouchBarManager::launchNewDocumentItem())->bezelColor,
        TouchBarManager::accentColor());
    EXPECT_FALSE(content->touchBar()->item(TouchBarManager::launchOpenItem())->enabled);

    // The spacer cannot be selected and leaves New emphasised.
    content->selectRow(1);
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    EXPECT_TRUE(content->newFileButton()->isFilled());

    // Selecting a document moves the emphasis from New to Open, in the window's buttons and in the
    // Touch Bar alike. An invalid bezel colour means that the item has no accent.
    content->selectRow(0);
    EXPECT_TRUE(content->openItemButton()->isEnabled());
    EXPECT_TRUE(content->openItemButton()->isFilled());
    EXPECT_FALSE(content->newFileButton()->isFilled());
    TouchBarItem* openItem = content->touchBar()->item(TouchBarManager::launchOpenItem());
    EXPECT_TRUE(openItem->enabled);
    EXPECT_EQ(openItem->bezelColor, TouchBarManager::accentColor());
    EXPECT_FALSE(content->touchBar()->item(TouchBarManager::launchNewDocumentItem())->bezelColor.isValid());

    // Closing may hide the window or destroy it, so the wait below accepts either. A plain pointer
    // could not be asked safely once the window had gone.
    const QPointer<Window> window = m_delegate->launchScreenWindowController()->windowIfLoaded();
    content->openDocumentInList();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !window || !window->isVisible(); }));
    ASSERT_EQ(m_documents.documents().size(), 1);
    // Only the file name is compared, so another spelling of the temporary folder's path makes no
    // difference.
    EXPECT_EQ(QFileInfo(m_documents.documents().first()->filePath()).fileName(), u"Pilot.fountain");
}

// The launch window has no menu bar of its own; the keys its New and Browse buttons name work
// there: Ctrl+N makes a document, Ctrl+O asks for files in a real open dialog.
TEST_F(AppDelegateTest, LaunchWindowKeysMakeAndOpenDocuments)
{
    const QString pilot = writeFile(QStringLiteral("Pilot.fountain"));
    // A new document has no file yet, so the Ctrl+N case expects an empty path, and the Ctrl+O
    // case expects the file chosen in the dialog.
    const struct {
        const char* name;
        Qt::Key key;
        bool answersDialog;
        QString openedFile;
    } cases[] = {
        { "Ctrl+N", Qt::Key_N, false, QString() },
        { "Ctrl+O", Qt::Key_O, true, pilot },
    };
    for (const auto& c : cases) {
        // Documents of the previous case are closed first; otherwise the wait for exactly one
        // document would be met or missed because of them.
        for (DocumentBase* document : m_documents.documents())
            document->close();
        m_delegate->openLaunchScreen();
        WindowController* controller = m_delegate->launchScreenWindowController();
        ASSERT_TRUE(controller) << c.name;
        const QPointer<Window> window = controller->windowIfLoaded();
        ASSERT_TRUE(TestSupport::waitFor([&] { return window && window->isVisible(); })) << c.name;
        // Window shortcuts work only in the active window, so the key is sent once activation has
        // really happened.
        window->activateWindow();
        ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == window; })) << c.name;
        QTest::keyClick(window, c.key, Qt::ControlModifier);
        if (c.answersDialog) {
            QFileDialog* dialog = nullptr;
            // The dialog appears after the key press and is found as a child of the launch window.
            // The window is checked each time round because it could close meanwhile.
            ASSERT_TRUE(TestSupport::waitFor([&] {
                dialog = window ? window->findChild<QFileDialog*>() : nullptr;
                return dialog && dialog->isVisible();
            })) << c.name;
            dialog->selectFile(c.openedFile);
            // QFileDialog makes accept() protected while QDialog has it public. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        }
        ASSERT_TRUE(TestSupport::waitFor([&] { return m_documents.documents().size() == 1; })) << c.name;
        EXPECT_EQ(m_documents.documents().first()->filePath(), c.openedFile) << c.name;
    }
}

TEST_F(AppDelegateTest, DarkLaunchScreenColoursApplyAtEachAppearance)
{
    UserDefaults::standard().set(Global::UserDefaults::darkLaunchScreen(), true);
    m_delegate->openLaunchScreen();
    ASSERT_TRUE(launchScreen());
    EXPECT_EQ(launchScreen()->mainView()->backgroundColor(), colorFromHex(QStringLiteral("1f1f1f"), 1));
    EXPECT_EQ(launchScreen()->bottomBar()->backgroundColor(), QColor(Qt::black));

    // The launch screen is opened again after the change, since the checks rely on opening it to
    // apply the colours of the current setting.
    UserDefaults::standard().set(Global::UserDefaults::darkLaunchScreen(), false);
    m_delegate->openLaunchScreen();
    EXPECT_EQ(launchScreen()->mainView()->backgroundColor(), colorFromHex(QStringLiteral("f1f1f1"), 1));
    EXPECT_EQ(launchScreen()->bottomBar()->backgroundColor(), QColor(Qt::white));
    // Removes the setting altogether so that later tests see the default and not an explicit
    // false.
    UserDefaults::standard().removeObject(Global::UserDefaults::darkLaunchScreen());
}

// The first launch window writes the installation date and reads both help documents once,
// into documents that are added to the controller and removed again without a window; later
// launch windows read nothing. A missing help document ends the preloading before anything is
// read, with the date already written.
TEST_F(AppDelegateTest, TheFirstLaunchWindowWritesTheDateAndPreloadsTheHelpDocumentsOnce)
{
    namespace Keys = Global::UserDefaults;
    // These three lists are filled by the hooks and connections below, which hold references to
    // them.
    QStringList read;
    QStringList texts;
    QStringList events;
    // Wraps the real reader: it notes the file name, then reads and passes on the document, so the
    // preloading itself runs unchanged.
    LaunchScreenViewController::setHelpDocumentReader([&](const QString& path) {
        read.append(QFileInfo(path).fileName());
        std::unique_ptr<DocumentBase> document = LaunchScreenViewController::readHelpDocument(path);
        // The cast gives null for a failed read or another kind of document, and then nothing is
        // added. The later check for two texts therefore also proves that both reads worked.
        if (auto* shipped = qobject_cast<Document*>(document.get()))
            texts.append(shipped->textStorage()->string());
        return document;
    });
    QObject::connect(&m_documents, &DocumentController::documentAdded, &m_documents,
        [&](DocumentBase*) { events.append(u"added"_qs); });
    QObject::connect(&m_documents, &DocumentController::documentRemoved, &m_documents,
        [&](DocumentBase*) { events.append(u"removed"_qs); });
    auto shownWindows = [] {
        int count = 0;
        // Each visible top-level widget that is a Window adds one; dialogs and other widgets add
        // nothing.
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<Window*>(widget) && widget->isVisible();
        return count;
    };

    // The stored date is what tells a first launch window from a later one, so removing it makes
    // the next one count as the first.
    UserDefaults::standard().removeObject(Keys::installationDate());
    m_delegate->openLaunchScreen();
    const QVariant first = UserDefaults::standard().objectForKey(Keys::installationDate());
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(read,
        QStringList(
            { u"Tarnwick 2 for Screenwriters.tarnwick"_qs, u"Getting Started with Tarnwick 2.tarnwick"_qs }));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).contains(u"INT. WRITING ROOM"));
    EXPECT_TRUE(texts.at(1).startsWith(u"# Getting Started with Tarnwick 2"));
    // Both documents are added before either is removed, so for a moment the controller holds the
    // two together.
    EXPECT_EQ(events, QStringList({ u"added"_qs, u"added"_qs, u"removed"_qs, u"removed"_qs }));
    EXPECT_TRUE(m_documents.documents().isEmpty());
    EXPECT_EQ(shownWindows(), 1); // the launch window alone

    // The date is set now, so this opening must neither rewrite it nor read anything.
    read.clear();
    m_delegate->openLaunchScreen();
    EXPECT_EQ(UserDefaults::standard().objectForKey(Keys::installationDate()), first);
    EXPECT_TRUE(read.isEmpty());

    // Only one of the two documents where the help documents are looked for.
    QTemporaryDir help;
    // Only the first of the two files is copied. Finding it alone is not enough: the reader must
    // not be called even for the file that exists.
    ASSERT_TRUE(QFile::copy(u":/help/Tarnwick 2 for Screenwriters.tarnwick"_qs,
        help.filePath(u"Tarnwick 2 for Screenwriters.tarnwick"_qs)));
    LaunchScreenViewController::setHelpDocumentFolder(help.path());
    // The date has to go again, or the preloading would be skipped for that reason and the missing
    // file would prove nothing.
    UserDefaults::standard().removeObject(Keys::installationDate());
    m_delegate->closeLaunchScreen();
    m_delegate->openLaunchScreen();
    EXPECT_TRUE(UserDefaults::standard().objectForKey(Keys::installationDate()).isValid());
    EXPECT_TRUE(read.isEmpty());

    // Both hooks are static and the reader refers to local lists, so they are cleared before the
    // test returns.
    LaunchScreenViewController::setHelpDocumentFolder({});
    LaunchScreenViewController::setHelpDocumentReader({});
}

TEST_F(AppDelegateTest, WindowManagerKeepsOnlyItsLastWindow)
{
    // Gives the storyboard a bare window controller, so the test covers the manager's bookkeeping
    // and not the content of the feedback form.
    SceneRegistry::shared().registerScene(QStringLiteral("FeedbackWindow"), QString(),
        [] { return std::unique_ptr<QObject>(new WindowController); });
    WindowManager& manager = m_delegate->feedbackWindowManager();
    manager.open();
    const QPointer<WindowController> first = manager.windowController();
    // Opening again makes a new window and moves the manager on to it; the earlier window stays
    // open but is no longer tracked.
    manager.open();
    const QPointer<WindowController> second = manager.windowController();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->windowIfLoaded()->title(), u"Feedback");

    // Closing the untracked window must not disturb the manager. Only when the tracked one closes
    // does it forget the controller and stop observing.
    first->windowIfLoaded()->closeWithoutAsking();
    EXPECT_EQ(manager.windowController(), second);
    EXPECT_TRUE(manager.isObservingWindow());
    second->windowIfLoaded()->closeWithoutAsking();
    EXPECT_EQ(manager.windowController(), nullptr);
    EXPECT_FALSE(manager.isObservingWindow());
    // The controllers are destroyed some time after their windows close, hence the wait.
    EXPECT_TRUE(TestSupport::waitFor([&] { return !first && !second; }));

    // A storyboard without a window controller opens nothing.
    SceneRegistry::shared().removeScene(QStringLiteral("FeedbackWindow"), QString());
    manager.open();
    EXPECT_EQ(manager.windowController(), nullptr);
}

TEST_F(AppDelegateTest, TheMakersFormsAndPagesAreOfferedOnlyWithTheirHosts)
{
    UserDefaults& defaults = UserDefaults::standard();
    // The forms need both hosts, while the pages need only the web host. An unencrypted web host
    // counts as none, so the last row offers nothing although both values are set.
    const struct {
        const char* probe;
        const char* web;
        bool forms;
        bool pages;
    } cases[] = {
        { "", "", false, false }, { "https://probe.example", "", false, false },
        { "", "https://site.example", false, true },
        { "https://probe.example", "https://site.example", true, true },
        { "https://probe.example", "http://site.example", false, false }, // plain http to the world
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.probe) + " " + c.web);
        defaults.set(ServiceSettings::reachabilityProbeHostKey(), QString::fromUtf8(c.probe));
        defaults.set(ServiceSettings::webServiceHostKey(), QString::fromUtf8(c.web));
        EXPECT_EQ(m_delegate->canOpenFeedback(), c.forms);
        EXPECT_EQ(m_delegate->canOpenSupport(), c.forms);
        EXPECT_EQ(m_delegate->canOpenSampleDocuments(), c.pages);
        EXPECT_EQ(m_delegate->canOpenPrivacyPolicy(), c.pages);
    }
    QList<QUrl> opened;
    // Catches links before they reach a browser. Returning true reports them as opened.
    Workspace::shared().setOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    defaults.set(ServiceSettings::webServiceHostKey(), QStringLiteral("https://site.example"));
    m_delegate->openSampleDocumentsLink();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), u"https://site.example/tarnwick-2/document-library.php");
    // The opener refers to a local list, so it is removed before that list goes out of scope. The
    // two hosts are removed because the defaults are shared.
    Workspace::shared().setOpener({});
    defaults.removeObject(ServiceSettings::reachabilityProbeHostKey());
    defaults.removeObject(ServiceSettings::webServiceHostKey());
}

TEST_F(AppDelegateTest, LicensesAreWrittenToTheCachesAndHandedToTheBrowser)
{
    QList<QUrl> opened;
    QStringList sounds;
    // Collects the names of the sounds played; the list has to stay empty until the failing case
    // below.
    SoundPlayer::shared().setMonitor([&](const QString& name) { sounds.append(name); });
    Workspace::shared().setOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    m_delegate->openLicenses();
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(opened.first().isLocalFile());
    // The page has to lie in the caches folder given by the services, and it is read back to show
    // that a real page was written.
    EXPECT_TRUE(opened.first().toLocalFile().startsWith(m_services.cachesFolder));
    QFile page(opened.first().toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<h1>Licenses</h1>"));
    EXPECT_TRUE(sounds.isEmpty());

    // Where the page cannot be written, the command beeps and opens nothing.
    QFile blocker(m_services.cachesFolder + QStringLiteral("-blocked"));
    // Opening for writing creates the file. With a regular file at that path, no folder of the
    // same name can be made and the page has nowhere to go.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppDelegate::Services blocked = m_services;
    blocked.cachesFolder = blocker.fileName();
    // The old delegate goes before the new one is made, so two never work on the same services at
    // once.
    m_delegate.reset();
    m_delegate = std::make_unique<AppDelegate>(blocked);
    m_delegate->openLicenses();
    // The count is still that of the first, successful call.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(sounds, QStringList { QStringLiteral("beep") });
    Workspace::shared().setOpener({});
    SoundPlayer::shared().setMonitor({});
}

TEST_F(AppDelegateTest, ReleaseNotesOpenAtTheTopOfTheirFirstPage)
{
    WindowManager& manager = m_delegate->releaseNotesWindowManager();
    m_delegate->openReleaseNotes();
    const QPointer<WindowController> controller = manager.windowController();
    ASSERT_TRUE(controller && controller->windowIfLoaded());
    EXPECT_EQ(controller->windowIfLoaded()->title(), u"Release Notes");
    auto* notes = qobject_cast<ReleaseNotesViewController*>(controller->contentViewController());
    ASSERT_TRUE(notes && notes->shownDocument());
    EXPECT_GE(notes->shownDocument()->pageCount(), 1);
    // The view must show the same document object that the controller reports, starting at page
    // index 0.
    EXPECT_EQ(notes->pdfView()->document(), notes->shownDocument());
    EXPECT_EQ(notes->pdfView()->pageNavigator()->currentPage(), 0);
    // On a 1440 by 900 screen the window spans 20 to 820 across and 200 to 800 down, so it fits
    // whole at its size of 800 by 600.
    EXPECT_EQ(ReleaseNotesViewController::placedFrame(QRectF(0, 0, 1440, 900)), QRectF(20, 200, 800, 600));
    controller->windowIfLoaded()->closeWithoutAsking();
    EXPECT_EQ(manager.windowController(), nullptr);
}

} // namespace
