#include "AnsweredApplicationTest.h"
#include "LaunchedApplication.h"

#include "app/AppDelegate.h"
#include "app/FolderWindowController.h"
#include "app/MainMenuController.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/FolderDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "editor/EditorViewController.h"
#include "platform/DocumentController.h"
#include "platform/Mnemonics.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/Window.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace tw;
using namespace Qt::StringLiterals;

namespace FolderRoadTests {

// A folder named on the command line opens in a folder window; a click on a file shows it in
// the pane with the editor, and closing the window lets the folder go.
TEST(FolderRoadTest, AFolderOpensAsABinderAndItsFilesOpenInThePane)
{
    HideableToolbarView::setAnimationDurationScale(0);
    QTemporaryDir root;
    const QString project = root.filePath(u"Project"_s);
    ASSERT_TRUE(QDir().mkpath(project + u"/Act 1"_s));
    for (const auto& [name, text] : { std::pair { u"Scene 10.fountain"_s, "INT. TEN - DAY\n\nTen.\n" },
             std::pair { u"Scene 9.fountain"_s, "INT. NINE - DAY\n\nNine.\n" },
             std::pair { u".hidden.md"_s, "# Hidden\n" } }) {
        ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(project + u'/' + name, text));
    }

    LaunchedApplication application(root.filePath(u"caches"_s));
    const QList<DocumentBase*> opened = application.delegate.openFiles({ project }, true);
    ASSERT_EQ(opened.size(), 1);
    const QPointer<FolderDocument> folder = qobject_cast<FolderDocument*>(opened.constFirst());
    ASSERT_TRUE(folder);
    ASSERT_EQ(folder->windowControllers().size(), 1);
    const QPointer<FolderWindowController> controller
        = qobject_cast<FolderWindowController*>(folder->windowControllers().constFirst());
    ASSERT_TRUE(controller);
    Window* window = controller->windowIfLoaded();
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->isVisible(); }));
    EXPECT_EQ(window->title(), u"Project"_s);

    QTreeView* outline = controller->splitViewController()->binderViewController()->outlineView();
    QAbstractItemModel* model = outline->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    EXPECT_EQ(names, (QStringList { u"Act 1"_s, u"Scene 9.fountain"_s, u"Scene 10.fountain"_s }));

    const QRect rect = outline->visualRect(model->index(1, 0));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, rect.center());
    DocumentContainerViewController* pane = controller->documentPane();
    ASSERT_TRUE(pane->currentDocument());
    MainSplitViewController* split = pane->childViewController();
    ASSERT_TRUE(split && split->mainContainer());
    QPlainTextEdit* text = nullptr;
    ASSERT_TRUE(TestSupport::waitFor([&] {
        text = split->mainContainer()->view()->findChild<QPlainTextEdit*>();
        return text && text->isVisible() && text->toPlainText().contains(u"INT. NINE"_s);
    }));

    // File > Save As… acts on the document the pane shows: a copy under the new name, which the
    // pane then edits; the listed file stays as it was.
    const QString copy = root.filePath(u"Nine again.fountain"_s);
    SavePanel::setRunner([&](const SavePanel::Request& request, QWidget*, SavePanel::Completion done) {
        EXPECT_EQ(request.allowedExtension, u"fountain"_s);
        done(copy);
    });
    controller->menuController()->validateMenuItems();
    QAction* saveAs = controller->menuController()->itemTitled(u"Save As…"_s);
    ASSERT_TRUE(saveAs && saveAs->isEnabled());
    saveAs->trigger();
    SavePanel::setRunner({});
    EXPECT_EQ(pane->currentDocument()->filePath(), copy);
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("INT. NINE - DAY\n\nNine.\n"));
    QFile listed(project + u"/Scene 9.fountain"_s);
    ASSERT_TRUE(listed.open(QIODevice::ReadOnly));
    EXPECT_EQ(listed.readAll(), "INT. NINE - DAY\n\nNine.\n");

    window->performClose();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !folder && !controller; }));
    EXPECT_TRUE(DocumentController::shared().documents().isEmpty());
}

} // namespace FolderRoadTests

namespace FolderQuestionRoadTests {

// A folder window on a project of two files, the first shown and typed into, as the user would.
class FolderQuestionRoadTest : public AnsweredApplicationTest {
protected:
    using Shown = FolderWindow;

    QString project() const { return folder.filePath(u"Project"_s); }
    QString file(const QString& name) const { return project() + u'/' + name; }

    static QByteArray contents(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // With `writeFiles` false, the project as the test left it.
    Shown openProject(bool writeFiles = true)
    {
        EXPECT_TRUE(QDir().mkpath(project()));
        if (writeFiles) {
            write(file(u"a.fountain"_s), "INT. A - DAY\n\nFirst.\n");
            write(file(u"b.fountain"_s), "INT. B - NIGHT\n\nSecond.\n");
        }
        return openFolderWindow(project());
    }

    // Shows a.fountain in the pane and types at its end, as the roads below begin.
    static void typeIntoFirstFile(const Shown& shown)
    {
        ASSERT_TRUE(shown.pane && shown.outline);
        clickFolderRow(shown, u"a.fountain"_s);
        ASSERT_TRUE(shownText(shown).contains(u"First."_s));
        typeAtEnd(shown, u"Typed here."_s);
        ASSERT_TRUE(shown.pane->currentDocument()->isDocumentEdited());
    }

    // The text of the pane's editor, once one is on screen.
    static QString shownText(const Shown& shown)
    {
        TWTextView* view = paneEditor(shown);
        return view && view->engine() ? view->engine()->string() : QString();
    }

    // The text of the pane's editor as it is now, empty while none is on screen: a wait's
    // predicate looks with this one, which waits for nothing.
    static QString paneText(const Shown& shown)
    {
        TWTextView* view = shownPaneEditor(shown);
        return view && view->engine() ? view->engine()->string() : QString();
    }

    // The name of the selected row of the outline (empty when none or several).
    static QString selectedRow(const Shown& shown)
    {
        const QModelIndexList selected = shown.outline->selectionModel()->selectedIndexes();
        return selected.size() == 1 ? selected.constFirst().data().toString() : QString();
    }

    static void typeAtEnd(const Shown& shown, const QString& text)
    {
        TWTextView* view = paneEditor(shown);
        ASSERT_TRUE(view);
        shown.window->activateWindow();
        EXPECT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == shown.window; }));
        view->setFocus();
        QTextCursor cursor = view->textCursor();
        cursor.movePosition(QTextCursor::End);
        view->setTextCursor(cursor);
        QTest::keyClicks(view, text);
        QTest::keyClick(view, Qt::Key_Escape);
    }
};

// Typed into the shown file of a folder window, then the file changed (another program appended
// to it) or could not be written (a folder took its place); then the writer switches files,
// presses Ctrl+S or Ctrl+W. The writer is asked first; by the answer the typed text is written,
// kept on screen, saved elsewhere or given up, never dropped unasked; the outline and the pane
// show the same file after each.
TEST_F(FolderQuestionRoadTest, TypedTextIsWrittenOrKeptByTheAnswerOnEveryRoad)
{
    enum class Road { Switch, Save, Close };
    enum class Disk { Appended, Unwritable };
    const QString elsewhere = folder.filePath(u"elsewhere.fountain"_s);
    const QStringList outsideButtons { u"Keep This Version"_s, u"Load Version on Disk"_s };
    const QStringList failedButtons { u"Save As…"_s, u"Don't Save"_s, u"Cancel"_s };
    const struct {
        const char* name;
        Road road;
        Disk disk;
        QString answer;
        QString panelAnswer;
        const char* shownFile; // the file in the pane and the outline afterwards; empty: closed
        bool typedInFile; // a.fountain holds the typed text
        bool typedOnScreen; // the pane still shows it, unsaved
        bool typedElsewhere;
    } cases[] = {
        { "switch, keep this version", Road::Switch, Disk::Appended, outsideButtons[0], {}, "b.fountain",
            true, false, false },
        { "switch, load version on disk", Road::Switch, Disk::Appended, outsideButtons[1], {}, "b.fountain",
            false, false, false },
        { "Ctrl+S, keep this version", Road::Save, Disk::Appended, outsideButtons[0], {}, "a.fountain", true,
            false, false },
        { "Ctrl+S, load version on disk", Road::Save, Disk::Appended, outsideButtons[1], {}, "a.fountain",
            false, false, false },
        { "Ctrl+W, keep this version", Road::Close, Disk::Appended, outsideButtons[0], {}, "", true, false,
            false },
        { "Ctrl+W, load version on disk", Road::Close, Disk::Appended, outsideButtons[1], {}, "", false,
            false, false },
        { "switch, save fails, cancel", Road::Switch, Disk::Unwritable, failedButtons[2], {}, "a.fountain",
            false, true, false },
        { "switch, save fails, save as", Road::Switch, Disk::Unwritable, failedButtons[0], elsewhere,
            "b.fountain", false, false, true },
        { "Ctrl+W, save fails, cancel", Road::Close, Disk::Unwritable, failedButtons[2], {}, "a.fountain",
            false, true, false },
        { "Ctrl+W, save fails, don't save", Road::Close, Disk::Unwritable, failedButtons[1], {}, "", false,
            false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(project()).removeRecursively();
        QFile::remove(elsewhere);
        alerts.clear();
        const Shown shown = openProject();
        ASSERT_NO_FATAL_FAILURE(typeIntoFirstFile(shown));
        if (c.disk == Disk::Appended) {
            write(file(u"a.fountain"_s), "INT. A - DAY\n\nFirst.\n\nAppended elsewhere.\n");
        } else {
            ASSERT_TRUE(QFile::remove(file(u"a.fountain"_s)));
            ASSERT_TRUE(QDir().mkpath(file(u"a.fountain/blocker"_s)));
        }

        answers = { c.answer };
        panelAnswers = c.panelAnswer.isEmpty() ? QStringList() : QStringList { c.panelAnswer };
        switch (c.road) {
        case Road::Switch:
            clickFolderRow(shown, u"b.fountain"_s);
            break;
        case Road::Save:
            QTest::keyClick(paneEditor(shown), Qt::Key_S, Qt::ControlModifier);
            break;
        case Road::Close:
            // The platform's Close key: Ctrl+W on a desktop, Ctrl+F4 where the theme knows no other.
            QTest::keySequence(paneEditor(shown), QKeySequence(QKeySequence::Close));
            break;
        }
        // The question was asked, with the document window's buttons, and answered.
        ASSERT_TRUE(TestSupport::waitFor([&] { return !alerts.isEmpty() && answers.isEmpty(); }));
        EXPECT_EQ(alerts.constFirst().effectiveButtonTitles(),
            c.disk == Disk::Appended ? outsideButtons : failedButtons);
        EXPECT_TRUE(alerts.constFirst().messageText.contains(u"a.fountain"_s));
        EXPECT_EQ(alerts.size(), 1) << alerts.constLast().messageText.toStdString();
        // The presenter hands the answer over on a later turn, posted: the road goes on from there.
        ASSERT_TRUE(TestSupport::drainMainQueue());

        const QString shownFile = QString::fromLatin1(c.shownFile);
        if (shownFile.isEmpty()) {
            EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.folder && !shown.controller; }));
        } else {
            ASSERT_TRUE(shown.window && shown.window->isVisible());
            EXPECT_EQ(QFileInfo(shown.pane->currentDocument()->filePath()).fileName(), shownFile);
            EXPECT_EQ(selectedRow(shown), shownFile) << "list and pane agree";
            if (shownFile == u"b.fountain"_s) {
                EXPECT_TRUE(TestSupport::waitFor([&] { return paneText(shown).contains(u"Second."_s); }));
            }
        }
        if (c.typedElsewhere) {
            EXPECT_TRUE(contents(elsewhere).contains("Typed here."));
        }
        if (c.disk == Disk::Appended) {
            const QByteArray onDisk = contents(file(u"a.fountain"_s));
            EXPECT_EQ(onDisk.contains("Typed here."), c.typedInFile);
            EXPECT_EQ(onDisk.contains("Appended elsewhere."), !c.typedInFile) << onDisk.toStdString();
            if (c.road == Road::Save) {
                EXPECT_EQ(shownText(shown).contains(u"Appended elsewhere."_s), !c.typedInFile)
                    << "the version chosen is shown";
            }
        } else {
            EXPECT_TRUE(QFileInfo(file(u"a.fountain"_s)).isDir())
                << "nothing replaced what took the file's place";
        }
        if (c.typedOnScreen) {
            EXPECT_TRUE(shown.pane->currentDocument()->isDocumentEdited());
            EXPECT_TRUE(shownText(shown).contains(u"Typed here."_s));
        }

        if (shown.folder) {
            // Let the window go without leaving a copy behind for the next row.
            if (Document* left = shown.pane->currentDocument())
                left->updateChangeCount(DocumentBase::ChangeType::Cleared);
            shown.folder->close();
            EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.controller; }));
        }
        EXPECT_TRUE(QDir(autosaveFolder()).entryList(QDir::Files).isEmpty());
    }
}

// Ctrl+W on a folder window whose shown file another program changed, answered by a click on
// "Keep This Version" in the alert on screen (the table above answers without showing one): the
// file holds the window's text and the window closes with that one Ctrl+W, as a document window
// does.
TEST_F(FolderQuestionRoadTest, KeepThisVersionClickedAtCloseWritesTheFileAndClosesTheWindow)
{
    const Shown shown = openProject();
    ASSERT_NO_FATAL_FAILURE(typeIntoFirstFile(shown));
    write(file(u"a.fountain"_s), "INT. A - DAY\n\nFirst.\n\nAppended elsewhere.\n");

    AlertPresenter::shared().setAnswerer({});
    QTest::keySequence(paneEditor(shown), QKeySequence(QKeySequence::Close));
    QMessageBox* question = nullptr;
    ASSERT_TRUE(TestSupport::waitFor([&] {
        question = shown.window ? shown.window->findChild<QMessageBox*>() : nullptr;
        return question && question->isVisible();
    }));
    const QString windowText = shownText(shown);
    QAbstractButton* keep = nullptr;
    for (QAbstractButton* button : question->buttons())
        if (Mnemonics::plain(button->text()) == u"Keep This Version"_s)
            keep = button;
    ASSERT_TRUE(keep);
    QTest::mouseClick(keep, Qt::LeftButton);

    EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.controller && !shown.folder; }))
        << "the folder window is still open";
    EXPECT_EQ(QString::fromUtf8(contents(file(u"a.fountain"_s))), windowText);
    EXPECT_TRUE(windowText.contains(u"Typed here."_s));
    EXPECT_TRUE(QDir(autosaveFolder()).entryList(QDir::Files).isEmpty());
}

// A `.tarnwick` file shown in a folder window's pane and switched to Novel is of the Markdown
// type, so the Save As that a failed save offers proposes a Markdown name. Writing its package
// there as text leaves its picture behind: that Save As asks first, as a document window's does.
// "Cancel" writes nothing and the pane keeps the file, edited; "Save as Text" writes the text.
// (The save fails here because an asset has a name no archive may hold.)
TEST_F(FolderQuestionRoadTest, SaveAsAfterAFailedSaveAsksBeforeAPackageGoesIntoATextFile)
{
    const ForgetStylesheetChoices forgetChoices;
    const QString elsewhere = folder.filePath(u"elsewhere.md"_s);
    for (const QString& answer : { u"Cancel"_s, u"Save as Text"_s }) {
        SCOPED_TRACE(answer.toStdString());
        QDir(project()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(project()));
        write(file(u"b.fountain"_s), "INT. B - NIGHT\n\nSecond.\n");
        {
            auto package = Document::make<TarnwickZipDocument>();
            package->textStorage()->setString(u"First.\n"_s);
            package->setAssets(
                FileWrapper::directory({ { u"loft.png"_s, FileWrapper::regularFile("picture") } }));
            Error error;
            ASSERT_TRUE(package->writeToPath(file(u"a.tarnwick"_s), DocumentTypes::tarnwick(), &error))
                << error.localizedDescription.toStdString();
            package->close();
        }
        const QByteArray saved = contents(file(u"a.tarnwick"_s));
        alerts.clear();
        panelRequests.clear();
        const Shown shown = openProject(false);
        clickFolderRow(shown, u"a.tarnwick"_s);
        ASSERT_TRUE(TestSupport::waitFor([&] { return paneText(shown).contains(u"First."_s); }));
        Document* document = shown.pane->currentDocument();
        ASSERT_TRUE(qobject_cast<TarnwickZipDocument*>(document));
        ASSERT_NO_FATAL_FAILURE(
            ShownDocument::chooseStylesheet(shown.pane->childViewController()->mainContainer(), u"Novel"_s));
        ASSERT_EQ(document->fileType(), DocumentTypes::markdown());
        typeAtEnd(shown, u"Typed here."_s);
        QMap<QString, FileWrapper> assets = document->assets()->fileWrappers();
        assets.insert(u".."_s, FileWrapper::regularFile("unusable"));
        document->setAssets(FileWrapper::directory(assets));

        answers = { u"Save As…"_s, answer };
        panelAnswers = { elsewhere };
        clickFolderRow(shown, u"b.fountain"_s);
        ASSERT_TRUE(TestSupport::waitFor([&] { return alerts.size() == 2 && answers.isEmpty(); }));
        // The presenter hands the last answer over on a later turn, posted.
        ASSERT_TRUE(TestSupport::drainMainQueue());
        EXPECT_TRUE(alerts.first().messageText.contains(u"a.tarnwick"_s));
        ASSERT_EQ(panelRequests.size(), 1);
        EXPECT_EQ(panelRequests.first().allowedExtension, u"md"_s);
        EXPECT_EQ(alerts.last().messageText, u"Save “elsewhere.md” as a Markdown file?");
        EXPECT_EQ(contents(file(u"a.tarnwick"_s)), saved);
        if (answer == u"Cancel") {
            EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "nothing is written";
            ASSERT_EQ(shown.pane->currentDocument(), document);
            EXPECT_EQ(QFileInfo(document->filePath()).fileName(), u"a.tarnwick"_s);
            EXPECT_TRUE(document->isDocumentEdited());
            EXPECT_EQ(selectedRow(shown), u"a.tarnwick"_s) << "list and pane agree";
        } else {
            EXPECT_TRUE(contents(elsewhere).startsWith("First.\nTyped here."))
                << contents(elsewhere).constData();
            EXPECT_TRUE(TestSupport::waitFor([&] { return paneText(shown).contains(u"Second."_s); }));
        }
        if (Document* left = shown.pane->currentDocument())
            left->updateChangeCount(DocumentBase::ChangeType::Cleared);
        shown.folder->close();
        EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.controller; }));
        QFile::remove(elsewhere);
    }
}

} // namespace FolderQuestionRoadTests

namespace FolderScreenshotTests {

// Not a check: a picture of the folder window's question for review. Runs only when
// TW_SHOTS_DIR names the folder to write it to (on a real X display, such as Xvfb with a window
// manager, so the title bar and the alert show as the user sees them).
TEST(FolderScreenshots, TheOutsideChangeQuestionOnAFolderWindow)
{
    const QString shots = qEnvironmentVariable("TW_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set TW_SHOTS_DIR to take the picture";
    QDir().mkpath(shots);
    HideableToolbarView::setAnimationDurationScale(0);
    QTemporaryDir root;
    const QString project = root.filePath(u"Screenplay Drafts"_s);
    ASSERT_TRUE(QDir().mkpath(project));
    const QString scene = project + u"/Lighthouse.fountain"_s;
    for (const auto& [path, text] : { std::pair { scene, QByteArray("INT. LIGHTHOUSE - NIGHT\n\nWaves.\n") },
             std::pair { project + u"/Harbour.fountain"_s, QByteArray("EXT. HARBOUR - DAWN\n") } }) {
        ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, text));
    }
    DocumentController::shared().setAutosaveFolder(root.filePath(u"autosave"_s));
    LaunchedApplication application(root.filePath(u"caches"_s));
    const QList<DocumentBase*> opened = application.delegate.openFiles({ project }, true);
    ASSERT_EQ(opened.size(), 1);
    const QPointer<FolderWindowController> controller
        = qobject_cast<FolderWindowController*>(opened.constFirst()->windowControllers().value(0));
    ASSERT_TRUE(controller);
    const QPointer<Window> window = controller->windowIfLoaded();
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->isVisible(); }));
    window->resize(1200, 720);
    window->move(40, 30);
    QTreeView* outline = controller->splitViewController()->binderViewController()->outlineView();
    QTest::mouseClick(
        outline->viewport(), Qt::LeftButton, {}, outline->visualRect(outline->model()->index(1, 0)).center());
    DocumentContainerViewController* pane = controller->documentPane();
    EditorViewController* editor = nullptr;
    ASSERT_TRUE(TestSupport::waitFor([&] {
        MainSplitViewController* split = pane->childViewController();
        editor = split && split->mainContainer() ? split->mainContainer()->findChild<EditorViewController*>()
                                                 : nullptr;
        return editor && editor->isViewAppeared();
    }));
    window->activateWindow();
    editor->textView()->setFocus();
    QTextCursor cursor = editor->textView()->textCursor();
    // At the end of "Waves.", where the picture shows it above the alert.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousCharacter);
    editor->textView()->setTextCursor(cursor);
    QTest::keyClicks(editor->textView(), u" The keeper climbs."_s);
    QTest::keyClick(editor->textView(), Qt::Key_Escape);
    {
        QFile file(scene);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\nA boat comes in.\n");
    }
    // File > Close, which Ctrl+W reaches.
    QAction* close = controller->menuController()->itemTitled(u"Close"_s);
    ASSERT_TRUE(close);
    close->trigger();
    QMessageBox* question = nullptr;
    ASSERT_TRUE(TestSupport::waitFor([&] {
        question = window->findChild<QMessageBox*>();
        return question && question->isVisible();
    }));
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    QTest::qWait(300);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(shots).filePath(u"folder-window-outside-change.png"_s)));
    for (QAbstractButton* button : question->buttons()) {
        if (Mnemonics::plain(button->text()) == u"Keep This Version"_s)
            button->click();
    }
    EXPECT_TRUE(TestSupport::waitFor([&] { return !controller; }));
    QFile written(scene);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("The keeper climbs."));
}

} // namespace FolderScreenshotTests
