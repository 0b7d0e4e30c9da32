/*
 * Walks the running application through scenarios in which a writer's text could be kept, read or
 * dropped wrongly: a file changed on disk under an edited one, a package written over by another
 * program, row icons, quitting, and leftovers of a killed run. A single test holds them as a table
 * of closures and runs them in order on one fixture, so they share its folder, clock, recorded
 * alerts, queued answers and application delegate. Helpers write files the way other programs do,
 * and after each scenario the loop puts the alert answerer back, closes the documents and removes
 * the project folder.
 */
#include "AnsweredApplicationTest.h"

#include "app/ApplicationIcon.h"
#include "app/FolderWindowController.h"
#include "documents/DocumentTypes.h"
#include "documents/FolderDocument.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TextStorage.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/Workspace.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderRowView.h"
#include "window/FolderSplitViewController.h"
#include "window/model/BinderOutlineModel.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace DocumentKeepingRoadsTests {

QByteArray contents(const QString& path)
{
    return TestSupport::readFile(path);
}

// Writes over the file in place (same inode), as an editor that truncates and writes does.
void writeInPlace(const QString& path, const QByteArray& bytes)
{
    // The bytes are sure to be on disk only once this local is destroyed at the return, which
    // flushes and closes the file. A failed ASSERT leaves just this helper: the calling row goes
    // on, with the test marked as failed.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A one-colour PNG of `size` pixels.
void writeSwatch(const QString& path, QColor colour, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    // QImage::save makes no folders, so the theme's nested ones are made first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(image.save(path));
}

// The roads on which the document model kept, read or let go of the writer's text the wrong
// way; one row each, on the application as main() starts it.
class DocumentKeepingRoadsTest : public AnsweredApplicationTest {
protected:
    // The lists are cleared after the closing, so that an alert raised by the closing itself does
    // not count in the next scenario.
    void closeAll()
    {
        closeAllDocuments();
        alerts.clear();
        answers.clear();
    }

    QString savedVersionsFolder() const
    {
        return autosaveFolder() + u'/' + DocumentBase::savedVersionsFolderName();
    }

    // Folders are listed as well as files, since the saved version of a package is a folder, and
    // hidden names count too. A folder that does not exist gives an empty list, so "no saved
    // versions" also holds when it was never made.
    QStringList savedVersions() const
    {
        return QDir(savedVersionsFolder())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// A failed ASSERT inside a row returns from that row's closure only; the loop still cleans up and
// walks the next row, and SCOPED_TRACE names the road that failed.
TEST_F(DocumentKeepingRoadsTest, EachRoadKeepsReadsOrLetsGoOfTheTextAsTheWriterMeantIt)
{
    const QString project = folder.filePath(u"Project"_s);
    const QByteArray first = "INT. A - DAY\n\nFirst.\n";
    // Begins with the whole of `first`, so the file on disk grows by one paragraph while the
    // editor holds a different addition.
    const QByteArray appended = "INT. A - DAY\n\nFirst.\n\nAppended elsewhere.\n";
    const struct Row {
        const char* road;
        std::function<void()> walk;
    } rows[] = {
        { "a folder window's switch goes ahead once the asked 'Load Version on Disk' is clicked",
            [&] {
                ASSERT_TRUE(QDir().mkpath(project));
                TestSupport::writeFile(project + u"/a.fountain"_s, first);
                TestSupport::writeFile(project + u"/b.fountain"_s, "INT. B - NIGHT\n\nSecond.\n");
                const FolderWindow shown = openFolderWindow(project);
                ASSERT_TRUE(shown.outline);
                clickFolderRow(shown, u"a.fountain"_s);
                TWTextView* editor = paneEditor(shown);
                ASSERT_TRUE(editor);
                shown.window->activateWindow();
                EXPECT_TRUE(
                    TestSupport::waitFor([&] { return QApplication::activeWindow() == shown.window; }));
                editor->setFocus();
                // The typing has to follow the loaded text; the caret's place after opening is not
                // relied on.
                editor->moveCursor(QTextCursor::End);
                QTest::keyClicks(editor, u"Typed here."_s);
                // The question needs both sides to differ: unsaved typing here, and a file
                // rewritten under it next. Without the edit there would be nothing to ask about.
                ASSERT_TRUE(shown.pane->currentDocument()->isDocumentEdited());
                writeInPlace(project + u"/a.fountain"_s, appended);

                // The real question on the window, answered by a click on its button.
                AlertPresenter::shared().setAnswerer({});
                // Leaving the edited a.fountain for another row is what raises the question.
                clickFolderRow(shown, u"b.fountain"_s);
                QMessageBox* question = nullptr;
                // The box is looked up again on each turn, as it may not exist yet or may exist
                // before it is shown.
                ASSERT_TRUE(TestSupport::waitFor([&] {
                    question = shown.window->findChild<QMessageBox*>();
                    return question && question->isVisible();
                }));
                QAbstractButton* load = nullptr;
                // Labels can carry an "&" that marks the shortcut letter. It is taken out of the
                // returned copy, so the button's own label stays as it is. `load` stays null when
                // no label matches.
                for (QAbstractButton* button : question->buttons())
                    if (button->text().remove(u'&') == u"Load Version on Disk"_s)
                        load = button;
                ASSERT_TRUE(load);
                QTest::mouseClick(load, Qt::LeftButton);

                // The switch finishes some time after the click, and the pane may have no document
                // in between, hence the null check before its path is read.
                ASSERT_TRUE(TestSupport::waitFor([&] {
                    return shown.pane->currentDocument()
                        && QFileInfo(shown.pane->currentDocument()->filePath()).fileName() == u"b.fountain"_s;
                })) << "the pane stays on a.fountain";
                // The pane's document and the editor on show are waited for separately, as the
                // first can change before the second.
                EXPECT_TRUE(TestSupport::waitFor([&] {
                    TWTextView* shownEditor = shownPaneEditor(shown);
                    return shownEditor && shownEditor->toPlainText().contains(u"Second."_s);
                }));
                const QModelIndexList selected = shown.outline->selectionModel()->selectedIndexes();
                ASSERT_EQ(selected.size(), 1);
                EXPECT_EQ(selected.first().data().toString(), u"b.fountain"_s) << "list and pane agree";
                // Equal to `appended` byte for byte, so "Typed here." was dropped and not written
                // over the other program's text.
                EXPECT_EQ(contents(project + u"/a.fountain"_s), appended) << "the version on disk stays";
                EXPECT_FALSE(shown.pane->currentDocument()->isDocumentEdited());
            } },
        { "a clean package .tarnwick reads its text written over in place, and closes without a word",
            [&] {
                const QString package = folder.filePath(u"Night.tarnwick"_s);
                {
                    // The document that writes the package is closed and destroyed at the end of
                    // this block, so the window opened below reads the package from disk with no
                    // second document on it.
                    std::unique_ptr<Document> made = Document::make<TarnwickBundleDocument>();
                    made->textStorage()->setString(u"INT. NIGHT - NIGHT\n\nThe first version.\n"_s);
                    Error error;
                    ASSERT_TRUE(made->writeToPath(package, DocumentTypes::tarnwickPackage(), &error))
                        << error.localizedDescription.toStdString();
                    made->close();
                }
                const QString text = package + u"/text.fountain"_s;
                ASSERT_TRUE(QFile::exists(text));
                const ShownDocument shown = open(package);
                ASSERT_TRUE(shown.view);
                ASSERT_TRUE(shown.text().contains(u"The first version."_s));

                // Seen as soon as it is written, and read: the window shows the new text.
                writeInPlace(text, "INT. NIGHT - NIGHT\n\nAnother program wrote this.\n");
                // The change is noticed in real time, but the look at the file waits on the test's
                // clock. Advancing before the look is pending would pass the moment by and leave
                // the window with the old text.
                ASSERT_TRUE(TestSupport::waitFor([] {
                    return DocumentController::shared().hasPendingFileChecks();
                })) << "a member written over in place is watched";
                clock().advance(DocumentController::fileCheckDelay);
                EXPECT_TRUE(
                    TestSupport::waitFor([&] { return shown.text().contains(u"Another program"_s); }));
                // Text read from disk becomes the document's clean state; it is not counted as the
                // writer's edit.
                EXPECT_FALSE(shown.document->isDocumentEdited());

                // Written again just before Ctrl+W, too late for the look: the window closes
                // without telling of a failed save, and the other program's text stays.
                const QByteArray last = "INT. NIGHT - NIGHT\n\nWritten at the last moment.\n";
                // The clock is not advanced after this write, so the delayed look cannot come
                // before the window closes.
                writeInPlace(text, last);
                shown.window->activateWindow();
                shown.view->setFocus();
                QTest::keySequence(shown.view, QKeySequence(QKeySequence::Close));
                EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.window; }));
                // The fixture's answerer records each alert it is given, so an empty list shows
                // that none was raised during this whole row.
                EXPECT_TRUE(alerts.isEmpty()) << alerts.value(0).messageText.toStdString() << " "
                                              << alerts.value(0).informativeText.toStdString();
                EXPECT_EQ(contents(text), last);
            } },
        { "folder rows show their file type's icon; a lost file a text file's",
            [&] {
                // An icon theme of known colours: one for PNG pictures, the generic text and the
                // generic document icon.
                QTemporaryDir themes;
                const QString theme = themes.filePath(u"swatches"_s);
                TestSupport::writeFileMakingFolders(theme + u"/index.theme"_s,
                    "[Icon Theme]\nName=swatches\nDirectories=16x16/mimetypes\n\n"
                    "[16x16/mimetypes]\nSize=16\nContext=MimeTypes\nType=Fixed\n");
                writeSwatch(theme + u"/16x16/mimetypes/image-png.png"_s, Qt::red, 16);
                writeSwatch(theme + u"/16x16/mimetypes/text-x-generic.png"_s, Qt::green, 16);
                writeSwatch(theme + u"/16x16/mimetypes/application-x-generic.png"_s, Qt::blue, 16);
                // The icon theme belongs to the whole process, so it is remembered here and put
                // back at the end of the row, before `themes` is destroyed and its folder deleted.
                const QStringList searchPaths = QIcon::themeSearchPaths();
                const QString themeName = QIcon::themeName();
                QIcon::setThemeSearchPaths({ themes.path() });
                QIcon::setThemeName(u"swatches"_s);

                ASSERT_TRUE(QDir().mkpath(project + u"/Act 1"_s));
                // Every file holds the same "x", even Still.png, so the picture icon expected for
                // it must come from its name and not its contents.
                for (const QString& name :
                    { u"Still.png"_s, u"Notes.md"_s, u"Data.bin"_s, u"Lost.txt"_s, u"Scene.fountain"_s })
                    TestSupport::writeFile(project + u'/' + name, "x\n");
                const FolderWindow shown = openFolderWindow(project);
                ASSERT_TRUE(shown.outline);
                // Removed only once the window has listed it, so that its row is there to be drawn
                // without a file behind it.
                ASSERT_TRUE(QFile::remove(project + u"/Lost.txt"_s));
                shown.outline->viewport()->update();

                // What each row draws in its icon's place (4 pixels in, 16 square).
                const QImage drawn = shown.outline->viewport()->grab().toImage();
                // Samples the middle of the icon: with a row at left 20, x is 20 + 4 + 8 = 32. For
                // a row 24 high starting at 0, center().y() is 11 and the sample is taken at 12,
                // inside a 16-pixel icon centred there.
                const auto iconCentre = [&](const QString& name) {
                    const QRect rect = shown.outline->visualRect(folderRow(shown, name));
                    return drawn.pixelColor(rect.left() + 4 + 8, rect.center().y() + 1);
                };
                EXPECT_EQ(iconCentre(u"Still.png"_s), QColor(Qt::red)) << "the type's own icon";
                EXPECT_EQ(iconCentre(u"Data.bin"_s), QColor(Qt::blue)) << "the type's generic icon";
                EXPECT_EQ(iconCentre(u"Lost.txt"_s), QColor(Qt::green)) << "a text file's icon";
                // The application's own kinds, drawn as in the launch window.
                for (const QString& own : { u"Scene.fountain"_s, u"Notes.md"_s }) {
                    // Cache keys match only for copies of one and the same icon; a second icon
                    // built from the same picture would have another key.
                    const QIcon drawnIcon = FolderRowView::iconForRow(folderRow(shown, own));
                    EXPECT_EQ(drawnIcon.cacheKey(), ApplicationIcon::documentIcon(own).cacheKey())
                        << own.toStdString();
                }
                EXPECT_NE(iconCentre(u"Act 1"_s), QColor(Qt::green)) << "a folder keeps a folder's icon";

                QIcon::setThemeSearchPaths(searchPaths);
                QIcon::setThemeName(themeName);
            } },
        { "quitting, from the menu or at the session's end, keeps no saved version",
            [&] {
                const QString path = folder.filePath(u"Kept.fountain"_s);
                for (const bool asked : { true, false }) {
                    SCOPED_TRACE(asked ? "Quit" : "session's end");
                    // Written afresh on each pass, so the second does not start from the text the
                    // first one saved.
                    TestSupport::writeFile(path, first);
                    const ShownDocument shown = open(path);
                    ASSERT_TRUE(shown.view);
                    shown.typeAtEnd(u"Typed before the autosave."_s);
                    // The timed autosave in place keeps the saved version beside the copies.
                    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
                    ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document->isDocumentEdited(); }));
                    // Makes the later check mean something: there is a saved version for quitting
                    // to remove.
                    ASSERT_EQ(savedVersions().size(), 1);
                    // Leaves the document edited again, so quitting has text to save that the
                    // autosave did not write.
                    shown.typeAtEnd(u" And after."_s);

                    // The application's own delegate: a second one would take the document
                    // windows' factory with it when it goes. The session's end comes last, as
                    // it ends the delegate's session for good.
                    AppDelegate& delegate = application->delegate;
                    int quits = 0;
                    delegate.setQuitHandler([&quits] { ++quits; });
                    if (asked)
                        delegate.terminate();
                    else
                        delegate.terminateWithoutQuestions();
                    // The result is kept and asserted only after the handler is taken out: the
                    // handler refers to the local `quits`, and a failing ASSERT would return with
                    // it still installed.
                    const bool quit = TestSupport::waitFor([&] { return quits == 1; });
                    delegate.setQuitHandler({});
                    ASSERT_TRUE(quit);
                    EXPECT_TRUE(contents(path).contains("And after.")) << contents(path).constData();
                    EXPECT_TRUE(savedVersions().isEmpty()) << savedVersions().join(u", "_s).toStdString();
                    closeAll();
                }
            } },
        { "the saved versions a killed run left go at the next start; the autosave copies stay",
            [&] {
                // One leftover is a package folder and the next a plain file, so the clearing has
                // to manage both.
                ASSERT_TRUE(QDir().mkpath(savedVersionsFolder() + u"/1a2b3c4d Old.tarnwick"_s));
                TestSupport::writeFile(
                    savedVersionsFolder() + u"/1a2b3c4d Old.tarnwick/text.fountain"_s, "old\n");
                TestSupport::writeFile(savedVersionsFolder() + u"/5e6f7a8b Old.fountain"_s, "old\n");
                const QString copy = DocumentController::shared().autosaveCopyPath(
                    DocumentController::recoveredName(u"Harbour.fountain"_s), DocumentTypes::fountain());
                TestSupport::writeFile(copy, "INT. HARBOUR\n\nKept.\n");

                // Stands for the next start. One document must come back, the autosave copy; the
                // leftover saved versions are cleared and not reopened.
                const QList<DocumentBase*> reopened = application->delegate.reopenUntitledDocuments();
                EXPECT_TRUE(savedVersions().isEmpty()) << savedVersions().join(u", "_s).toStdString();
                ASSERT_EQ(reopened.size(), 1);
                EXPECT_EQ(reopened.first()->displayName(), u"Harbour (recovered)"_s);
                EXPECT_TRUE(QFile::exists(copy));
            } },
    };
    for (const Row& road : rows) {
        SCOPED_TRACE(road.road);
        road.walk();
        // The first row takes the answerer out to get a real box. It is set again before
        // closeAll(), so that a question asked while closing is recorded and answered here. With
        // no answer queued it returns nullopt; otherwise the queued button labels are used up in
        // order.
        AlertPresenter::shared().setAnswerer([this](const Alert& alert) -> std::optional<int> {
            alerts.append(alert);
            if (answers.isEmpty())
                return std::nullopt;
            return alert.responseForButton(answers.takeFirst());
        });
        closeAll();
        // Several rows build their own files under this one path; a.fountain from the first would
        // otherwise be listed in the icon row's window. It goes after the documents in it are
        // closed.
        QDir(project).removeRecursively();
    }
}

} // namespace DocumentKeepingRoadsTests
