#include "CharactersWindowSteps.h"
#include "ChildSession.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/DocumentExportCommands.h"
#include "app/FolderWindowController.h"
#include "app/MainMenuController.h"
#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "panels/CharacterHighlightView.h"
#include "panels/CharactersViewController.h"
#include "panels/ColorPickerViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/PrintPanel.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "platform/widgets/Workspace.h"
#include "progress/SprintBarController.h"
#include "progress/SprintGoStopButton.h"
#include "progress/SprintViewController.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintTimer.h"
#include "services/UsageEventRecorder.h"
#include "text/InsertionPoint.h"
#include "ui/TWPopover.h"
#include "ui/model/OutlineItem.h"
#include "ui/model/ThemePickerModel.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace tw;
using namespace Qt::StringLiterals;

namespace LongRunRoadTests {

// The session runs on the sanitized application too, where a window, sheet or popover can take
// seconds to come up on a busy two-core machine; the waits for what a step shows are long so
// that only what never comes fails.
template <typename Predicate> bool waitPatiently(Predicate done)
{
    return TestSupport::waitFor(std::move(done), 30000);
}

// How a visited item shows itself, and so how the run puts it away again.
enum class Shows {
    Window, // a window of its own: closed
    Sheet, // a sheet on the document window: ended
    Panel, // a side panel: left as it is
    Switch, // a View item that switches something on or off: chosen a second time
};

struct Visit {
    const char* title;
    Shows shows;
    bool screenplaysOnly = false; // offered for screenplays only
};

// Every window, sheet, panel and switch a document window's menus reach.
const Visit visits[] = {
    { "Navigator", Shows::Panel },
    { "Bin", Shows::Panel },
    { "Statistics", Shows::Panel },
    { "Scratchpad", Shows::Panel },
    { "Characters", Shows::Window },
    { "Gender Analysis", Shows::Window, true },
    { "Writing Report", Shows::Window },
    { "Sprint History", Shows::Window },
    { "Getting Started", Shows::Window },
    { "Fountain Cheat Sheet", Shows::Window },
    { "Markdown Cheat Sheet", Shows::Window },
    { "Release Notes", Shows::Window },
    { "Preferences…", Shows::Window },
    { "Launch Screen", Shows::Window },
    { "Title Page…", Shows::Sheet },
    { "Show Sessions", Shows::Sheet },
    { "Compare…", Shows::Sheet },
    { "Show Line Numbers", Shows::Switch },
    { "Show Page Numbers", Shows::Switch },
    { "Show Invisibles", Shows::Switch },
    { "Typewriter Mode", Shows::Switch },
    { "Toggle Sidebar", Shows::Switch },
};

const char* const themes[] = { "Classic", "Graphite", "Midnight", "Parchment" };

// The exports of the File menu, each answered with a file in the exports folder.
const char* const exports[] = { "PDF…", "Final Draft (.fdx)…", "Rich Text (.rtf)…", "Word (.docx)…", "HTML…",
    "TextBundle…", "Fountain (.fountain)…", "Markdown (.md)…", "Text (.txt)…" };

QList<QWidget*> shownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && (qobject_cast<Window*>(widget) || qobject_cast<QDialog*>(widget)))
            shown.append(widget);
    }
    return shown;
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Chooses the item, waits until what it shows is there, then puts it away as a user would.
void visit(const ShownDocument& shown, const Visit& item)
{
    SCOPED_TRACE(item.title);
    if (item.screenplaysOnly && shown.document->mode() != DocumentMode::fountain)
        return;
    const QList<QWidget*> before = shownWindows();
    const bool checked = shown.menuItem(QString::fromUtf8(item.title))
        && shown.menuItem(QString::fromUtf8(item.title))->isChecked();
    ASSERT_TRUE(shown.choose(QString::fromUtf8(item.title)));
    settle();
    switch (item.shows) {
    case Shows::Window: {
        QWidget* opened = nullptr;
        ASSERT_TRUE(waitPatiently([&] {
            for (QWidget* window : shownWindows())
                opened = before.contains(window) ? opened : window;
            return opened != nullptr;
        })) << "no window";
        if (auto* window = qobject_cast<Window*>(opened))
            window->performClose();
        else
            opened->close();
        EXPECT_TRUE(waitPatiently([&] { return !shownWindows().contains(opened); })) << "stayed";
        break;
    }
    case Shows::Sheet:
        ASSERT_TRUE(waitPatiently([&] { return shown.window->attachedSheet() != nullptr; })) << "no sheet";
        shown.window->endSheet(shown.window->attachedSheet());
        EXPECT_TRUE(waitPatiently([&] { return shown.window->attachedSheet() == nullptr; }));
        break;
    case Shows::Panel:
        EXPECT_FALSE(shown.split->isSidebarCollapsed());
        break;
    case Shows::Switch:
        if (shown.menuItem(QString::fromUtf8(item.title))->isCheckable()) {
            EXPECT_NE(shown.menuItem(QString::fromUtf8(item.title))->isChecked(), checked);
        }
        ASSERT_TRUE(shown.choose(QString::fromUtf8(item.title)));
        break;
    }
    settle();
}

// The preview tab, once its PDF shows, and back to the editor.
void visitPreview(const ShownDocument& shown)
{
    MainContainerViewController* main = shown.split->mainContainer();
    main->switchToPreview();
    EXPECT_TRUE(TestSupport::waitFor(
        [&] { return shown.document->pdf() && !shown.document->isBuildPending(); }, 60000));
    settle();
    main->switchToEditor();
    EXPECT_TRUE(waitPatiently([&] { return shown.view && shown.view->isVisible(); }));
}

void visitPopovers(const ShownDocument& shown)
{
    MainContainerViewController* main = shown.split->mainContainer();
    for (const auto& [name, open] : { std::pair { "theme", &MainContainerViewController::openThemePopover },
             std::pair { "stylesheet", &MainContainerViewController::openTemplatePopover },
             std::pair { "sprint", &MainContainerViewController::openSprintPopover } }) {
        SCOPED_TRACE(name);
        (main->*open)();
        ASSERT_TRUE(waitPatiently([&] { return main->openPopover() && main->openPopover()->isShown(); }));
        main->openPopover()->performClose();
        EXPECT_TRUE(waitPatiently([&] { return !main->openPopover(); }));
        settle();
    }
}

// Picks a highlight colour for the first character in the Characters window, which edits the
// document, and closes the window.
void highlightFirstCharacter(AppDelegate& delegate, const ShownDocument& shown)
{
    CharactersViewController* list = CharactersWindowSteps::open(delegate, shown);
    ASSERT_TRUE(list);
    EXPECT_TRUE(
        CharactersWindowSteps::highlightFirstCharacter(*list, shown, CharactersWindowSteps::Circle::last));
    delegate.charactersWindowController()->windowIfLoaded()->performClose();
    settle();
}

// A sprint of one minute started from the sprint popover, typed through and run to its end on
// the sprint clock; it reaches the sprint history.
void runSprint(const ShownDocument& shown, ManualTimerScheduler& sprintClock)
{
    const qsizetype recorded = SprintHistoryManager::sharedManager().sprints().size();
    MainContainerViewController* main = shown.split->mainContainer();
    main->openSprintPopover();
    ASSERT_TRUE(waitPatiently([&] { return main->sprintPopover() && main->sprintPopover()->isShown(); }));
    auto* sprint = qobject_cast<SprintViewController*>(main->sprintPopover()->contentViewController());
    ASSERT_TRUE(sprint);
    sprint->durationField()->selectAll();
    QTest::keyClicks(sprint->durationField(), u"1"_s);
    // A click as the user makes it: the pointer enters the button, presses and releases.
    QWidget* start = sprint->startStopButton();
    const QPointF centre = QRectF(start->rect()).center();
    QEnterEvent enter(centre, centre, start->mapToGlobal(centre));
    QApplication::sendEvent(start, &enter);
    QTest::mouseClick(start, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(waitPatiently([] { return SprintTimer::sharedTimer().isRunning(); })) << "not started";
    settle();
    shown.typeAtEnd(u"\nThe kettle sings through the sprint."_s);
    for (int second = 0; second < 62; ++second) {
        sprintClock.advance(1);
        QApplication::processEvents();
    }
    EXPECT_FALSE(SprintTimer::sharedTimer().isRunning());
    // The history counts the sprint's words in the background before it lists the sprint.
    EXPECT_TRUE(waitPatiently(
        [&] { return SprintHistoryManager::sharedManager().sprints().size() == recorded + 1; }));
    settle();
}

void exportAll(const ShownDocument& shown)
{
    DocumentExportCommands* commands = DocumentExportCommands::commandsFor(shown.document);
    ASSERT_TRUE(commands);
    for (const char* title : exports) {
        SCOPED_TRACE(title);
        bool done = false;
        const QMetaObject::Connection finished
            = QObject::connect(commands, &DocumentExportCommands::exportFinished, [&](const QString& path) {
                  const QFileInfo written(path);
                  EXPECT_TRUE(written.isDir() || written.size() > 0) << path.toStdString();
                  done = true;
              });
        const QMetaObject::Connection failed = QObject::connect(
            commands, &DocumentExportCommands::exportFailed, [&](const QString&, const QString& reason) {
                ADD_FAILURE() << reason.toStdString();
                done = true;
            });
        if (shown.choose(QString::fromUtf8(title))) {
            EXPECT_TRUE(TestSupport::waitFor([&] { return done; }, 60000));
        }
        QObject::disconnect(finished);
        QObject::disconnect(failed);
        settle();
    }
}

// A folder window on a project of two scenes, the second shown in its pane and typed into.
void workInAFolder(AppDelegate& delegate, const QString& project)
{
    const QList<DocumentBase*> opened = delegate.openFiles({ project }, true);
    ASSERT_EQ(opened.size(), 1);
    auto* folder = qobject_cast<FolderDocument*>(opened.constFirst());
    ASSERT_TRUE(folder);
    auto* controller = qobject_cast<FolderWindowController*>(folder->windowControllers().value(0));
    ASSERT_TRUE(controller && controller->windowIfLoaded());
    ASSERT_TRUE(waitPatiently([&] { return controller->windowIfLoaded()->isVisible(); }));
    QTreeView* outline = controller->splitViewController()->binderViewController()->outlineView();
    ASSERT_TRUE(waitPatiently([&] { return outline->model()->rowCount() == 2; }));
    QTest::mouseClick(
        outline->viewport(), Qt::LeftButton, {}, outline->visualRect(outline->model()->index(1, 0)).center());
    MainSplitViewController* split = controller->documentPane()->childViewController();
    ASSERT_TRUE(split && split->mainContainer());
    QPlainTextEdit* text = nullptr;
    ASSERT_TRUE(waitPatiently([&] {
        text = split->mainContainer()->view()->findChild<QPlainTextEdit*>();
        return text && text->isVisible() && text->toPlainText().contains(u"INT. STAIRS"_s);
    }));
    controller->windowIfLoaded()->activateWindow();
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, u"Footsteps above."_s);
    settle();
}

// The child's part: one long session as a writer has it, then Ctrl+Q. The event loop must end
// with 0 and the process must end cleanly after it; a quit that never comes ends it with 3.
TEST(LongRunRoadChild, OneLongSessionThenQuit)
{
    if (qgetenv("TW_LONG_RUN").isEmpty())
        GTEST_SKIP() << "runs only as the child of LongRunRoadTest";
    // The shared sprint timer lives to the end of the process; so does its clock.
    static ManualTimerScheduler sprintClock;
    SprintTimer::setSharedTimerScheduler(&sprintClock);
    HideableToolbarView::setAnimationDurationScale(0);
    SprintBarController::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();

    QTemporaryDir folder;
    const QString hall = folder.filePath(u"Hall.fountain"_s);
    TestSupport::writeFileMakingFolders(hall,
        "Title: Hall\n\nINT. HALL - DAY\n\nANNA\nWhere were you?\n\nBEN\nOut.\n\n= The argument starts.\n\n"
        "[[A note.]]\n\nEXT. GARDEN - NIGHT\n\nRain.\n");
    const QString notes = folder.filePath(u"Notes.md"_s);
    TestSupport::writeFileMakingFolders(
        notes, "# Notes\n\nA [link](https://example.org), *words* and **more**.\n\n- one\n- two\n");
    const QString book = folder.filePath(u"Book.fountain"_s);
    TestSupport::writeFileMakingFolders(book, "INT. BOOK - DAY\n\n{{include: Part.fountain}}\n");
    TestSupport::writeFileMakingFolders(folder.filePath(u"Part.fountain"_s), "INT. PART - DAY\n\nA part.\n");
    const QString plain = folder.filePath(u"Plain.fountain"_s);
    TestSupport::writeFileMakingFolders(plain, "INT. PLAIN - DAY\n\nPlain.\n");
    const QString project = folder.filePath(u"Project"_s);
    TestSupport::writeFileMakingFolders(project + u"/Scene 1.fountain"_s, "INT. DOOR - DAY\n\nA door.\n");
    TestSupport::writeFileMakingFolders(project + u"/Scene 2.fountain"_s, "INT. STAIRS - DAY\n\nStairs.\n");

    const QString exported = folder.filePath(u"exports"_s);
    SavePanel::setRunner([&](const SavePanel::Request& request, QWidget*, const SavePanel::Completion& done) {
        done(QDir(exported).filePath(request.nameFieldValue + u'.' + request.allowedExtension));
    });
    QDir().mkpath(exported);
    PrintPanel::setRunner([](QPrinter&, QWidget*, const PrintPanel::Completion& done) { done(false); });
    Workspace::shared().setOpener([](const QUrl&) { return true; });
    // Questions during the run are cancelled; at the quit, unsaved documents are let go.
    bool quitting = false;
    AlertPresenter::shared().setAnswerer([&](const Alert& alert) -> std::optional<int> {
        if (alert.accessoryView)
            return std::nullopt;
        const int answer = alert.responseForButton(quitting ? u"Don't Save"_s : u"Cancel"_s);
        return answer >= 0 ? answer : Alert::firstButtonReturn;
    });

    ManualTimerScheduler autosaveClock;
    DocumentController::shared().setTimerScheduler(&autosaveClock);
    InMemoryUsageEventRecorder recorder;
    AppDelegate delegate(
        applicationServices(folder.filePath(u"caches"_s), &recorder, &SprintTimer::sharedTimer()));
    delegate.installDocumentWindows();
    delegate.didFinishLaunching();

    const ShownDocument shown = ShownDocument::of(delegate.openFiles({ hall }, true).value(0));
    ASSERT_TRUE(shown.view);
    shown.typeAtEnd(u"\nANNA\nIt rains."_s);

    ThemePickerModel picker;
    for (const char* theme : themes) {
        SCOPED_TRACE(theme);
        ASSERT_TRUE(picker.select(
            OutlineItem(OutlineItemType::Theme, QString::fromUtf8(theme), 0), shown.document, shown.window));
        for (const Visit& item : visits)
            visit(shown, item);
        visitPreview(shown);
        visitPopovers(shown);
        shown.typeAtEnd(u"\nBEN\nIt does."_s);
    }
    highlightFirstCharacter(delegate, shown);
    // A Markdown text in a second window, visited the same way while the first stays open.
    const ShownDocument prose = ShownDocument::of(delegate.openFiles({ notes }, true).value(0));
    ASSERT_TRUE(prose.view);
    prose.typeAtEnd(u"\nA line typed in the second window."_s);
    for (const Visit& item : visits)
        visit(prose, item);
    visitPreview(prose);
    runSprint(shown, sprintClock);
    exportAll(shown);
    workInAFolder(delegate, project);

    // Assemble opens an untitled document made of the included files.
    const ShownDocument whole = ShownDocument::of(delegate.openFiles({ book }, true).value(0));
    ASSERT_TRUE(whole.view);
    const qsizetype open = DocumentController::shared().documents().size();
    ASSERT_TRUE(whole.choose(QString::fromUtf8("Assemble Included Files")));
    ASSERT_TRUE(waitPatiently([&] { return DocumentController::shared().documents().size() > open; }));

    // Convert replaces the plain file's window with a converted package.
    const ShownDocument converted = ShownDocument::of(delegate.openFiles({ plain }, true).value(0));
    ASSERT_TRUE(converted.view);
    ASSERT_TRUE(converted.choose(QString::fromUtf8("Convert to .tarnwick...")));
    ASSERT_TRUE(waitPatiently([&] {
        const QList<DocumentBase*> now = DocumentController::shared().documents();
        return std::any_of(now.begin(), now.end(),
            [](DocumentBase* document) { return document->displayName().endsWith(u" (converted)"_s); });
    }));
    settle();

    QTimer::singleShot(0, [&] {
        quitting = true;
        QWidget* receiver
            = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(receiver ? receiver : shown.view.data(), Qt::Key_Q, Qt::ControlModifier);
    });
    // Bounds a quit that never comes; exit() also ends nested event loops.
    QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });
    ASSERT_EQ(QApplication::exec(), 0);
    AlertPresenter::shared().setAnswerer({});
    Workspace::shared().setOpener({});
    PrintPanel::setRunner({});
    SavePanel::setRunner({});
    DocumentController::shared().setTimerScheduler(nullptr);
    std::fputs("quit\n", stdout);
    std::fflush(stdout);
}

// One long session in the real application (every window, sheet, panel and popover of a
// document window in every shipped theme, the preview, a sprint run to its end, every export, a
// folder window, Assemble and Convert), then Ctrl+Q: the process ends with 0, and says so.
TEST(LongRunRoadTest, ALongSessionEndsCleanlyAtQuit)
{
    expectChildSessionEndsWithQuit(u"LongRunRoadChild.*"_s, { { u"TW_LONG_RUN"_s, u"1"_s } }, 900000);
}

} // namespace LongRunRoadTests
