#include "AnsweredApplicationTest.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/DocumentExportCommands.h"
#include "app/DocumentSaving.h"
#include "app/FolderWindowController.h"
#include "app/launch/LaunchScreenViewController.h"
#include "app/model/SingleInstance.h"
#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "documents/TemplateType.h"
#include "documents/TextStorage.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/FontSpec.h"
#include "platform/Mnemonics.h"
#include "platform/ParagraphStyle.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/OpenPanel.h"
#include "platform/widgets/PrintPanel.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/WindowController.h"
#include "text/InsertionPoint.h"
#include "window/HideableToolbarView.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <optional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace FilesOutsideTheWindowRoadTests {

QByteArray contents(const QString& path)
{
    return TestSupport::readFile(path);
}

// As careful programs (and sync tools) write: a new file renamed over the old one.
bool replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000) || !process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The application as main() starts it, with the panels, the alerts and the clock of autosaves
// and file checks in the test's hands.
class FilesOutsideTheWindowRoadTest : public AnsweredApplicationTest {
protected:
    void SetUp() override
    {
        PDFOutput::install();
        AnsweredApplicationTest::SetUp();
    }

    // Lets the watcher see what changed and the debounced look at the file run.
    void letFileChecksRun()
    {
        ASSERT_TRUE(TestSupport::waitFor([] { return DocumentController::shared().hasPendingFileChecks(); }));
        clock().advance(DocumentController::fileCheckDelay);
    }
};

// Another program wrote an open file and nothing noticed; the next autosave or close wrote
// over it.
TEST_F(FilesOutsideTheWindowRoadTest, AnOutsideWriteReloadsACleanFileAndAsksAboutAnEditedOne)
{
    const QString path = write(u"Harbour.fountain"_s, "EXT. HARBOUR - NIGHT\n\nFog.\n");
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);

    // Unedited: the window shows the new text at once and asks nothing.
    ASSERT_TRUE(replaceFile(path, "EXT. HARBOUR - DAWN\n\nGulls.\n"));
    letFileChecksRun();
    EXPECT_EQ(shown.text(), u"EXT. HARBOUR - DAWN\n\nGulls.\n"_s);
    EXPECT_FALSE(shown.document->isDocumentEdited());
    EXPECT_TRUE(alerts.isEmpty());

    // Edited: the question, answered each way.
    const struct {
        QString answer;
        QByteArray outside;
        bool keeps;
    } cases[] = {
        { DocumentSaving::loadVersionOnDiskButtonTitle(), "INT. CABIN - NIGHT\n\nA lamp.\n", false },
        { DocumentSaving::keepThisVersionButtonTitle(), "INT. CABIN - DAY\n\nSun.\n", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        shown.typeAtEnd(u"Mine."_s);
        const QString typed = shown.text();
        ASSERT_TRUE(shown.document->isDocumentEdited());
        alerts.clear();
        answers = { c.answer };
        ASSERT_TRUE(replaceFile(path, c.outside));
        letFileChecksRun();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first().messageText, DocumentSaving::outsideChangeMessage(u"Harbour.fountain"_s));
        // The answer arrives from the event loop.
        ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document->hasUnansweredOutsideChange(); }));
        if (c.keeps) {
            EXPECT_EQ(shown.text(), typed);
            EXPECT_TRUE(shown.document->isDocumentEdited());
            // Kept: the next autosave writes this version over the other one.
            clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
            EXPECT_TRUE(contents(path).startsWith(typed.toUtf8()));
            EXPECT_FALSE(shown.document->isDocumentEdited());
        } else {
            EXPECT_EQ(shown.text(), QString::fromUtf8(c.outside));
            EXPECT_FALSE(shown.document->isDocumentEdited());
            // What the other program wrote stays: the autosave due for the typing writes nothing.
            clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
            EXPECT_EQ(contents(path), c.outside);
        }
    }

    // Deleted while open: the text stays and counts as unsaved; the timed autosave says the file
    // is gone instead of bringing it back, and closing asks before the text goes.
    alerts.clear();
    const QString text = shown.text();
    ASSERT_TRUE(QFile::remove(path));
    letFileChecksRun();
    EXPECT_EQ(shown.text(), text);
    EXPECT_TRUE(shown.document->isDocumentEdited());
    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
    EXPECT_FALSE(QFile::exists(path)) << "no timer brings a deleted file back";
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, DocumentSaving::saveFailedMessage(u"Harbour.fountain"_s));
    EXPECT_TRUE(alerts.first().informativeText.contains(u"moved or deleted"_s));
    answers = { DocumentSaving::cancelButtonTitle() };
    shown.window->performClose();
    ASSERT_TRUE(TestSupport::waitFor([&] { return answers.isEmpty(); }));
    QApplication::processEvents();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.last().buttonTitles,
        QStringList({ DocumentSaving::cancelButtonTitle(), DocumentSaving::closeAnywayButtonTitle() }));
    EXPECT_TRUE(shown.document);
    EXPECT_EQ(shown.text(), text);
    // An explicit Save writes the file again.
    shown.menuItem(u"Save"_s)->trigger();
    EXPECT_EQ(contents(path), text.toUtf8());
    EXPECT_FALSE(shown.document->isDocumentEdited());
}

#ifdef TW_APP_BINARY
// A second start on an open file edited it in a second process, and the last to close won.
TEST_F(FilesOutsideTheWindowRoadTest, ASecondStartHandsItsFilesToTheRunningApplication)
{
    const QString socket = folder.filePath(u"instance.socket"_s);
    SingleInstance running(socket);
    ASSERT_TRUE(running.listen());
    QObject::connect(&running, &SingleInstance::filesReceived, &application->delegate,
        [this](const QStringList& paths) { application->delegate.openReceivedFiles(paths); });

    const QString first = write(u"First.fountain"_s, "INT. HALL - DAY\n");
    const QString second = write(u"Second.md"_s, "# Notes\n");
    const ShownDocument shown = open(first);
    ASSERT_TRUE(shown.view);

    const auto secondStart = [&](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TARNWICK_INSTANCE_SOCKET"_s, socket);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.remove(u"TARNWICK_SINGLE_INSTANCE"_s);
        environment.remove(u"TARNWICK_SCREENSHOT"_s);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral(TW_APP_BINARY), arguments);
        // The running side answers from this event loop while the second start waits.
        if (!finished.wait(60000)) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };

    // The open file, named relative to the second start's folder: one document, one window.
    EXPECT_EQ(secondStart({ u"First.fountain"_s }), 0);
    ASSERT_EQ(DocumentController::shared().documents().size(), 1);
    EXPECT_EQ(shown.document->windowControllers().size(), 1);

    // Started with no file, it only brings the running application forward.
    EXPECT_EQ(secondStart({}), 0);
    EXPECT_EQ(DocumentController::shared().documents().size(), 1);

    // Another file opens here, in a window of its own.
    EXPECT_EQ(secondStart({ second }), 0);
    ASSERT_EQ(DocumentController::shared().documents().size(), 2);
    DocumentBase* opened = DocumentController::shared().documentForPath(second);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->windowControllers().size(), 1);
    EXPECT_TRUE(alerts.isEmpty());
}
#endif

// The converted window came up unstyled, its Save did nothing and closing it asked nothing.
TEST_F(FilesOutsideTheWindowRoadTest, ConvertGivesAStyledWindowWhoseSaveWritesATarnwickDocument)
{
    const QByteArray script = "EXT. GARDEN - NIGHT\n\nRain falls.\n\nMARY\nWhere is he?\n";
    const QString path = write(u"Garden.fountain"_s, script);
    const ShownDocument original = open(path);
    ASSERT_TRUE(original.view);
    original.document->setTemplateType(TemplateType::Stageplay);
    const QString stylesheet = original.document->stylesheetName();

    QAction* convert = original.menuItem(u"Convert to .tarnwick..."_s);
    ASSERT_TRUE(convert && convert->isEnabled());
    convert->trigger();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !original.document; }));
    DocumentBase* made = nullptr;
    for (DocumentBase* candidate : DocumentController::shared().documents()) {
        if (candidate->displayName() == u"Garden (converted)"_s)
            made = candidate;
    }
    ASSERT_TRUE(made);
    const ShownDocument converted = ShownDocument::of(made);
    ASSERT_TRUE(converted.view);
    EXPECT_EQ(converted.window->title(), u"Garden (converted) — Edited"_s);
    EXPECT_EQ(converted.text(), QString::fromUtf8(script));

    // Styled as the screenplay it is, and drawn so on the text the two windows shared, also once
    // the first window is gone.
    const QString text = converted.text();
    const qsizetype heading = text.indexOf(u"EXT.");
    const qsizetype action = text.indexOf(u"Rain");
    const qsizetype cue = text.indexOf(u"MARY");
    const qsizetype dialogue = text.indexOf(u"Where");
    const QTextDocument* drawn = converted.view->document();
    const auto drawnBold = [&](qsizetype position) {
        const QTextBlock block = drawn->findBlock(int(position));
        const QTextLayout* layout = block.layout();
        if (!layout)
            return false;
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            if (range.start <= position - block.position()
                && position - block.position() < range.start + range.length
                && range.format.fontWeight() >= QFont::Bold)
                return true;
        }
        return block.charFormat().fontWeight() >= QFont::Bold;
    };
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(TestSupport::waitFor([&] { return drawnBold(heading); }));
    EXPECT_FALSE(drawnBold(action));
    EXPECT_GT(drawn->findBlock(int(dialogue)).blockFormat().leftMargin(),
        drawn->findBlock(int(action)).blockFormat().leftMargin());
    const TextEngine* engine = converted.view->engine();
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->attributesAt(heading).font().value_or(FontSpec()).isBold());
    EXPECT_FALSE(engine->attributesAt(action).font().value_or(FontSpec()).isBold());
    EXPECT_GT(engine->paragraphStyleAt(cue).headIndent(), engine->paragraphStyleAt(dialogue).headIndent());
    EXPECT_GT(engine->paragraphStyleAt(dialogue).headIndent(), engine->paragraphStyleAt(action).headIndent());
    // Typing in it counts once per change: undoing it leaves only the conversion's own change.
    const int changes = converted.document->changeCount();
    converted.typeAtEnd(u"Soon."_s);
    ASSERT_GT(converted.document->changeCount(), changes);
    while (converted.document->changeCount() > changes && converted.document->undoManager()->canUndo())
        converted.document->undoManager()->undo();
    EXPECT_EQ(converted.text(), QString::fromUtf8(script));
    EXPECT_EQ(converted.document->changeCount(), changes);

    // Closing it edited asks as any untitled document does.
    answers = { DocumentSaving::cancelButtonTitle() };
    EXPECT_FALSE(converted.window->performClose());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, DocumentSaving::saveChangesMessage(u"Garden (converted)"_s));

    // Save asks where, in the application's own format, and the file opens as it was.
    const QString saved = folder.filePath(u"Garden.tarnwick"_s);
    panelAnswers = { saved };
    QAction* save = converted.menuItem(u"Save"_s);
    ASSERT_TRUE(save && save->isEnabled());
    save->trigger();
    ASSERT_EQ(panelRequests.size(), 1);
    EXPECT_EQ(panelRequests.first().allowedExtension, u"tarnwick"_s);
    EXPECT_EQ(converted.document->filePath(), saved);
    EXPECT_FALSE(converted.document->isDocumentEdited());
    EXPECT_EQ(converted.window->title(), u"Garden.tarnwick"_s);
    ASSERT_EQ(alerts.size(), 1) << alerts.constLast().informativeText.toStdString();

    Error error;
    std::unique_ptr<DocumentBase> reread = DocumentController::shared().makeDocument(
        saved, DocumentController::shared().typeForPath(saved), &error);
    ASSERT_TRUE(reread) << error.localizedDescription.toStdString();
    auto* reopened = qobject_cast<Document*>(reread.get());
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(reopened->textStorage());
    EXPECT_EQ(reopened->textStorage()->string(), QString::fromUtf8(script));
    EXPECT_EQ(reopened->mode(), DocumentMode::fountain);
    EXPECT_EQ(reopened->templateType(), TemplateType::Stageplay);
    EXPECT_EQ(reopened->stylesheetName(), stylesheet);

    // Save As works on it too, in the same format.
    panelAnswers = { folder.filePath(u"Garden copy.tarnwick"_s) };
    converted.menuItem(u"Save As…"_s)->trigger();
    ASSERT_EQ(panelRequests.size(), 2);
    EXPECT_EQ(panelRequests.at(1).allowedExtension, u"tarnwick"_s);
    EXPECT_TRUE(QFile::exists(folder.filePath(u"Garden copy.tarnwick"_s)));
}

// File ▸ Open… and the launch window's Browse chose files only.
TEST_F(FilesOutsideTheWindowRoadTest, OpenAndBrowseOpenAChosenFolderInAFolderWindow)
{
    const QString season = folder.filePath(u"Season"_s);
    ASSERT_TRUE(QDir().mkpath(season));
    write(u"Season/Episode 1.fountain"_s, "INT. HALL - DAY\n");
    QList<OpenPanel::Request> requests;
    OpenPanel::setRunner([&](const OpenPanel::Request& request, QWidget*, OpenPanel::Completion done) {
        requests.append(request);
        done({ season });
    });

    // From the launch window's Browse button.
    application->delegate.openLaunchScreen();
    WindowController* launch = application->delegate.launchScreenWindowController();
    ASSERT_TRUE(launch);
    auto* launchScreen = qobject_cast<LaunchScreenViewController*>(launch->contentViewController());
    ASSERT_TRUE(launchScreen);
    launchScreen->openFileChooser();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().canChooseDirectories);
    auto* binder = qobject_cast<FolderDocument*>(DocumentController::shared().documentForPath(season));
    ASSERT_TRUE(binder);
    ASSERT_EQ(binder->windowControllers().size(), 1);
    auto* folderWindow = qobject_cast<FolderWindowController*>(binder->windowControllers().first());
    ASSERT_TRUE(folderWindow);
    EXPECT_TRUE(TestSupport::waitFor([&] { return folderWindow->window()->isVisible(); }));

    // From File ▸ Open… of a document window: the folder already open comes forward, once.
    const ShownDocument shown = open(write(u"Other.fountain"_s, "EXT. ROAD - DAY\n"));
    ASSERT_TRUE(shown.view);
    QAction* openItem = shown.menuItem(u"Open…"_s);
    ASSERT_TRUE(openItem && openItem->isEnabled());
    openItem->trigger();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests.at(1).canChooseDirectories);
    EXPECT_EQ(DocumentController::shared().documentForPath(season), binder);
    EXPECT_EQ(binder->windowControllers().size(), 1);
    EXPECT_TRUE(alerts.isEmpty());
}

// Printing to a PDF file gave pictures of the pages (megabytes, no text).
TEST_F(FilesOutsideTheWindowRoadTest, PrintToAPDFFileWritesTheDocumentsOwnTextPDF)
{
    const QString path = write(u"Harbour.fountain"_s,
        "Title: Harbour\n\nEXT. HARBOUR - NIGHT\n\nFog rolls over the water.\n\nMARA\nWe leave at dawn.\n");
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    const QString printout = folder.filePath(u"printout.pdf"_s);
    PrintPanel::setRunner([&](QPrinter& printer, QWidget*, const PrintPanel::Completion& done) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printout);
        done(true);
    });
    DocumentExportCommands* commands = DocumentExportCommands::commandsFor(shown.document);
    QSignalSpy printed(commands, &DocumentExportCommands::printFinished);
    QAction* print = shown.menuItem(u"Print…"_s);
    ASSERT_TRUE(print && print->isEnabled());
    print->trigger();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !printed.isEmpty(); }, 60000));
    const QString text = runTool(u"pdftotext"_s, { printout, u"-"_s });
    EXPECT_TRUE(text.contains(u"We leave at dawn."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"HARBOUR"_s));
    // Vector pages: a few kilobytes of text and fonts, not page images.
    EXPECT_LT(QFileInfo(printout).size(), 1024 * 1024);
    EXPECT_TRUE(alerts.isEmpty());
}

// Not a check: pictures of these roads for review. Runs only when TW_SHOTS_DIR names the folder
// to write them to (on a real X display, such as Xvfb).
TEST_F(FilesOutsideTheWindowRoadTest, Pictures)
{
    const QString shots = qEnvironmentVariable("TW_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set TW_SHOTS_DIR to take the pictures";
    QDir().mkpath(shots);
    const auto shoot = [&](QWidget* widget, const QString& name) {
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(widget->grab().save(QDir(shots).filePath(name)));
    };

    // The question about an outside change, as the user sees it.
    const QString path
        = write(u"Harbour.fountain"_s, "EXT. HARBOUR - NIGHT\n\nFog.\n\nMARA\nWe leave at dawn.\n");
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    shown.window->resize(1000, 640);
    shown.typeAtEnd(u"\nMine."_s);
    AlertPresenter::shared().setAnswerer({});
    ASSERT_TRUE(replaceFile(path, "EXT. HARBOUR - DAWN\n\nGulls.\n"));
    letFileChecksRun();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(TestSupport::waitFor([&] {
        box = shown.window->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    shoot(box, u"outside-change-question.png"_s);
    shoot(shown.window, u"outside-change-window.png"_s);
    for (QAbstractButton* button : box->buttons()) {
        if (Mnemonics::plain(button->text()) == DocumentSaving::loadVersionOnDiskButtonTitle())
            button->click();
    }
    ASSERT_TRUE(TestSupport::waitFor([&] { return shown.text().startsWith(u"EXT. HARBOUR - DAWN"_s); }));
    shoot(shown.window, u"outside-change-loaded.png"_s);

    // The converted window.
    ASSERT_TRUE(replaceFile(path, "EXT. HARBOUR - NIGHT\n\nFog.\n\nMARA\nWe leave at dawn.\n"));
    letFileChecksRun();
    ASSERT_TRUE(TestSupport::waitFor([&] { return shown.text().startsWith(u"EXT. HARBOUR - NIGHT"_s); }));
    shown.menuItem(u"Convert to .tarnwick..."_s)->trigger();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document; }));
    const ShownDocument converted = ShownDocument::of(DocumentController::shared().documents().constLast());
    ASSERT_TRUE(converted.view);
    converted.window->resize(1000, 640);
    shoot(converted.window, u"converted-window.png"_s);

    // The open dialog with a folder selected.
    const QString season = folder.filePath(u"Season"_s);
    ASSERT_TRUE(QDir().mkpath(season));
    OpenPanel::Request request;
    request.title = u"Open"_s;
    request.canChooseDirectories = true;
    QPointer<QFileDialog> dialog = OpenPanel::makeDialog(request, nullptr, {});
    dialog->setDirectory(folder.path());
    dialog->selectFile(u"Season"_s);
    dialog->resize(800, 500);
    dialog->show();
    shoot(dialog, u"open-dialog-folder.png"_s);
    dialog->reject();
    AlertPresenter::shared().setAnswerer([](const Alert&) -> std::optional<int> { return std::nullopt; });
}

} // namespace FilesOutsideTheWindowRoadTests
