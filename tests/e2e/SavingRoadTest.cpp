/*
 * Checks how documents reach the disk and come back from it: Save, Save As, export, autosave,
 * Revert, closing, quitting and a killed process. Tests queue replies in panelAnswers and answers
 * before the action that uses them, then count panelRequests and alerts to see what was asked.
 * Autosave pauses are passed by advancing a clock by hand, while the child process at the end
 * waits in real time. Results are mostly read back as file bytes or through a second Document, so
 * they show what was written and not only what the window believes.
 */
#include "AnsweredApplicationTest.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/DocumentExportCommands.h"
#include "app/DocumentSaving.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "app/model/RecentDocuments.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "editor/EditorViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/Window.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/types.h>

using namespace tw;

namespace SavingRoadTests {

QByteArray contents(const QString& path)
{
    return TestSupport::readFile(path);
}

using Shown = ShownDocument;

// The application as main() starts it, with the save panel, the alerts and the autosave
// clock in the test's hands, and the untitled autosave copies in a folder of its own.
class SavingRoadTest : public AnsweredApplicationTest {
protected:
    Shown newFountainDocument() { return newDocumentBy(&AppDelegate::newFountainDocument); }

    // File ▸ New (Ctrl+N): a document of the application's own format.
    Shown newDocument() { return newDocumentBy(&AppDelegate::newDocument); }

    // Runs the given delegate command and finds what it made by comparing the open documents
    // before and after. The command returns nothing, and with several documents open a position in
    // the list would not tell which one is new.
    Shown newDocumentBy(void (AppDelegate::*make)())
    {
        const QList<DocumentBase*> before = DocumentController::shared().documents();
        (application->delegate.*make)();
        for (DocumentBase* document : DocumentController::shared().documents()) {
            if (!before.contains(document))
                return ShownDocument::of(document);
        }
        // A fatal gtest check cannot be used in a function that returns a value, so the failure is
        // recorded and an empty Shown goes back; the caller's own check of shown.view is what
        // stops the test.
        ADD_FAILURE() << "no new document";
        return Shown();
    }

    // Lists files and folders alike, so a copy kept as a folder would count too. An empty list is
    // how the tests show that no untitled copy remains.
    QStringList autosaveCopies() const
    {
        return QDir(autosaveFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

// The place is asked for once: filePath is empty until the first save sets it, so the second
// Ctrl+S finds a path and the number of panel requests stays at 1.
TEST_F(SavingRoadTest, CtrlSInANewDocumentAsksWhereThenTheWindowEditsThatFile)
{
    const Shown shown = newFountainDocument();
    ASSERT_TRUE(shown.view);
    EXPECT_EQ(shown.window->title(), u"Untitled");
    shown.typeAtEnd(QStringLiteral("INT. KITCHEN - NIGHT"));
    EXPECT_EQ(shown.window->title(), u"Untitled — Edited");

    const QString path = folder.filePath(QStringLiteral("kitchen.fountain"));
    // The reply has to be queued before the key is sent, because the checks after keyClick do not
    // wait: panel, reply and write are all expected to be over when it returns.
    panelAnswers = { path };
    QTest::keyClick(shown.view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(panelRequests.size(), 1) << "Ctrl+S shows the save panel";
    EXPECT_EQ(panelRequests.first().allowedExtension, u"fountain");
    EXPECT_TRUE(alerts.isEmpty());

    // Only the beginning is compared, which leaves open what the writer may put after the text.
    EXPECT_TRUE(contents(path).startsWith("INT. KITCHEN - NIGHT"));
    EXPECT_EQ(shown.document->filePath(), path);
    EXPECT_FALSE(shown.document->isDocumentEdited());
    EXPECT_EQ(shown.window->title(), u"kitchen.fountain");
    // A fresh RecentDocuments reads the list back from the defaults, so this shows the path was
    // stored, and stored first. On an empty list value(0) gives an empty string, and the check
    // fails without reading out of range.
    EXPECT_EQ(RecentDocuments(UserDefaults::standard()).paths().value(0), path);
    EXPECT_TRUE(autosaveCopies().isEmpty());

    // A second Ctrl+S writes to the file without asking again.
    shown.typeAtEnd(QStringLiteral("!"));
    QTest::keyClick(shown.view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(panelRequests.size(), 1);
    EXPECT_TRUE(contents(path).startsWith("INT. KITCHEN - NIGHT!"));
    EXPECT_EQ(shown.window->title(), u"kitchen.fountain");

    // A cancelled panel changes nothing.
    const Shown other = newFountainDocument();
    other.typeAtEnd(QStringLiteral("EXT. ROOF"));
    // The one queued reply went to the first save. A panel that finds none counts as cancelled, so
    // the request is recorded, making two, but the document gets no path and stays edited.
    other.menuItem(QStringLiteral("Save"))->trigger();
    EXPECT_EQ(panelRequests.size(), 2);
    EXPECT_TRUE(other.document->filePath().isEmpty());
    EXPECT_TRUE(other.document->isDocumentEdited());
}

// A save panel is for the document's own type: a name typed with another extension gets the
// type's added. "dock.fountain" used to receive the zip package, which every other program
// reads as a broken Fountain script.
TEST_F(SavingRoadTest, ANameTypedWithAnotherExtensionIsSavedUnderTheDocumentsOwn)
{
    const Shown shown = newDocument();
    ASSERT_TRUE(shown.view);
    shown.typeAtEnd(QStringLiteral("INT. DOCK - NIGHT"));
    // Taken from the window before saving, so that the file read back below is compared with what
    // the user saw.
    const QString text = shown.text();

    const QString typed = folder.filePath(QStringLiteral("dock.fountain"));
    // The type's extension is added to the typed name and does not replace its ending:
    // "dock.fountain" becomes "dock.fountain.tarnwick".
    const QString written = typed + QStringLiteral(".tarnwick");
    panelAnswers = { typed };
    QTest::keyClick(shown.view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(panelRequests.size(), 1);
    EXPECT_EQ(panelRequests.first().allowedExtension, u"tarnwick");
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(typed)) << "nothing is written under the Fountain name";
    // A zip archive with entries starts with these four bytes, so they show the package format
    // without unpacking the file.
    EXPECT_TRUE(contents(written).startsWith("PK\x03\x04"));
    EXPECT_EQ(shown.document->filePath(), written);
    EXPECT_EQ(shown.window->title(), u"dock.fountain.tarnwick");
    EXPECT_FALSE(shown.document->isDocumentEdited());
    Error error;
    // Reads the file into a second Document that has no window, with the type worked out from the
    // path. The unique_ptr owns it, so it goes away with the test and needs no closing.
    std::unique_ptr<DocumentBase> reread = DocumentController::shared().makeDocument(
        written, DocumentController::shared().typeForPath(written), &error);
    ASSERT_TRUE(reread) << error.localizedDescription.toStdString();
    auto* rereadDocument = qobject_cast<Document*>(reread.get());
    ASSERT_TRUE(rereadDocument && rereadDocument->textStorage());
    EXPECT_EQ(rereadDocument->textStorage()->string(), text);

    // Save As the same way; a name that ends in the type's extension in other letters keeps it.
    panelAnswers
        = { folder.filePath(QStringLiteral("pier.md")), folder.filePath(QStringLiteral("Pier.TARNWICK")) };
    // The two queued replies are used in order, one for each Save As. "pier.md" lacks the type's
    // extension and becomes "pier.md.tarnwick"; "Pier.TARNWICK" matches it when case is ignored,
    // so nothing is added.
    shown.menuItem(QStringLiteral("Save As…"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("pier.md"))));
    EXPECT_EQ(shown.document->filePath(), folder.filePath(QStringLiteral("pier.md.tarnwick")));
    shown.menuItem(QStringLiteral("Save As…"))->trigger();
    EXPECT_EQ(shown.document->filePath(), folder.filePath(QStringLiteral("Pier.TARNWICK")));
    EXPECT_TRUE(contents(folder.filePath(QStringLiteral("Pier.TARNWICK"))).startsWith("PK\x03\x04"));
    // One request from Ctrl+S and one from each Save As.
    EXPECT_EQ(panelRequests.size(), 3);
    EXPECT_TRUE(alerts.isEmpty());
}

// Choosing a stylesheet of another format makes the document that format's file: saved under
// the name the panel gives, it holds that format's bytes. A new or restored document switched to
// Screenplay or Novel used to write the zip package under a ".fountain" or ".md" name, and so did
// Save As of a package switched to Novel.
TEST_F(SavingRoadTest, AFileSavedAfterAStylesheetChangeHoldsTheFormatOfItsName)
{
    // Reads a file as a new document, with the type chosen from its path, and returns its text. On
    // failure it returns an empty string, which also fails the caller's comparison, since the
    // texts compared here are never empty.
    const auto reopenedText = [](const QString& path) -> QString {
        Error error;
        std::unique_ptr<DocumentBase> reread = DocumentController::shared().makeDocument(
            path, DocumentController::shared().typeForPath(path), &error);
        EXPECT_TRUE(reread) << error.localizedDescription.toStdString();
        auto* document = qobject_cast<Document*>(reread.get());
        return document && document->textStorage() ? document->textStorage()->string() : QString();
    };
    const QByteArray zip = "PK\x03\x04";
    const ForgetStylesheetChoices forgetChoices;

    // A package file to open, with a picture in its assets: a new document saved as
    // "barn.tarnwick", its window closed.
    const QString barn = folder.filePath(QStringLiteral("barn.tarnwick"));
    {
        const Shown maker = newDocument();
        ASSERT_TRUE(maker.view);
        // The asset gives the package something a text file cannot hold. It is what the question
        // in the "package" road names; the other roads have no assets and are expected to save
        // without any alert.
        maker.document->setAssets(
            FileWrapper::directory({ { QStringLiteral("loft.png"), FileWrapper::regularFile("picture") } }));
        maker.typeAtEnd(QStringLiteral("INT. BARN - DAY"));
        // The name is typed without an extension here, so the file on disk shows that the panel's
        // type supplies it: "barn" becomes "barn.tarnwick".
        panelAnswers = { folder.filePath(QStringLiteral("barn")) };
        QTest::keyClick(maker.view, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(maker.document->filePath(), barn);
        maker.window->performClose();
        // The document goes away some time after performClose. Waiting for the pointer to turn
        // null makes sure that opening the barn later reads the file, instead of bringing forward
        // a document that is still open.
        ASSERT_TRUE(TestSupport::waitFor([&] { return !maker.document; }, 3000));
    }
    ASSERT_TRUE(contents(barn).startsWith(zip));
    // Saving the barn was itself a panel request; it is dropped so that each road below counts
    // from zero.
    panelRequests.clear();

    // Each row is one way for a document to get into the window, followed by a stylesheet that
    // changes its format. The typed names have no extension, so row one must end as
    // "shed2.fountain", and they all differ, so no row meets a file written by an earlier one.
    const struct {
        const char* road;
        const char* stylesheet;
        const char* typed; // the name typed into the panel
        const char* extension; // the panel's, and the file's
    } roads[] = {
        { "new", "Screenplay", "shed2", "fountain" },
        { "new", "Plain Text", "shed3", "txt" },
        { "restored", "Novel", "shed", "md" },
        { "package", "Novel", "barn2", "md" },
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.typed);
        Shown shown;
        // The std::string makes this a comparison of characters; two plain char pointers would
        // compare addresses.
        if (road.road == std::string("package")) {
            shown = open(barn);
        } else {
            shown = newDocument();
            ASSERT_TRUE(shown.view);
            shown.typeAtEnd(QStringLiteral("INT. SHED - NIGHT\n\nRain."));
        }
        ASSERT_TRUE(shown.view);
        if (road.road == std::string("restored")) {
            // The untitled copy is written after the pause and read back as the next start
            // would read it, in a window of its own.
            clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
            // The copy is taken before the stylesheet changes, so it is still a package of the
            // application's own format.
            const QString copy = shown.document->autosavedContentsPath();
            ASSERT_TRUE(copy.endsWith(u".tarnwick")) << copy.toStdString();
            // Answering "Don't Save" removes the copy. Its bytes are therefore held in memory and
            // written back to the same path once the window is gone, which leaves the folder as a
            // stopped process would have left it.
            const QByteArray kept = contents(copy);
            answers = { QStringLiteral("Don't Save") };
            shown.window->performClose();
            ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 3000));
            write(copy, kept);
            const QList<DocumentBase*> reopened = application->delegate.reopenUntitledDocuments();
            ASSERT_EQ(reopened.size(), 1);
            shown = ShownDocument::of(reopened.first());
            ASSERT_TRUE(shown.view);
            EXPECT_EQ(shown.text(), u"INT. SHED - NIGHT\n\nRain.");
            // The "Don't Save" question is still in the list and would upset the alert checks
            // further down.
            alerts.clear();
        }
        // A fatal failure inside a helper returns from that helper alone. The wrapper passes it
        // on, so the test does not continue with a document that still has its old format.
        ASSERT_NO_FATAL_FAILURE(shown.chooseStylesheet(QString::fromLatin1(road.stylesheet)));

        if (road.road == std::string("package")) {
            // Its own Save still writes the package into its own file.
            shown.typeAtEnd(QStringLiteral("\n\nHay."));
            // The stylesheet has changed but the document still belongs to barn.tarnwick, so a
            // plain save goes there without a panel and keeps the package format. The format
            // changes only when Save As gives the document a file of another type.
            QTest::keyClick(shown.view, Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(panelRequests.isEmpty());
            EXPECT_TRUE(contents(barn).startsWith(zip));
            EXPECT_EQ(reopenedText(barn), shown.text());
            ASSERT_TRUE(shown.document->assets());
            EXPECT_TRUE(shown.document->assets()->fileWrappers().contains(QStringLiteral("loft.png")));
            // Save As a text file asks first, naming what the text file cannot keep.
            panelAnswers = { folder.filePath(QString::fromLatin1(road.typed)) };
            // Two replies are needed for one Save As: the panel's name first, then the question,
            // whose text already contains that name as "barn2.md".
            answers = { QStringLiteral("Save as Text") };
            shown.menuItem(QStringLiteral("Save As…"))->trigger();
            // The question may be answered after trigger() has returned. An empty list means the
            // reply was taken, and the processEvents call lets the save that follows from it run
            // before the checks.
            ASSERT_TRUE(TestSupport::waitFor([&] { return answers.isEmpty(); }));
            QApplication::processEvents();
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts.first().messageText, u"Save “barn2.md” as a Markdown file?");
            EXPECT_TRUE(alerts.first().informativeText.contains(u"the pictures and files in its assets"));
            alerts.clear();
        } else {
            // These documents are untitled, so a plain Save has to ask for a name and no Save As
            // is needed.
            panelAnswers = { folder.filePath(QString::fromLatin1(road.typed)) };
            shown.menuItem(QStringLiteral("Save"))->trigger();
        }
        const QString name = QString::fromLatin1(road.typed) + u'.' + QString::fromLatin1(road.extension);
        const QString path = folder.filePath(name);
        // Exactly one request in every road: the first Save of an untitled document, or the Save
        // As of the package, whose own Ctrl+S asked nothing.
        ASSERT_EQ(panelRequests.size(), 1);
        // The panel's type follows the chosen stylesheet and not the format the document started
        // with, so the barn, opened from a .tarnwick file, is offered "md" after the change to
        // Novel.
        EXPECT_EQ(panelRequests.first().allowedExtension, QString::fromLatin1(road.extension));
        EXPECT_TRUE(alerts.isEmpty());
        ASSERT_EQ(shown.document->filePath(), path);
        EXPECT_EQ(shown.window->title(), name);
        EXPECT_FALSE(contents(path).startsWith(zip));
        // Plain text must stand at the very start of the file, which a package under this name
        // could not satisfy.
        EXPECT_TRUE(contents(path).startsWith(shown.text().toUtf8())) << contents(path).constData();
        EXPECT_EQ(reopenedText(path), shown.text());

        // The window goes on editing that file in its format: Save, an autosave and Revert.
        shown.typeAtEnd(QStringLiteral("\n\nThunder."));
        QTest::keyClick(shown.view, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(panelRequests.size(), 1);
        EXPECT_TRUE(contents(path).startsWith(shown.text().toUtf8())) << contents(path).constData();
        // This is the text of the last save the user asked for, and the point Revert has to return
        // to.
        const QString saved = shown.text();
        shown.typeAtEnd(QStringLiteral(" Again."));
        // The delay is kept in milliseconds and the clock counts seconds; dividing by 1000.0 keeps
        // any fraction. The document has a path by now, so the autosave writes into that file and
        // not into an untitled copy.
        clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
        EXPECT_FALSE(shown.document->isDocumentEdited());
        EXPECT_TRUE(contents(path).startsWith(shown.text().toUtf8())) << contents(path).constData();
        EXPECT_EQ(shown.window->title(), name);
        // Revert brings back the version saved last.
        answers = { QStringLiteral("Revert") };
        // The autosave has just put " Again." into the file, yet Revert must go back to the text
        // before it. An autosave therefore does not move the version that Revert returns to, and
        // the file itself is brought back as well, as the reopened text shows.
        shown.menuItem(QStringLiteral("Revert to Saved"))->trigger();
        EXPECT_TRUE(TestSupport::waitFor([&] { return shown.text() == saved; }))
            << shown.text().toStdString();
        EXPECT_EQ(reopenedText(path), saved);
        EXPECT_TRUE(contents(barn).startsWith(zip)) << "the package it came from stays one";

        // The Revert question and the panel request belong to this road only. With the lists
        // empty, the check after closing shows that a reverted document closes without a question.
        answers.clear();
        alerts.clear();
        panelRequests.clear();
        shown.window->performClose();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 3000));
        EXPECT_TRUE(alerts.isEmpty());
    }
}

// "Cancel" to the question asked before a package goes into a text file writes nothing: the
// window stays on the file it had (or stays untitled), edited, and its own Save still writes the
// package there.
TEST_F(SavingRoadTest, CancelToSaveAsTextWritesNothingAndTheWindowKeepsItsFile)
{
    const ForgetStylesheetChoices forgetChoices;
    const QByteArray zip = "PK\x03\x04";
    // Used twice, for the package on disk and for the untitled document. Without an asset the
    // untitled document would have nothing to lose as text, and the question this test is about
    // would not come up.
    const FileWrapper picture
        = FileWrapper::directory({ { QStringLiteral("loft.png"), FileWrapper::regularFile("picture") } });
    const QString barn = folder.filePath(QStringLiteral("barn.tarnwick"));
    {
        const Shown maker = newDocument();
        ASSERT_TRUE(maker.view);
        maker.document->setAssets(picture);
        maker.typeAtEnd(QStringLiteral("INT. BARN - DAY"));
        panelAnswers = { barn };
        QTest::keyClick(maker.view, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(maker.document->filePath(), barn);
        maker.window->performClose();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !maker.document; }, 3000));
    }
    ASSERT_TRUE(contents(barn).startsWith(zip));

    for (const bool untitled : { true, false }) {
        SCOPED_TRACE(untitled ? "untitled, Ctrl+S" : "barn.tarnwick, Save As");
        panelRequests.clear();
        alerts.clear();
        // Read again in each round, so the comparison after Cancel is with the file as this round
        // found it.
        const QByteArray before = contents(barn);
        Shown shown = untitled ? newDocument() : open(barn);
        ASSERT_TRUE(shown.view);
        if (untitled)
            shown.document->setAssets(picture);
        ASSERT_NO_FATAL_FAILURE(shown.chooseStylesheet(QStringLiteral("Novel")));
        shown.typeAtEnd(QStringLiteral("\n\nHay."));
        // Taken after typing, so it already shows the edited state, which Cancel must leave as it
        // is.
        const QString title = shown.window->title();
        const QString text = folder.filePath(QStringLiteral("barn2.md"));
        panelAnswers = { text };
        answers = { QStringLiteral("Cancel") };
        if (untitled)
            QTest::keyClick(shown.view, Qt::Key_S, Qt::ControlModifier);
        else
            shown.menuItem(QStringLiteral("Save As…"))->trigger();
        ASSERT_EQ(panelRequests.size(), 1);
        // The panel comes first and the question second: the name is already chosen when the user
        // cancels, and still nothing may be written under it.
        EXPECT_EQ(panelRequests.first().allowedExtension, u"md");
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first().messageText, u"Save “barn2.md” as a Markdown file?");
        EXPECT_EQ(alerts.first().effectiveButtonTitles(),
            QStringList({ QStringLiteral("Save as Text"), QStringLiteral("Cancel") }));

        EXPECT_FALSE(QFileInfo::exists(text)) << "nothing is written";
        EXPECT_EQ(shown.document->filePath(), untitled ? QString() : barn);
        EXPECT_EQ(shown.window->title(), title);
        // Choosing a name in the panel must not count as saving. If the edited state were cleared
        // here, the window could close without asking and the text would be lost.
        EXPECT_TRUE(shown.document->isDocumentEdited());
        EXPECT_EQ(contents(barn), before);
        ASSERT_TRUE(shown.document->assets());
        EXPECT_TRUE(shown.document->assets()->fileWrappers().contains(QStringLiteral("loft.png")));
        if (!untitled) {
            // Its own Save still writes the package into its own file, unasked.
            QTest::keyClick(shown.view, Qt::Key_S, Qt::ControlModifier);
            // Both counts are totals for the round. The cancelled Save As accounts for one panel
            // and one alert, so unchanged numbers mean that this save asked nothing.
            EXPECT_EQ(panelRequests.size(), 1);
            EXPECT_EQ(alerts.size(), 1);
            EXPECT_TRUE(contents(barn).startsWith(zip));
            EXPECT_FALSE(shown.document->isDocumentEdited());
        }
        answers.clear();
        // The untitled round ends with unsaved text. Clearing the edited state lets the window
        // close without a question, for which no answer is queued.
        shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        shown.window->performClose();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 3000));
    }
}

// An export panel keeps its own type too: exporting the script "dock.fountain" to PDF under its
// own name used to write the PDF over the script.
TEST_F(SavingRoadTest, AnExportUnderTheNameOfTheDocumentsFileLeavesTheFileAlone)
{
    PDFOutput::install();
    const QByteArray script = "INT. DOCK - NIGHT\n\nWaves.\n";
    const QString path = write(QStringLiteral("dock.fountain"), script);
    const Shown shown = open(path);
    ASSERT_TRUE(shown.view);
    DocumentExportCommands* commands = DocumentExportCommands::commandsFor(shown.document);
    // The spy has to be connected before the export starts, or it could miss the signal.
    QSignalSpy finished(commands, &DocumentExportCommands::exportFinished);

    panelAnswers = { path };
    ASSERT_TRUE(shown.choose(QStringLiteral("PDF…")));
    // The export reports its end by a signal, so the files are looked at only after it has
    // arrived, with up to a minute allowed.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !finished.isEmpty(); }, 60000));
    ASSERT_EQ(panelRequests.size(), 1);
    EXPECT_EQ(panelRequests.first().allowedExtension, u"pdf");
    // The signal's first argument is the path that was written. The panel returned the script's
    // own name, and adding the type's extension gives "dock.fountain.pdf", a second file beside
    // the script.
    EXPECT_EQ(finished.first().first().toString(), path + QStringLiteral(".pdf"));
    EXPECT_EQ(contents(path), script) << "the script is left as it was";
    EXPECT_TRUE(contents(path + QStringLiteral(".pdf")).startsWith("%PDF-"));
    EXPECT_TRUE(alerts.isEmpty());
}

// Save As changes the document's path, and everything tied to the path has to move with it: the
// title, the edited state and the target of later saves. The first file gets none of the text
// typed in the window.
TEST_F(SavingRoadTest, SaveAsWritesASecondFileAndTheWindowFollowsIt)
{
    const QString first = folder.filePath(QStringLiteral("first.fountain"));
    write(first, "FADE IN:\n\nINT. HALL - DAY\n");
    const Shown shown = open(first);
    ASSERT_TRUE(shown.view);
    shown.typeAtEnd(QStringLiteral("\nA door opens."));
    const QString typed = shown.text();

    const QString second = folder.filePath(QStringLiteral("second.fountain"));
    panelAnswers = { second };
    ASSERT_TRUE(shown.menuItem(QStringLiteral("Save As…"))->isEnabled());
    shown.menuItem(QStringLiteral("Save As…"))->trigger();
    ASSERT_EQ(panelRequests.size(), 1);
    EXPECT_EQ(panelRequests.first().allowedExtension, u"fountain");
    EXPECT_EQ(shown.document->filePath(), second);
    EXPECT_EQ(shown.window->title(), u"second.fountain");
    EXPECT_FALSE(shown.document->isDocumentEdited());
    // The comparison can be exact because the clock is not advanced between opening and Save As,
    // so no autosave has written the typed line into the first file.
    EXPECT_EQ(contents(first), "FADE IN:\n\nINT. HALL - DAY\n") << "the first file is left as it was";

    // The second file opens equal to what the window showed.
    Error error;
    std::unique_ptr<DocumentBase> reread = DocumentController::shared().makeDocument(
        second, DocumentController::shared().typeForPath(second), &error);
    ASSERT_TRUE(reread) << error.localizedDescription.toStdString();
    auto* rereadDocument = qobject_cast<Document*>(reread.get());
    ASSERT_TRUE(rereadDocument && rereadDocument->textStorage());
    EXPECT_EQ(rereadDocument->textStorage()->string(), typed);

    // Later saves go to the second file.
    shown.typeAtEnd(QStringLiteral(" It creaks."));
    shown.menuItem(QStringLiteral("Save"))->trigger();
    EXPECT_TRUE(QString::fromUtf8(contents(second)).contains(u"It creaks."));
    EXPECT_EQ(contents(first), "FADE IN:\n\nINT. HALL - DAY\n");
}

// The menu item follows the edited state: disabled right after opening, enabled once something is
// typed.
TEST_F(SavingRoadTest, RevertToSavedRestoresTheFileAfterConfirmation)
{
    const QString path = folder.filePath(QStringLiteral("revert.fountain"));
    write(path, "INT. CELLAR - NIGHT\n");
    const Shown shown = open(path);
    ASSERT_TRUE(shown.view);
    EXPECT_FALSE(shown.menuItem(QStringLiteral("Revert to Saved"))->isEnabled()) << "nothing to revert";
    shown.typeAtEnd(QStringLiteral("Water drips."));
    ASSERT_TRUE(shown.menuItem(QStringLiteral("Revert to Saved"))->isEnabled());

    // Cancel keeps the changes; Revert reads the file again.
    answers = { QStringLiteral("Cancel") };
    shown.menuItem(QStringLiteral("Revert to Saved"))->trigger();
    // The reply is taken first and its consequences come after it, so events are run once more
    // before the text is checked. A revert started in spite of Cancel would otherwise show up too
    // late for this check.
    ASSERT_TRUE(TestSupport::waitFor([&] { return answers.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_TRUE(shown.text().endsWith(u"Water drips."));

    answers = { QStringLiteral("Revert") };
    shown.menuItem(QStringLiteral("Revert to Saved"))->trigger();
    // The total for the test: the cancelled question and this one.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.last().messageText,
        u"Do you want to revert to the most recently saved version of the document “revert.fountain”?");
    // The text is polled because the file may be read again only after the question has closed.
    EXPECT_TRUE(TestSupport::waitFor([&] { return shown.text() == u"INT. CELLAR - NIGHT\n"; }))
        << shown.text().toStdString();
    EXPECT_FALSE(shown.document->isDocumentEdited());
    EXPECT_EQ(shown.window->title(), u"revert.fountain");
    EXPECT_EQ(contents(path), "INT. CELLAR - NIGHT\n");
}

TEST_F(SavingRoadTest, AnOpenedFileIsWrittenAfterTypingPausesOrSteadyTypingGoesOn)
{
    const QString path = folder.filePath(QStringLiteral("autosave.fountain"));
    write(path, "INT. OFFICE - DAY\n");
    const Shown shown = open(path);
    ASSERT_TRUE(shown.view);

    // A pause of the autosave delay writes the file; the window stays open.
    shown.typeAtEnd(QStringLiteral("Phones ring."));
    // Stops half a second short of the delay and then adds that half second. The two steps make up
    // the delay exactly, so the file must be untouched after the first and written after the
    // second.
    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0 - 0.5);
    EXPECT_EQ(contents(path), "INT. OFFICE - DAY\n") << "not before the pause is over";
    clock().advance(0.5);
    EXPECT_TRUE(contents(path).startsWith("INT. OFFICE - DAY\nPhones ring."));
    EXPECT_FALSE(shown.document->isDocumentEdited());
    EXPECT_EQ(shown.window->title(), u"autosave.fountain");

    // Typing that never pauses that long is still written within 30 seconds.
    for (int second = 0; second < 30; second += 2) {
        // The loop runs fifteen times, for 0, 2 and so on up to 28, with one letter and two
        // seconds each time: 30 seconds in all without a longer pause.
        shown.typeAtEnd(QStringLiteral("x"));
        EXPECT_TRUE(shown.document->isDocumentEdited()) << second;
        clock().advance(2);
    }
    // Fifteen letters are typed but only ten in a row are required, so the test does not fix the
    // exact moment of the write within those 30 seconds.
    EXPECT_TRUE(contents(path).contains("xxxxxxxxxx"));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(SavingRoadTest, AFailedAutosaveShowsOneAlertAndLeavesTheFileAsItWas)
{
    const QString inside = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(inside));
    const QString path = inside + QStringLiteral("/locked.fountain");
    write(path, "INT. VAULT - NIGHT\n");
    const Shown shown = open(path);
    ASSERT_TRUE(shown.view);

    // A folder that takes no new files: the atomic write cannot make its temporary file.
    QFile::setPermissions(inside, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Tells where the script really lies: at its own path, or in the renamed folder when the
    // second way of making the save fail is used.
    QString kept = path;
    // Whether the permissions hold is tried out and not assumed. If a file can still be created,
    // the folder is renamed, the document's path then leads nowhere, and the autosave fails for
    // that reason instead.
    if (QFile probe(inside + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
        // Permissions do not bind this user (root): take the folder away instead.
        probe.close();
        probe.remove();
        const QString moved = folder.filePath(QStringLiteral("moved"));
        ASSERT_TRUE(QDir().rename(inside, moved));
        kept = moved + QStringLiteral("/locked.fountain");
    }

    shown.typeAtEnd(QStringLiteral("Alarms."));
    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, u"The document “locked.fountain” could not be saved.");
    EXPECT_FALSE(alerts.first().informativeText.isEmpty());
    // A failed write must not clear the edited state, because that state is what makes the window
    // ask before it closes.
    EXPECT_TRUE(shown.document->isDocumentEdited()) << "the changes are kept";
    EXPECT_EQ(contents(kept), "INT. VAULT - NIGHT\n");

    // While that alert is open, further failures add none.
    shown.typeAtEnd(QStringLiteral("!"));
    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
    // No answer was queued for the first alert, which is what keeps it open during this second
    // failure.
    EXPECT_EQ(alerts.size(), 1);

    // Closing tries once more and asks: Cancel keeps the window, the other answer lets it go.
    answers = { QStringLiteral("Cancel") };
    shown.window->performClose();
    ASSERT_TRUE(TestSupport::waitFor([&] { return answers.isEmpty(); }));
    QApplication::processEvents();
    // The autosave alert and the question on closing. Both use the same message, but the second
    // offers a choice, so the buttons are what tell them apart.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.last().messageText, u"The document “locked.fountain” could not be saved.");
    EXPECT_EQ(alerts.last().buttonTitles,
        QStringList({ QStringLiteral("Cancel"), QStringLiteral("Close Without Saving") }));
    // The window pointer is tested before it is used, because a window that had closed by mistake
    // could already be gone.
    EXPECT_TRUE(shown.window && shown.window->isVisible());
    EXPECT_TRUE(shown.document && shown.document->isDocumentEdited());
    answers = { QStringLiteral("Close Without Saving") };
    shown.window->performClose();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 3000));
    EXPECT_EQ(alerts.size(), 3) << "the answer is not followed by another alert";
    EXPECT_EQ(contents(kept), "INT. VAULT - NIGHT\n");
    // Gives back the write permission so that the temporary folder can be removed with its
    // contents. If the folder was renamed above, nothing lies at this path and the call changes
    // nothing.
    QFile::setPermissions(inside, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(SavingRoadTest, ClosingAnEditedUntitledDocumentAsksAndEachAnswerDoesWhatItSays)
{
    const QString savedPath = folder.filePath(QStringLiteral("closing.fountain"));
    // Each row names a button and what must follow from it. "Save…" has to stay last: all rows
    // share one path, and the file it writes would make the check that no file exists fail in any
    // row after it.
    const struct {
        const char* answer;
        bool windowStays;
        bool fileWritten;
    } cases[] = {
        { "Cancel", true, false },
        { "Don't Save", false, false },
        { "Save…", false, true },
    };
    for (const auto& road : cases) {
        SCOPED_TRACE(road.answer);
        alerts.clear();
        const Shown shown = newFountainDocument();
        ASSERT_TRUE(shown.view);
        shown.typeAtEnd(QStringLiteral("EXT. BRIDGE - DAWN"));
        // The untitled copy is written after the pause, as after a crash it would be found.
        clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
        // The copy must be there before the question is asked; otherwise the later check that none
        // is left would prove nothing.
        ASSERT_EQ(autosaveCopies().size(), 1);

        // The ellipsis in "Save…" is not a Latin-1 character, so the answer is decoded as UTF-8.
        answers = { QString::fromUtf8(road.answer) };
        // Queued in every row although only "Save…" should open the panel. If another answer
        // opened it by mistake, the file would be written and the check on savedPath would notice.
        panelAnswers = { savedPath };
        shown.window->performClose();
        ASSERT_TRUE(TestSupport::waitFor([&] { return answers.isEmpty(); }));
        QApplication::processEvents();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(
            alerts.first().messageText, u"Do you want to save the changes made to the document “Untitled”?");
        EXPECT_EQ(alerts.first().buttonTitles,
            QStringList({ QStringLiteral("Save…"), QStringLiteral("Don't Save"), QStringLiteral("Cancel") }));

        // After Cancel the window and its text are still there, so the test lets the document go
        // itself: the copy is dropped and the edited state cleared, which makes the second close
        // pass without a question.
        if (road.windowStays) {
            EXPECT_TRUE(shown.window && shown.window->isVisible());
            EXPECT_EQ(shown.text(), u"EXT. BRIDGE - DAWN");
            EXPECT_TRUE(shown.document->isDocumentEdited());
            shown.document->discardAutosavedContents();
            shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
            shown.window->performClose();
        }
        EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 3000));
        EXPECT_TRUE(autosaveCopies().isEmpty()) << "nothing is left behind";
        EXPECT_EQ(QFileInfo::exists(savedPath), road.fileWritten);
        if (road.fileWritten) {
            EXPECT_TRUE(contents(savedPath).startsWith("EXT. BRIDGE - DAWN"));
        }
    }
}

TEST_F(SavingRoadTest, QuittingAsksForEachEditedUntitledDocumentAfterTheSprintQuestion)
{
    bool quit = false;
    // The handler only sets a flag, so the test can see that the quit went through and carry on
    // running.
    application->delegate.setQuitHandler([&] { quit = true; });
    const Shown first = newFountainDocument();
    const Shown second = newFountainDocument();
    first.typeAtEnd(QStringLiteral("ONE"));
    second.typeAtEnd(QStringLiteral("TWO"));

    // Cancel on the first question stops the quit.
    answers = { QStringLiteral("Cancel") };
    // Two documents are edited but only one answer is queued. Cancel has to end the whole round,
    // so the second document is never asked about and the number of alerts stays at 1.
    application->delegate.terminate();
    ASSERT_TRUE(TestSupport::waitFor([&] { return answers.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_FALSE(quit);
    EXPECT_EQ(alerts.size(), 1);
    // The pending state must be gone after Cancel, so that the next terminate() starts a new round
    // of questions.
    EXPECT_FALSE(application->delegate.isTerminationPending());

    // Don't Save for both: the quit goes ahead and no copy is left.
    answers = { QStringLiteral("Don't Save"), QStringLiteral("Don't Save") };
    application->delegate.terminate();
    EXPECT_TRUE(TestSupport::waitFor([&] { return quit; }));
    // One question from the cancelled attempt and one for each of the two documents now.
    EXPECT_EQ(alerts.size(), 3);
    EXPECT_TRUE(autosaveCopies().isEmpty());
}

TEST_F(SavingRoadTest, OpeningAndClosingAPlainTextFileLeavesItsBytesAndTimeAlone)
{
    // The same text with both kinds of line ending. A save that unified the endings would change
    // the bytes of one of the files, and a save that kept them would still change the time.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        { "lf.fountain", "Title: Lines\n\nINT. ROOM - DAY\n\nA lamp.\n" },
        { "crlf.fountain", "Title: Lines\r\n\r\nINT. ROOM - DAY\r\n\r\nA lamp.\r\n" },
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = folder.filePath(QString::fromLatin1(file.name));
        write(path, file.bytes);
        {
            // The file is dated three days back, so that a write during the test cannot end up
            // with the same time. The inner block closes the file before its time is read.
            QFile stamped(path);
            ASSERT_TRUE(stamped.open(QIODevice::ReadWrite));
            ASSERT_TRUE(stamped.setFileTime(
                QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        }
        // Read from the disk and not computed, because a file system may store a coarser time than
        // the one asked for.
        const QDateTime before = QFileInfo(path).lastModified();

        const Shown shown = open(path);
        ASSERT_TRUE(shown.split);
        using Panel = MainSplitViewController::SideboardPanel;
        // Visiting the panels and storing the sidebar's width changes only how the window looks;
        // none of it may mark the document as edited, since an edited document gets written.
        for (const Panel panel :
            { Panel::Bin, Panel::Locations, Panel::Statistics, Panel::Scratchpad, Panel::Navigator })
            shown.split->switchToPanel(panel);
        shown.split->saveSidebarWidth();
        EXPECT_FALSE(shown.document->isDocumentEdited());
        EXPECT_EQ(shown.window->title(), QString::fromLatin1(file.name));
        // A minute is well past the 30 seconds within which steady typing is written, so a
        // document wrongly marked as edited would have reached the file by now.
        clock().advance(60);

        shown.window->performClose();
        EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 3000));
        EXPECT_TRUE(alerts.isEmpty());
        EXPECT_EQ(contents(path), file.bytes);
        EXPECT_EQ(QFileInfo(path).lastModified(), before);
    }
}

TEST_F(SavingRoadTest, OpenRecentListsTheFilesOpenedAndClearMenuEmptiesIt)
{
    const QString path = folder.filePath(QStringLiteral("recent.fountain"));
    write(path, "INT. LIBRARY - DAY\n");
    // The list is kept in the standard defaults and can hold paths from earlier tests. It is
    // emptied before the file is opened, so the menu below must show exactly one.
    RecentDocuments(UserDefaults::standard()).clear();
    const Shown shown = open(path);
    ASSERT_TRUE(shown.controller);
    MainMenuController* menus = shown.controller->menuController();
    ASSERT_TRUE(menus && menus->openRecentMenu());
    // The menu is never popped up here, so it is filled by a direct call, before its actions are
    // read and again after the list is cleared.
    menus->fillOpenRecentMenu();
    QStringList titles;
    for (QAction* item : menus->openRecentMenu()->actions())
        titles.append(item->text());
    // The empty title in the middle is the separator between the files and "Clear Menu".
    EXPECT_EQ(
        titles, QStringList({ QStringLiteral("recent.fountain"), QString(), QStringLiteral("Clear Menu") }));

    // Choosing it brings the open window forward instead of opening it twice.
    menus->openRecentMenu()->actions().first()->trigger();
    EXPECT_EQ(DocumentController::shared().documents().size(), 1);

    // The last action is "Clear Menu", as the titles above show; the first is the most recent
    // file.
    menus->openRecentMenu()->actions().last()->trigger();
    EXPECT_TRUE(RecentDocuments(UserDefaults::standard()).paths().isEmpty());
    menus->fillOpenRecentMenu();
    // Two of the three actions are left once the file is gone, and with nothing to clear the last
    // one is disabled.
    ASSERT_EQ(menus->openRecentMenu()->actions().size(), 2);
    EXPECT_FALSE(menus->openRecentMenu()->actions().last()->isEnabled());
}

// --- a process killed while the user writes ----------------------------------------------------

// The child's side: started by the test below with the road in the environment, it writes,
// waits for the autosave and says so, then waits to be killed.
TEST(SavingRoadChild, WritesAndWaitsToBeKilled)
{
    // In an ordinary run of all tests the variable is not set, and the test is skipped instead of
    // waiting a minute for a kill that never comes.
    const QString road = qEnvironmentVariable("TW_SAVING_CHILD");
    if (road.isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledProcessLosesNothing";
    HideableToolbarView::setAnimationDurationScale(0);
    // This is the parent's autosave folder, handed over in the environment, so the copies written
    // here outlive the process where the parent will look for them.
    DocumentController::shared().setAutosaveFolder(qEnvironmentVariable("TW_SAVING_AUTOSAVE"));
    LaunchedApplication application(qEnvironmentVariable("TW_SAVING_CACHES"), true);
    // A short real delay: the child lives on the real event loop.
    DocumentController::shared().setAutosaveDelay(50);
    Shown shown;
    // "file" opens the parent's file and "new" makes a document of the application's own format;
    // any other value, "untitled" from the parent, makes a Fountain document.
    if (road == u"file") {
        shown = ShownDocument::of(
            application.delegate.openFiles({ qEnvironmentVariable("TW_SAVING_PATH") }, true).value(0));
    } else if (road == u"new") {
        application.delegate.newDocument();
        shown = ShownDocument::of(DocumentController::shared().documents().value(0));
    } else {
        application.delegate.newFountainDocument();
        shown = ShownDocument::of(DocumentController::shared().documents().value(0));
    }
    ASSERT_TRUE(shown.view);
    shown.typeAtEnd(QStringLiteral("Nothing is lost."));
    // The sign of a finished autosave depends on the document. One with a file is no longer edited
    // once it is written, while an untitled one stays edited and instead gets a path for its copy.
    const auto written = [&] {
        return road == u"file" ? !shown.document->isDocumentEdited()
                               : !shown.document->autosavedContentsPath().isEmpty();
    };
    ASSERT_TRUE(TestSupport::waitFor(written, 20000));
    // The parent waits for exactly this line. Output to a pipe is buffered, so without the flush
    // the line would stay in this process and be lost when it is killed.
    std::fputs("written\n", stdout);
    std::fflush(stdout);
    // The condition is never true, so this simply keeps the process alive for up to a minute.
    // Getting past it means that the parent did not kill it.
    TestSupport::waitFor([] { return false; }, 60000);
    ADD_FAILURE() << "not killed";
}

TEST_F(SavingRoadTest, KilledProcessLosesNothingAndUntitledWorkComesBack)
{
    const QString path = folder.filePath(QStringLiteral("killed.fountain"));
    write(path, "INT. STUDY - NIGHT\n");
    // A file, a new Fountain document and a new document of the application's own format.
    for (const QString& road :
        { QStringLiteral("file"), QStringLiteral("untitled"), QStringLiteral("new") }) {
        SCOPED_TRACE(road.toStdString());
        QProcess child;
        // Starts from the parent's own environment, so that the child finds its libraries and
        // settings as the parent does, and adds the road and the paths to it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TW_SAVING_CHILD"), road);
        environment.insert(QStringLiteral("TW_SAVING_PATH"), path);
        // Both processes use the same autosave folder, which is how the parent's application can
        // later reopen what the child left, while the caches are kept apart.
        environment.insert(QStringLiteral("TW_SAVING_AUTOSAVE"), autosaveFolder());
        environment.insert(
            QStringLiteral("TW_SAVING_CACHES"), folder.filePath(QStringLiteral("child-caches")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        // Standard error is kept separate, so "said" holds only what the child printed to standard
        // output and its errors remain available for the failure message.
        child.setProcessChannelMode(QProcess::SeparateChannels);
        // The child is this same test program, with a filter that runs nothing but the waiting
        // test above.
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=SavingRoadChild.*"), QStringLiteral("--gtest_brief=1") });
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        // Output can arrive in pieces, so it is collected until the line is complete. The loop
        // also ends when the child stops or stays silent for 30 seconds, and the check after it
        // then fails with whatever was said.
        while (!said.contains("written\n") && child.state() == QProcess::Running
            && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        ASSERT_TRUE(said.contains("written\n"))
            << said.constData() << child.readAllStandardError().constData();
        ::kill(pid_t(child.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the child had no chance to save on its way out and whatever
        // is found now was written before. CrashExit confirms that the signal ended it.
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        // A document with a file was autosaved straight into it, so there is no untitled copy to
        // bring back.
        if (road == u"file") {
            EXPECT_TRUE(contents(path).startsWith("INT. STUDY - NIGHT\nNothing is lost."));
            continue;
        }
        // The next launch reopens the untitled document, edited, with its text.
        ASSERT_EQ(autosaveCopies().size(), 1);
        // The parent's application plays the next launch: it has never seen this document and
        // knows it only from the copy in the shared folder.
        const QList<DocumentBase*> reopened = application->delegate.reopenUntitledDocuments();
        ASSERT_EQ(reopened.size(), 1);
        const Shown shown = ShownDocument::of(reopened.first());
        ASSERT_TRUE(shown.view);
        EXPECT_TRUE(shown.document->filePath().isEmpty());
        EXPECT_EQ(shown.text(), u"Nothing is lost.");
        // The restored document still has no file of its own, so it has to come back as edited;
        // otherwise closing it would drop the text without a question.
        EXPECT_EQ(shown.window->title(), u"Untitled — Edited");
        EXPECT_TRUE(alerts.isEmpty());
        // Let it go, as "Don't Save" would, before the next road.
        shown.document->discardAutosavedContents();
        // With the edited state cleared the window closes without asking, and with the copy gone
        // the next road again finds exactly one in the folder.
        shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        shown.window->performClose();
        EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.document; }, 3000));
    }
}

} // namespace SavingRoadTests
