/*
 * Walks the running application through a table of short scenarios around saving, opening,
 * printing, alerts and window names, then checks on its own how FileWrapper writes in place. A
 * scenario sets the replies first, in `answers` or `panelAnswers`, acts on the application, and
 * afterwards reads what was recorded in `alerts` and `panelRequests`. These lists, the open
 * documents and the temporary `folder` are shared by the scenarios, so closeAll() has to run
 * between them or the counts of one would include those of another. The FileWrapper test uses no
 * application, but changes folder permissions and limits of the whole process and puts them back
 * itself.
 */
#include "AnsweredApplicationTest.h"

#include "app/DocumentSaving.h"
#include "app/FolderWindowController.h"
#include "app/MainWindowController.h"
#include "pdf/PDFPageSelection.h"
#include "platform/FileWrapper.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/Workspace.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTest>
#include <QTreeView>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace SmallRoadsTests {

QByteArray contents(const QString& path)
{
    return TestSupport::readFile(path);
}

// The roads around a save, an open and a print that each lost or muddled something small; one
// row each, on the application as main() starts it.
class SmallRoadsTest : public AnsweredApplicationTest {
protected:
    // Finds the new document by comparing the controller's list from before the command with the
    // one after it. Returns an empty ShownDocument, whose pointers are all null, when the command
    // added nothing.
    ShownDocument newDocument()
    {
        const QList<DocumentBase*> before = DocumentController::shared().documents();
        application->delegate.newFountainDocument();
        for (DocumentBase* document : DocumentController::shared().documents())
            if (!before.contains(document))
                return ShownDocument::of(document);
        return ShownDocument();
    }

    // Closing comes first, so that whatever it records or answers is dropped with the rest. The
    // rows count from zero: an alert left here would break the next row's `alerts.size()`.
    void closeAll()
    {
        closeAllDocuments();
        alerts.clear();
        answers.clear();
        panelRequests.clear();
        panelAnswers.clear();
    }

    // A PDF of `count` pages.
    static QByteArray pdfOfPages(int count)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The painter works on the writer, the writer on the buffer, and the buffer on `bytes`, so
        // what is drawn ends up in the array that is returned.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        for (int page = 0; page < count; ++page) {
            // Beginning to paint already opens the first page; asking for a new one there too
            // would give `count` + 1 pages.
            if (page > 0)
                writer.newPage();
            painter.drawText(100, 100, QString::number(page + 1));
        }
        // The end of a PDF is written only when painting ends. Without this, `bytes` would be
        // copied out before the file is complete, as the painter's own destructor runs after the
        // return value is made.
        painter.end();
        return bytes;
    }
};

TEST_F(SmallRoadsTest, EachSmallRoadEndsAsTheUserMeantIt)
{
    const QByteArray script = "INT. HARBOUR - NIGHT\n\nFog.\n";
    // An ASSERT that fails inside `walk` returns from that lambda only: the loop below still
    // closes up and goes on to the next row. The rows share `folder`, so each uses file names of
    // its own.
    const struct Row {
        const char* road;
        std::function<void()> walk;
    } rows[] = {
        { "Save As onto a file another window shows is refused, naming that window",
            [&] {
                const QString mine = write(u"Mine.fountain"_s, script);
                const QString theirs = write(u"Theirs.fountain"_s, "EXT. QUAY\n");
                const ShownDocument shown = open(mine);
                open(theirs);
                // The path the save panel will answer with; it has to be set before saveAs() asks.
                panelAnswers = { theirs };
                DocumentSaving::saveAs(*shown.document, shown.window);
                ASSERT_EQ(alerts.size(), 1);
                EXPECT_EQ(alerts.first().messageText,
                    u"“Theirs.fountain” is open in the window “Theirs.fountain”."_s);
                // A refusal leaves both sides alone: the document still belongs to its old file,
                // and the other file keeps its bytes.
                EXPECT_EQ(shown.document->filePath(), mine);
                EXPECT_EQ(contents(theirs), "EXT. QUAY\n");
                // Save As refuses it in the dialog too, before the dialog asks to replace it.
                ASSERT_EQ(panelRequests.size(), 1);
                // `refuses` is a callable that may be unset, so it is checked before the two
                // calls. It turns down the file open elsewhere and lets a name that nobody uses
                // pass.
                ASSERT_TRUE(panelRequests.first().refuses);
                EXPECT_TRUE(panelRequests.first().refuses(theirs));
                EXPECT_FALSE(panelRequests.first().refuses(folder.filePath(u"New.fountain"_s)));
            } },
        { "Save As onto the file a folder pane shows is refused, naming the folder window",
            [&] {
                const QString project = folder.filePath(u"Project"_s);
                ASSERT_TRUE(QDir().mkpath(project));
                // The only file in the project, so it is the first row of the outline that is
                // clicked below.
                const QString scene = project + u"/Scene 9.fountain"_s;
                ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(scene, "INT. NINE - DAY\n"));
                const QList<DocumentBase*> opened = application->delegate.openFiles({ project }, true);
                ASSERT_EQ(opened.size(), 1);
                auto* folderWindow
                    = qobject_cast<FolderWindowController*>(opened.first()->windowControllers().value(0));
                ASSERT_TRUE(folderWindow);
                ASSERT_TRUE(
                    TestSupport::waitFor([&] { return folderWindow->windowIfLoaded()->isVisible(); }));
                QTreeView* outline
                    = folderWindow->splitViewController()->binderViewController()->outlineView();
                // visualRect() answers in the coordinates of the viewport, so the click is sent
                // there and not to the tree view itself. The click is what puts the scene into the
                // folder window's document pane.
                QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                    outline->visualRect(outline->model()->index(0, 0)).center());
                ASSERT_TRUE(folderWindow->documentPane()->currentDocument());
                const ShownDocument shown = open(write(u"Other.fountain"_s, script));
                panelAnswers = { scene };
                DocumentSaving::saveAs(*shown.document, shown.window);
                ASSERT_EQ(alerts.size(), 1);
                // The file is Scene 9, but the window named is the folder's, since the scene has
                // no document window of its own here.
                EXPECT_EQ(
                    alerts.first().messageText, u"“Scene 9.fountain” is open in the window “Project”."_s);
                EXPECT_EQ(contents(scene), "INT. NINE - DAY\n");
                // The folder window is closed by this row itself, without a question that would
                // need an answer.
                folderWindow->windowIfLoaded()->closeWithoutAsking();
                QApplication::processEvents();
            } },
        { "Save panels open beside the document's file, or in the home folder",
            [&] {
                const ShownDocument filed = open(write(u"Pier.fountain"_s, script));
                // No panel answer is set: only the request matters here, and above all the
                // directory the panel would start in.
                DocumentSaving::saveAs(*filed.document, filed.window);
                const ShownDocument untitled = newDocument();
                DocumentSaving::saveAs(*untitled.document, untitled.window);
                ASSERT_EQ(panelRequests.size(), 2);
                EXPECT_EQ(panelRequests.at(0).directory, QFileInfo(folder.path()).absoluteFilePath());
                EXPECT_EQ(panelRequests.at(1).directory, QDir::homePath());
            } },
        { "An alert already open is not shown again; another one is",
            [&] {
                const ShownDocument shown = open(write(u"Bell.fountain"_s, script));
                const Error error(DocumentBase::errorDomain(), 99, u"The disk is full."_s);
                int answered = 0;
                const Alert alert = DocumentSaving::saveFailureAlert(*shown.document, error);
                // `answers` is empty, so nothing answers the alert and it is still open when the
                // same one is begun again.
                const quint64 first
                    = AlertPresenter::shared().beginSheet(alert, shown.window, [&](int) { ++answered; });
                const quint64 again
                    = AlertPresenter::shared().beginSheet(alert, shown.window, [&](int) { ++answered; });
                // The second call joins the alert that is open: it gets the same id and nothing
                // more is recorded, yet its callback is kept.
                EXPECT_EQ(first, again);
                EXPECT_EQ(alerts.size(), 1);
                Alert other = alert;
                // A different informative text is enough to make it another alert, with an id of
                // its own.
                other.informativeText = u"The file is locked."_s;
                const quint64 third
                    = AlertPresenter::shared().beginSheet(other, shown.window, [&](int) { ++answered; });
                EXPECT_NE(third, first);
                EXPECT_EQ(alerts.size(), 2);
                AlertPresenter::shared().endAlert(first, Alert::firstButtonReturn);
                AlertPresenter::shared().endAlert(third, Alert::firstButtonReturn);
                // Ending `first` calls the two callbacks that share it, and ending `third` calls
                // one: 2 + 1 = 3.
                EXPECT_EQ(answered, 3) << "every caller hears the answer";
            } },
        { "The deleted-file alert is told once, not after every pause",
            [&] {
                const QString path = write(u"Gone.fountain"_s, script);
                const ShownDocument shown = open(path);
                // Typing before the file is removed gives the document changes that are not yet on
                // disk.
                shown.typeAtEnd(u"Rain."_s);
                ASSERT_TRUE(QFile::remove(path));
                shown.document->checkFileOnDisk();
                // Two answers, though one alert is expected: a repeated alert would be answered
                // too and show up in the count.
                answers = { u"OK"_s, u"OK"_s };
                for (int pause = 0; pause < 3; ++pause) {
                    shown.typeAtEnd(u" More."_s);
                    // The clock counts in seconds, the delay in milliseconds; dividing by 1000.0
                    // and not 1000 keeps fractions of a second.
                    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
                    QApplication::processEvents();
                }
                EXPECT_EQ(alerts.size(), 1);
                // value(0) gives an empty Alert if none was recorded, so a failed count above does
                // not turn into a read past the end.
                EXPECT_TRUE(alerts.value(0).informativeText.contains(u"moved or deleted"_s));
            } },
        { "Alert windows carry the application's name",
            [&] {
                // Without an answerer the presenter shows a real message box, which is what this
                // row has to look at.
                AlertPresenter::shared().setAnswerer({});
                Alert alert;
                alert.messageText = u"Something to say."_s;
                const quint64 id = AlertPresenter::shared().beginSheet(alert, nullptr, [](int) {});
                QMessageBox* box = nullptr;
                // The box has no parent and beginSheet() returns only an id, so the box is looked
                // up among the top-level widgets by its text.
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* shown = qobject_cast<QMessageBox*>(widget);
                        shown && shown->text() == alert.messageText)
                        box = shown;
                ASSERT_TRUE(box);
                EXPECT_EQ(box->windowTitle(), u"Tarnwick"_s);
                AlertPresenter::shared().endAlert(id, Alert::firstButtonReturn);
                // Puts back an answerer for the rows that follow: it records the alert, then takes
                // the next title from `answers` and turns it into that button's response. With no
                // titles left it returns nullopt, which leaves the alert unanswered. It outlives
                // this lambda, so it captures `this` and none of the row's locals.
                AlertPresenter::shared().setAnswerer([this](const Alert& shown) -> std::optional<int> {
                    alerts.append(shown);
                    return answers.isEmpty()
                        ? std::nullopt
                        : std::optional<int>(shown.responseForButton(answers.takeFirst()));
                });
            } },
        { "New untitled windows are Untitled, Untitled 2, Untitled 3, and a freed name is taken again",
            [&] {
                const ShownDocument one = newDocument();
                const ShownDocument two = newDocument();
                const ShownDocument three = newDocument();
                EXPECT_EQ(one.window->title(), u"Untitled"_s);
                EXPECT_EQ(two.window->title(), u"Untitled 2"_s);
                EXPECT_EQ(three.window->title(), u"Untitled 3"_s);
                // Closing the second window frees its number while 1 and 3 stay taken, so the next
                // new document is “Untitled 2” and not “Untitled 4”.
                two.document->close();
                QApplication::processEvents();
                EXPECT_EQ(newDocument().document->displayName(), u"Untitled 2"_s);
            } },
        { "A conversion's autosave copy comes back as … (converted)",
            [&] {
                const ShownDocument original = open(write(u"Garden.fountain"_s, script));
                original.document->convertToTarnwickDocument();
                // The QPointer turns null once the original document is deleted; only then is the
                // converted one sure to be first in the controller's list.
                ASSERT_TRUE(TestSupport::waitFor([&] { return !original.document; }));
                DocumentBase* converted = DocumentController::shared().documents().value(0);
                ASSERT_TRUE(converted);
                ASSERT_EQ(converted->displayName(), u"Garden (converted)"_s);
                Error error;
                ASSERT_TRUE(converted->autosave(&error)) << error.localizedDescription.toStdString();
                // The process ends without a word (a crash): the copy stays.
                converted->close();
                QApplication::processEvents();
                const QList<DocumentBase*> reopened = application->delegate.reopenUntitledDocuments();
                ASSERT_EQ(reopened.size(), 1);
                EXPECT_EQ(reopened.first()->displayName(), u"Garden (converted)"_s);
                // The text came from an autosave copy and was never saved to a file of its own, so
                // it has to count as edited.
                EXPECT_TRUE(reopened.first()->isDocumentEdited());
            } },
        { "A file opened through a link keeps the link's name, also after a save",
            [&] {
                const QString target = write(u"draft-v7.fountain"_s, script);
                const QString link = folder.filePath(u"Pilot.fountain"_s);
                ASSERT_TRUE(QFile::link(target, link));
                const ShownDocument shown = open(link);
                EXPECT_EQ(shown.window->title(), u"Pilot.fountain"_s);
                shown.typeAtEnd(u"Gulls."_s);
                shown.menuItem(u"Save"_s)->trigger();
                EXPECT_EQ(shown.window->title(), u"Pilot.fountain"_s);
                // The new text is in the target and the link is still a link: the save wrote
                // through it and did not put a regular file in its place.
                EXPECT_TRUE(contents(target).endsWith("Gulls."));
                EXPECT_TRUE(QFileInfo(link).isSymLink());
            } },
        { "Ctrl+Q in the launch window quits",
            [&] {
                int quits = 0;
                // Counts the quits in place of ending the application. The handler refers to the
                // local `quits`, so it is taken away again before the row ends.
                application->delegate.setQuitHandler([&quits] { ++quits; });
                application->delegate.openLaunchScreen();
                WindowController* launch = application->delegate.launchScreenWindowController();
                ASSERT_TRUE(launch && launch->window());
                // A key goes to the focused control as it would for the user, or to the window
                // itself when nothing in it has the focus.
                QWidget* target
                    = launch->window()->focusWidget() ? launch->window()->focusWidget() : launch->window();
                QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
                EXPECT_EQ(quits, 1);
                application->delegate.setQuitHandler({});
                application->delegate.closeLaunchScreen();
            } },
        { "Open…: a folder's name typed and Return go into it; Open on a selected folder opens it",
            [&] {
                const QString season = folder.filePath(u"Season"_s);
                ASSERT_TRUE(QDir().mkpath(season));
                OpenPanel::Request request;
                request.canChooseDirectories = true;
                // Stays empty until the panel calls back, which tells “not answered yet” from an
                // answer with an empty list.
                std::optional<QStringList> answer;
                QPointer<QFileDialog> dialog = OpenPanel::makeDialog(
                    request, nullptr, [&](const QStringList& paths) { answer = paths; });
                // The typed name is relative, so the dialog must start in the folder that holds
                // Season.
                dialog->setDirectory(folder.path());
                dialog->show();
                dialog->activateWindow();
                ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == dialog; }));
                // The object name Qt gives the name field of its own file dialog; a native dialog
                // would have no such child.
                auto* field = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
                ASSERT_TRUE(field);
                field->setFocus();
                ASSERT_TRUE(TestSupport::waitFor([&] { return field->hasFocus(); }));
                field->setText(u"Season"_s);
                QTest::keyClick(field, Qt::Key_Return);
                // Return went into the folder: no answer was given, the dialog still exists, and
                // its directory is now Season.
                EXPECT_FALSE(answer) << "the dialog stays open";
                ASSERT_TRUE(dialog);
                EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(season).absolutePath());
                dialog->reject();
            } },
        { "A print range partly past the end prints the pages there are",
            [&] {
                const QByteArray pdf = pdfOfPages(10);
                Error error;
                // The page numbers count from zero. Ten pages are 0 to 9, so of the range from 8
                // to 11 only 8 and 9 exist, which makes two pages; a range that starts at 10 has
                // none and is refused.
                const std::optional<QByteArray> cut = PDFPageSelection::pages(pdf, 8, 11, &error);
                ASSERT_TRUE(cut) << error.localizedDescription.toStdString();
                const QString path = folder.filePath(u"cut.pdf"_s);
                ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, *cut));
                QPdfDocument document;
                ASSERT_EQ(document.load(path), QPdfDocument::Error::None);
                EXPECT_EQ(document.pageCount(), 2);
                EXPECT_FALSE(PDFPageSelection::pages(pdf, 10, 12))
                    << "a range wholly past the end is refused";
            } },
        { "Files that cannot be opened are named in one alert with their reasons",
            [&] {
                const QString missing = folder.filePath(u"Missing.fountain"_s);
                // This file exists, unlike the missing one, so the two fail for different reasons.
                const QString odd = write(u"Notes.xyz"_s, "?");
                application->delegate.openFiles({ missing });
                ASSERT_EQ(alerts.size(), 1);
                EXPECT_EQ(
                    alerts.first().messageText, u"The document “Missing.fountain” could not be opened."_s);
                EXPECT_FALSE(alerts.first().informativeText.isEmpty());
                application->delegate.openFiles({ missing, odd });
                // Two files failed in the second call but only one alert was added: its message
                // gives the number, and its informative text lists each name with a reason.
                ASSERT_EQ(alerts.size(), 2);
                EXPECT_EQ(alerts.last().messageText, u"2 documents could not be opened."_s);
                EXPECT_TRUE(alerts.last().informativeText.contains(u"Missing.fountain: "_s));
                EXPECT_TRUE(alerts.last().informativeText.contains(u"Notes.xyz: "_s));
            } },
        { "Help > Licenses that cannot be shown says so",
            [&] {
                Workspace::shared().setOpener([](const QUrl&) { return false; });
                application->delegate.openLicenses();
                // Put in place before the checks, as a failed ASSERT leaves the row early and the
                // refusing opener would stay for later rows.
                Workspace::shared().setOpener([](const QUrl&) { return true; });
                ASSERT_EQ(alerts.size(), 1);
                EXPECT_EQ(alerts.first().messageText, AppDelegate::licensesFailedMessage());
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.road);
        row.walk();
        closeAll();
    }
}

// A file in a folder the user may not write: the save writes it in place, and a write that
// fails half-way (here: past the file-size limit) puts the old bytes back. Root writes every
// folder, so there the fallback is never needed.
TEST(DirectWriteTest, AFileInAClosedFolderIsWrittenInPlaceAndPutBackOnFailure)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder is writable to root";
    QTemporaryDir folder;
    const QString closed = folder.filePath(u"closed"_s);
    const QString backups = folder.filePath(u"autosave"_s);
    ASSERT_TRUE(QDir().mkpath(closed));
    const QString path = QDir(closed).filePath(u"Scene.fountain"_s);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, "OLD\n"));
    // Read and execute let the owner enter the folder and reach its files, but not create, rename
    // or remove entries. The file itself stays writable, so writing into it directly is the way
    // that is left.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    FileWrapper::setDirectWriteBackupFolder(backups);

    EXPECT_TRUE(FileWrapper::regularFile("NEW\n").write(path).isNull());
    EXPECT_EQ(contents(path), "NEW\n");
    // After a write that succeeded, no copy of the old bytes stays behind in the backup folder.
    EXPECT_TRUE(QDir(backups + u"/.direct-write"_s).isEmpty());

    rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // one again. The 64 KiB written below pass 4096 bytes, so the write fails after it has begun;
    // “NEW” fits easily when it is put back. Going over the limit also sends SIGXFSZ, which would
    // end the process by default; ignored, it leaves the write to fail with an error. Limit and
    // signal hold for the whole process, so both are restored right after the write.
    small.rlim_cur = 4096;
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const Error failed = FileWrapper::regularFile(QByteArray(64 * 1024, 'x')).write(path);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(failed.isNull());
    EXPECT_EQ(contents(path), "NEW\n") << "the old bytes are back";

    // An empty name turns the fallback off: with nowhere to keep the old bytes, the write is
    // refused.
    FileWrapper::setDirectWriteBackupFolder(QString());
    EXPECT_FALSE(FileWrapper::regularFile("AGAIN\n").write(path).isNull())
        << "without a backup folder, no fallback";
    // The temporary folder removes its contents when it goes out of scope, and can delete the file
    // only if its folder is writable again.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace SmallRoadsTests
