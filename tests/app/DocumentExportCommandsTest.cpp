/*
 * Runs the export and print commands of a real document window and judges them by the files they
 * leave, read back as text, through QPdfDocument or through command-line tools such as qpdf,
 * pdftotext and xmllint. The fixture answers the save panel, the print panel and alerts in code,
 * so a command runs from its call to its finished or failed signal without a user. Work may finish
 * after the call returns, so a test creates its signal spies first, runs the command, then waits
 * for a spy to grow. Files land in one temporary folder per test, and the recorded requests,
 * windows, alerts and panel count are shared by the steps of that test.
 */
#include "../window/DocumentWindowFixture.h"

#include "app/DocumentExportCommands.h"
#include "common/NotificationNames.h"
#include "documents/DocumentPrintInfo.h"
#include "documents/DocumentServices.h"
#include "documents/TextStorage.h"
#include "interchange/InterchangeExport.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "platform/NotificationCenter.h"
#include "platform/PrintInfo.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/PrintPanel.h"
#include "platform/widgets/SavePanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

using namespace tw;
using namespace Qt::StringLiterals;

namespace DocumentExportCommandsTests {

namespace {

// The title line gives this text a title page, so it typesets to two pages, which the page size
// checks count on. The line "We leave at dawn." is the marker searched for in exported and printed
// files.
const QString Screenplay = u"Title: Harbour\n\nEXT. HARBOUR - NIGHT\n\nFog rolls over the water.\n\n"
                           u"MARA\nWe leave at dawn.\n"_s;

struct ToolRun {
    // Starts at -1 so that a run which never started or timed out cannot pass a comparison with 0.
    int exitCode = -1;
    QByteArray output;
};

// Runs a tool to its end and blocks meanwhile. Starting and finishing are each given timeoutMs, so
// the longest wait is about twice that. A tool that is not installed gives the default result,
// exit code -1 and no output, which shows up as a failed expectation in the caller.
ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs) || !process.waitForFinished(timeoutMs)) {
        // The process object must not be destroyed while its program still runs, so the program is
        // killed and given up to five seconds to go.
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    // The exit code means nothing after a crash, so a crash is reported as -1 too. Error output
    // follows the standard output, which lets one string serve both as the result and as the
    // failure message.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput() + process.readAllStandardError() };
}

// Gives -1 unless qpdf exits with 0. Output that is not a plain number would read as 0, so either
// way a check against a real page count fails.
int pdfPageCount(const QString& path)
{
    const ToolRun run = runTool(u"qpdf"_s, { u"--show-npages"_s, path });
    return run.exitCode == 0 ? run.output.trimmed().toInt() : -1;
}

// The dash sends the text to standard output instead of a file beside the PDF. The exit code is
// not looked at: a file that cannot be read yields text without the wanted words, so a search for
// them fails.
QString pdfText(const QString& path)
{
    return QString::fromUtf8(runTool(u"pdftotext"_s, { path, u"-"_s }).output);
}

// A file that cannot be opened reads as a null string, which compares equal to an empty one. Line
// endings are left as they are on disk, so comparing the result with the document's text checks
// them as well.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The page sizes of the PDF file at `path`, in whole points; empty when it cannot be read.
QList<QSize> pdfPageSizes(const QString& path)
{
    QPdfDocument pdf;
    QList<QSize> sizes;
    if (pdf.load(path) != QPdfDocument::Error::None)
        return sizes;
    // Rounding to whole points makes sizes comparable as integers: A4 is about 595.28 by 841.89
    // points and becomes 595 by 842.
    for (int page = 0; page < pdf.pageCount(); ++page)
        sizes.append(pdf.pagePointSize(page).toSize());
    return sizes;
}

// Document windows whose save panels answer with a file in a temporary folder (or cancel),
// whose print panels print to a PDF file, and whose alerts are recorded instead of shown.
class DocumentExportCommandsTest : public DocumentWindowFixture {
protected:
    // The base fixture is set up first, then the process-wide hooks are pointed at this object.
    // The hooks hold a pointer to the fixture, so each one set here has to be cleared again in
    // TearDown.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        PDFOutput::install();
        DocumentServices::setPDFBuildFactory(&PDFOutput::makeBuild);
        // Answers within the call, before the command that asked has returned. The path is put
        // together from the request itself, so the name "Pilot.final" with the extension "pdf"
        // gives "Pilot.final.pdf" in the destination folder. A test can install its own runner in
        // place of this one.
        SavePanel::setRunner([this](const SavePanel::Request& request, QWidget* window,
                                 const SavePanel::Completion& completion) {
            // The request and its window are recorded before the answer is given, so they are
            // there even for a cancelled panel, and the same index in both lists belongs to the
            // same request.
            m_requests.append(request);
            m_sheetWindows.append(window);
            if (m_cancelPanels)
                completion(std::nullopt);
            else
                completion(
                    m_destinationFolder + u'/' + request.nameFieldValue + u'.' + request.allowedExtension);
        });
        PrintPanel::setRunner([this](QPrinter& printer, QWidget*, const PrintPanel::Completion& completion) {
            // Counted before the file is named: the first printout is printed-1.pdf, and
            // afterwards the counter still names the latest one.
            ++m_printPanels;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setResolution(100);
            printer.setOutputFileName(m_folder.filePath(u"printed-%1.pdf"_s.arg(m_printPanels)));
            // Comes after the defaults and before the completion, so a test sees the printer as
            // the command prepared it, apart from the output settings above, and its own choices
            // are in place when printing goes on.
            if (m_printerSetup)
                m_printerSetup(printer);
            completion(true);
        });
        // Each alert is answered at once with its first button, so a failing command does not wait
        // for a click, and a copy is kept for the test to examine.
        AlertPresenter::shared().setAnswerer([this](const Alert& alert) -> std::optional<int> {
            m_alerts.append(alert);
            return Alert::firstButtonReturn;
        });
        // A test may point this elsewhere after SetUp, for example at a folder that does not
        // exist, to make the writing fail.
        m_destinationFolder = m_folder.path();
    }

    void TearDown() override
    {
        // The base teardown runs while the hooks are still installed, and they are removed after
        // it. Left in place they would call into a destroyed fixture during the next test.
        DocumentWindowFixture::TearDown();
        SavePanel::setRunner({});
        PrintPanel::setRunner({});
        AlertPresenter::shared().setAnswerer({});
        DocumentServices::setPDFBuildFactory(nullptr);
    }

    // A window on a document saved as `fileName` (never saved when empty) holding `text`.
    DocumentExportCommands* openDocument(const QString& fileName, const QString& text,
        DocumentMode mode = DocumentMode::fountain, const QString& fileType = u"Fountain"_s)
    {
        auto document = Document::make();
        document->setMode(mode);
        document->setFileType(fileType);
        // Only names the document. No file is written at this path, which is why folder listings
        // in the tests show exports alone.
        if (!fileName.isEmpty())
            document->setFilePath(m_folder.filePath(fileName));
        document->textStorage()->setPlainText(text);
        // The window entry takes over the document, so the document has to be reached through that
        // entry from here on.
        OpenWindow& open = openWindow(std::move(document));
        open.document->addWindowController(open.controller);
        // A plain pointer to the document opened last. Opening another one in the same test moves
        // it, while the earlier document stays with its own window.
        m_document = open.document.get();
        return DocumentExportCommands::commandsFor(m_document);
    }

    // Deleted with its contents when the fixture goes away. An export repeated under the same name
    // replaces the earlier file here, so a test that loops reads each file before the next round.
    QTemporaryDir m_folder;
    // Where the default save panel runner places its answers. Printouts go to m_folder whatever
    // this says.
    QString m_destinationFolder;
    bool m_cancelPanels = false;
    QList<SavePanel::Request> m_requests;
    QList<QWidget*> m_sheetWindows;
    // Number of print panels answered so far, and also the number in the name of the latest
    // printout.
    int m_printPanels = 0;
    // Further choices the print panel makes (a page range ...).
    std::function<void(QPrinter&)> m_printerSetup;
    QList<Alert> m_alerts;
    // Not owned. It is null until openDocument has run.
    Document* m_document = nullptr;
};

} // namespace

// Runs the commands one after another on a single window, waiting for each before the next. The
// name holds two dots to show that only the last suffix is dropped: "Pilot.final.fountain" is
// offered as "Pilot.final". The Fountain and plain-text commands both write Pilot.final.fountain,
// so the file is checked straight after its own command.
TEST_F(DocumentExportCommandsTest, EveryExportWritesItsFormatUnderTheDocumentsName)
{
    DocumentExportCommands* commands = openDocument(u"Pilot.final.fountain"_s, Screenplay);
    QSignalSpy finished(commands, &DocumentExportCommands::exportFinished);
    QSignalSpy failed(commands, &DocumentExportCommands::exportFailed);

    using Command = void (DocumentExportCommands::*)();
    using Check = std::function<void(const QString& path)>;
    const Check isTheText = [](const QString& path) { EXPECT_EQ(readText(path), Screenplay); };
    // With --noout the parser prints no document, so the exit code alone tells whether the XML is
    // well formed. Any messages are shown with the failure.
    const Check isWellFormedXML = [](const QString& path) {
        const ToolRun run = runTool(u"xmllint"_s, { u"--noout"_s, path });
        EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    };
    // A DOCX file is a zip archive, and -t unpacks its entries in memory and compares their
    // checksums without writing them out. This checks the container and not the words in it.
    const Check isSoundZip = [](const QString& path) {
        const ToolRun run = runTool(u"unzip"_s, { u"-tq"_s, path });
        EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    };
    const struct {
        Command command;
        QString extension;
        Check check;
    } cases[] = {
        { &DocumentExportCommands::exportAsFountain, u"fountain"_s, isTheText },
        { &DocumentExportCommands::exportAsMarkdown, u"md"_s, isTheText },
        { &DocumentExportCommands::exportAsTXT, u"txt"_s, isTheText },
        { &DocumentExportCommands::exportAsPlainText, u"fountain"_s, isTheText },
        { &DocumentExportCommands::exportAsFDX, u"fdx"_s,
            [&](const QString& path) {
                // Well-formed XML could still lack the script, so the dialogue is looked for as
                // well.
                isWellFormedXML(path);
                EXPECT_TRUE(readText(path).contains(u"We leave at dawn."_s));
            } },
        { &DocumentExportCommands::exportAsHTML, u"html"_s,
            [](const QString& path) {
                // Uses the parser's HTML mode, because valid HTML need not be well-formed XML.
                const ToolRun run = runTool(u"xmllint"_s, { u"--html"_s, u"--noout"_s, path });
                EXPECT_EQ(run.exitCode, 0) << run.output.constData();
                EXPECT_TRUE(readText(path).contains(u"We leave at dawn."_s));
            } },
        { &DocumentExportCommands::exportAsDOCX, u"docx"_s, isSoundZip },
        { &DocumentExportCommands::exportAsRTF, u"rtf"_s,
            [](const QString& path) {
                // An RTF file has to open with this group, so finding the words alone would not
                // tell it from plain text.
                EXPECT_TRUE(readText(path).startsWith(u"{\\rtf1"_s));
                EXPECT_TRUE(readText(path).contains(u"We leave at dawn."_s));
            } },
        { &DocumentExportCommands::exportAsTextBundle, u"textbundle"_s,
            [](const QString& path) {
                // This export is a folder and not a single file: the metadata and the script are
                // separate files in it, and the script keeps the extension of its own format.
                EXPECT_TRUE(QFileInfo(path).isDir());
                EXPECT_TRUE(QFileInfo::exists(path + u"/info.json"_s));
                EXPECT_EQ(readText(path + u"/text.fountain"_s), Screenplay);
            } },
        { &DocumentExportCommands::exportAsPDF, u"pdf"_s,
            [](const QString& path) {
                // Checks the file's structure, while the text search after it shows that the
                // script is there as real text and not only as a picture.
                const ToolRun run = runTool(u"qpdf"_s, { u"--check"_s, path });
                EXPECT_EQ(run.exitCode, 0) << run.output.constData();
                EXPECT_TRUE(pdfText(path).contains(u"We leave at dawn."_s));
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        // The spies collect signals over the whole loop, so a new result is recognised by the
        // count going up and not by the spy being non-empty.
        const qsizetype before = finished.size();
        (commands->*c.command)();
        ASSERT_TRUE(
            TestSupport::waitFor([&] { return finished.size() > before || !failed.isEmpty(); }, 60000));
        // A failure also ends the wait above, so it is reported here with its message, the second
        // argument of the signal, instead of running into the timeout.
        ASSERT_TRUE(failed.isEmpty()) << failed.constFirst().at(1).toString().toStdString();
        ASSERT_EQ(m_requests.constLast().allowedExtension, c.extension);
        EXPECT_EQ(m_requests.constLast().nameFieldValue, u"Pilot.final"_s);
        // The panel has to be attached to the window of the document being exported, here the one
        // opened last.
        EXPECT_EQ(m_sheetWindows.constLast(), m_windows.back()->window.data());
        const QString path = finished.constLast().at(0).toString();
        EXPECT_EQ(path, m_folder.filePath(u"Pilot.final."_s + c.extension));
        c.check(path);
    }
}

// The plain-text command takes its extension from the document's mode: Markdown gives md and plain
// text gives txt. With no file path to take a name from, the panel is offered "Untitled". Each
// round opens a new window, so the spy is made anew on that document's commands.
TEST_F(DocumentExportCommandsTest, ThePlainTextExportTakesTheModesTypeAndAnUnsavedDocumentIsUntitled)
{
    const struct {
        DocumentMode mode;
        QString fileType;
        QString extension;
    } cases[] = {
        { DocumentMode::markdown, u"Markdown"_s, u"md"_s },
        { DocumentMode::plainText, u"PlainText"_s, u"txt"_s },
    };
    for (const auto& c : cases) {
        DocumentExportCommands* commands = openDocument(QString(), u"Some words.\n"_s, c.mode, c.fileType);
        QSignalSpy finished(commands, &DocumentExportCommands::exportFinished);
        commands->exportAsPlainText();
        ASSERT_TRUE(TestSupport::waitFor([&] { return !finished.isEmpty(); }));
        EXPECT_EQ(m_requests.constLast().allowedExtension, c.extension);
        EXPECT_EQ(m_requests.constLast().nameFieldValue, u"Untitled"_s);
        EXPECT_EQ(readText(finished.constFirst().at(0).toString()), u"Some words.\n"_s);
    }
}

// Covers both ways a save panel can end: an answer that arrives after the document has changed,
// and a cancellation. Replaces the fixture's runner three times, and leaves the last one to
// TearDown.
TEST_F(DocumentExportCommandsTest, TheTextOfTheCommandIsWrittenAndACancelledPanelWritesNothing)
{
    DocumentExportCommands* commands = openDocument(u"Pilot.fountain"_s, Screenplay);
    QSignalSpy finished(commands, &DocumentExportCommands::exportFinished);
    // The panel answers later, after an edit: the file holds the text of the moment the
    // command ran.
    SavePanel::Completion pending;
    // Takes the completion by value and keeps it, which leaves the panel open as far as the
    // command can tell until the test calls it.
    SavePanel::setRunner([&](const SavePanel::Request&, QWidget*, SavePanel::Completion completion) {
        pending = std::move(completion);
    });
    commands->exportAsFDX();
    // The panel must have been asked for before the command returned, otherwise there would be
    // nothing to answer below.
    ASSERT_TRUE(bool(pending));
    m_document->textStorage()->setPlainText(u"EXT. ELSEWHERE - DAY\n"_s);
    pending(m_folder.filePath(u"Later.fdx"_s));
    ASSERT_TRUE(TestSupport::waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(readText(m_folder.filePath(u"Later.fdx"_s)).contains(u"We leave at dawn."_s));

    SavePanel::setRunner([](const SavePanel::Request&, QWidget*, const SavePanel::Completion& completion) {
        completion(std::nullopt);
    });
    commands->exportAsHTML();
    commands->exportAsPDF();
    // The same commands once more, answered: each kind of export finishes its work in the order
    // it was asked for, so whatever the cancelled ones had started would be reported first.
    SavePanel::setRunner(
        [&](const SavePanel::Request& request, QWidget*, const SavePanel::Completion& completion) {
            completion(m_folder.filePath(u"After."_s + request.allowedExtension));
        });
    commands->exportAsHTML();
    commands->exportAsPDF();
    // The HTML and PDF exports may finish in either order, so a file is looked for among all the
    // signals and not just in the last one.
    const auto reported = [&](const QString& name) {
        return std::any_of(finished.cbegin(), finished.cend(), [&](const QList<QVariant>& arguments) {
            return arguments.at(0).toString() == m_folder.filePath(name);
        });
    };
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return reported(u"After.html"_s) && reported(u"After.pdf"_s); }, 60000));
    // One signal for Later.fdx and one for each of the two After files. An export that went on
    // despite its cancelled panel would make a fourth.
    EXPECT_EQ(finished.size(), 3);
    // The listing is sorted by name, hence the order of the expected names. Pilot.fountain is
    // absent because the document was only given that path and not saved.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files),
        (QStringList { u"After.html"_s, u"After.pdf"_s, u"Later.fdx"_s }));
}

// Makes one export of text and one typeset PDF fail on the same bad destination, since both have
// to end in the same kind of alert.
TEST_F(DocumentExportCommandsTest, AFailedWriteShowsAnAlertNamingTheFileAndTheReason)
{
    DocumentExportCommands* commands = openDocument(u"Pilot.fountain"_s, Screenplay);
    QSignalSpy failed(commands, &DocumentExportCommands::exportFailed);
    // The destination's folder does not exist.
    m_destinationFolder = m_folder.filePath(u"missing/folder"_s);
    for (const auto command :
        { &DocumentExportCommands::exportAsFDX, &DocumentExportCommands::exportAsPDF }) {
        // Each failure is waited for before the next command starts, which fixes the order of the
        // alerts: FDX first, PDF second.
        const qsizetype before = failed.size();
        (commands->*command)();
        ASSERT_TRUE(TestSupport::waitFor([&] { return failed.size() > before; }, 60000));
    }
    // Exactly one alert per failed command, already recorded by the time the signal has been seen.
    ASSERT_EQ(m_alerts.size(), 2);
    EXPECT_TRUE(m_alerts.at(0).messageText.contains(u"Pilot.fdx"_s))
        << m_alerts.at(0).messageText.toStdString();
    EXPECT_TRUE(m_alerts.at(1).messageText.contains(u"Pilot.pdf"_s))
        << m_alerts.at(1).messageText.toStdString();
    for (const Alert& alert : m_alerts)
        EXPECT_FALSE(alert.informativeText.isEmpty());
    // A failing export must not create the missing folders on its way.
    EXPECT_FALSE(QFileInfo::exists(m_destinationFolder));
}

// A text over the typesetting limit is refused by the PDF export and by each export built whole
// from it (RTF, FDX, DOCX, HTML) as the PDF export refuses it: the destination is asked for, then
// the alert names the file and gives the build's or the export's own message, and nothing is
// written. The plain-text exports write it as Save As would.
TEST_F(DocumentExportCommandsTest, ATextTooLongToTypesetIsRefusedByTheFormattedExportsAndWrittenAsPlainText)
{
    // The sentence is 30 characters long, so 34 of them bring the paragraph to 1020, and the blank
    // line makes it 1022.
    QString paragraph;
    while (paragraph.size() < 1000)
        paragraph += u"The wind rises over the barn. "_s;
    paragraph += u"\n\n"_s;
    QString text;
    // Stops at the first size above the limit, so the text exceeds it by at most one paragraph,
    // 1022 characters, whatever the limit is.
    while (text.size() <= BuildPDFOperation::MaximumTypesetLength)
        text += paragraph;
    DocumentExportCommands* commands = openDocument(u"Long.fountain"_s, text);
    QSignalSpy finished(commands, &DocumentExportCommands::exportFinished);
    QSignalSpy failed(commands, &DocumentExportCommands::exportFailed);
    // Measured in the text storage, because the expected messages are made from the length of the
    // document's text and have to match word for word.
    const qsizetype length = m_document->textStorage()->string().size();
    using Format = InterchangeExport::Format;

    const struct {
        void (DocumentExportCommands::*command)();
        QString file;
        QString message;
    } refusals[] = {
        { &DocumentExportCommands::exportAsPDF, u"Long.pdf"_s,
            BuildPDFOperation::textTooLongMessage(length) },
        { &DocumentExportCommands::exportAsRTF, u"Long.rtf"_s,
            InterchangeExport::textTooLongMessage(Format::RTF, length) },
        { &DocumentExportCommands::exportAsFDX, u"Long.fdx"_s,
            InterchangeExport::textTooLongMessage(Format::FDX, length) },
        { &DocumentExportCommands::exportAsDOCX, u"Long.docx"_s,
            InterchangeExport::textTooLongMessage(Format::DOCX, length) },
        { &DocumentExportCommands::exportAsHTML, u"Long.html"_s,
            InterchangeExport::textTooLongMessage(Format::HTML, length) },
    };
    for (const auto& e : refusals) {
        SCOPED_TRACE(e.file.toStdString());
        // The failures add up over the table, so each round waits for one more than it started
        // with and then reads the last.
        const qsizetype before = failed.size();
        (commands->*e.command)();
        ASSERT_TRUE(TestSupport::waitFor([&] { return failed.size() > before; }, 60000));
        // The same message has to reach both the signal and the alert's detail text, while the
        // alert's headline carries the file name.
        EXPECT_EQ(failed.constLast().at(1).toString(), e.message);
        ASSERT_FALSE(m_alerts.isEmpty());
        EXPECT_EQ(m_alerts.constLast().messageText, u"“%1” could not be saved."_s.arg(e.file));
        EXPECT_EQ(m_alerts.constLast().informativeText, e.message);
    }
    // Nothing was written (the document itself was never saved there either).
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    const struct {
        void (DocumentExportCommands::*command)();
        QString file;
    } written[] = {
        { &DocumentExportCommands::exportAsPlainText, u"Long.fountain"_s },
        { &DocumentExportCommands::exportAsMarkdown, u"Long.md"_s },
        { &DocumentExportCommands::exportAsTXT, u"Long.txt"_s },
    };
    // The refusals above have already left their alerts, so the plain-text exports are checked by
    // this number staying the same.
    const qsizetype alerts = m_alerts.size();
    for (const auto& e : written) {
        SCOPED_TRACE(e.file.toStdString());
        const qsizetype before = finished.size();
        (commands->*e.command)();
        ASSERT_TRUE(TestSupport::waitFor([&] { return finished.size() > before; }, 60000));
        EXPECT_EQ(finished.constLast().at(0).toString(), m_folder.filePath(e.file));
        // Compared whole without printing eight megabytes on a failure.
        EXPECT_TRUE(readText(m_folder.filePath(e.file)) == text);
    }
    EXPECT_EQ(m_alerts.size(), alerts);
}

// Compares a printout with the preview for two papers: first the number of pages and their size,
// then the picture of one page. Changing the paper starts a new build of the preview, and its page
// count is only read once that build has finished.
TEST_F(DocumentExportCommandsTest, PrintingGivesThePreviewsPagesOnThePaperOfThePrintSettings)
{
    QString text = Screenplay;
    // Sixty short scenes make the script run over several pages, so there is a full page to
    // compare after the title page.
    for (int i = 0; i < 60; ++i)
        text += u"\nINT. CABIN %1 - NIGHT\n\nThe lamp swings.\n\nMARA\nHold on.\n"_s.arg(i);
    DocumentExportCommands* commands = openDocument(u"Long.fountain"_s, text);
    QSignalSpy printed(commands, &DocumentExportCommands::printFinished);
    const struct {
        QPageSize::PageSizeId paper;
        QString pageSize;
    } cases[] = {
        { QPageSize::Letter, u"612 x 792 pts"_s },
        { QPageSize::A4, u"595 x 842 pts"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageSize.toStdString());
        // Must exist before the paper is changed, or the end of the build that the change starts
        // could be missed.
        QSignalSpy built(m_document, &Document::buildFinished);
        DocumentPrintInfo::setPrintInfo(*m_document, PrintInfo::forPaper(c.paper));
        ASSERT_TRUE(TestSupport::waitFor([&] { return !built.isEmpty(); }, 60000));
        ASSERT_TRUE(m_document->pdf());
        const int previewPages = m_document->pdf()->pageCount();

        const qsizetype before = printed.size();
        commands->printDocument();
        ASSERT_TRUE(TestSupport::waitFor([&] { return printed.size() > before; }, 60000));
        const QString printout = m_folder.filePath(u"printed-%1.pdf"_s.arg(m_printPanels));
        // The comparison below uses page index 1, the second page, so a short document would not
        // do.
        EXPECT_GT(previewPages, 2);
        EXPECT_EQ(pdfPageCount(printout), previewPages);
        EXPECT_TRUE(QString::fromUtf8(runTool(u"pdfinfo"_s, { printout }).output).contains(c.pageSize));

        // The printed page shows what the print file shows, in the same place (drawn unscaled).
        QPdfDocument source;
        QPdfDocument copy;
        ASSERT_EQ(source.load(printed.constLast().at(0).toString()), QPdfDocument::Error::None);
        ASSERT_EQ(copy.load(printout), QPdfDocument::Error::None);
        // Half a point size keeps the pictures small: a Letter page of 612 by 792 points is drawn
        // at 306 by 396 pixels. Both files are drawn at the source's size, so they can be compared
        // pixel by pixel.
        const QSize size = (source.pagePointSize(1) / 2).toSize();
        // One byte per pixel in this format, so a column number is also the index into a scan
        // line.
        const QImage expected = source.render(1, size).convertToFormat(QImage::Format_Grayscale8);
        const QImage actual = copy.render(1, size).convertToFormat(QImage::Format_Grayscale8);
        // The loops below take their bounds from the expected picture and would read outside the
        // other one if it were smaller.
        ASSERT_EQ(expected.size(), actual.size());
        qint64 difference = 0;
        qint64 ink = 0;
        for (int y = 0; y < expected.height(); ++y) {
            const uchar* want = expected.constScanLine(y);
            const uchar* got = actual.constScanLine(y);
            for (int x = 0; x < expected.width(); ++x) {
                difference += qAbs(int(want[x]) - int(got[x]));
                // Darkness of the expected pixel: 255 for black and 0 for white. The sum gives the
                // scale for judging the difference.
                ink += 255 - want[x];
            }
        }
        EXPECT_GT(ink, 0);
        // Allows for small differences in edge smoothing but not for moved content: a black pixel
        // shifted onto white adds 255 at the old place and 255 at the new one, 510 in all against
        // 255 of ink.
        EXPECT_LT(difference, ink / 4);
    }
}

// The paper of the document's print settings is the page of everything made for paper: the
// preview's PDF, Export > PDF, the RTF export and a printout.
TEST_F(DocumentExportCommandsTest, ThePaperOfThePrintSettingsIsThePageOfThePreviewThePDFTheRTFAndThePrintout)
{
    DocumentExportCommands* commands = openDocument(u"Pilot.fountain"_s, Screenplay);
    QSignalSpy exported(commands, &DocumentExportCommands::exportFinished);
    QSignalSpy printed(commands, &DocumentExportCommands::printFinished);
    const struct {
        QPageSize::PageSizeId paper;
        QSize points;
    } cases[] = {
        { QPageSize::A4, { 595, 842 } },
        { QPageSize::Letter, { 612, 792 } },
        { QPageSize::Legal, { 612, 1008 } },
        { QPageSize::A5, { 420, 595 } },
        { QPageSize::ExecutiveStandard, { 522, 756 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QPageSize::name(c.paper).toStdString());
        const QList<QSize> expected(2, c.points); // the title page and one page of the script
        QSignalSpy built(m_document, &Document::buildFinished);
        DocumentPrintInfo::setPrintInfo(*m_document, PrintInfo::forPaper(c.paper));
        ASSERT_TRUE(TestSupport::waitFor([&] { return !built.isEmpty(); }, 60000));
        ASSERT_TRUE(m_document->pdf());
        // Overwritten in each round, like the exported PDF and RTF files. The printouts are
        // numbered and stay side by side.
        const QString preview = m_folder.filePath(u"preview.pdf"_s);
        ASSERT_TRUE(m_document->pdf()->write(preview));
        EXPECT_EQ(pdfPageSizes(preview), expected) << "the preview";

        qsizetype before = exported.size();
        commands->exportAsPDF();
        ASSERT_TRUE(TestSupport::waitFor([&] { return exported.size() > before; }, 60000));
        EXPECT_EQ(pdfPageSizes(exported.constLast().at(0).toString()), expected) << "Export > PDF";

        before = exported.size();
        // The RTF header is expected to use the whole-point size: for A4, 595 and 842 times 20
        // give paperw11900 and paperh16840.
        commands->exportAsRTF();
        ASSERT_TRUE(TestSupport::waitFor([&] { return exported.size() > before; }, 60000));
        // Twentieths of a point.
        EXPECT_TRUE(
            readText(exported.constLast().at(0).toString())
                .contains(u"\\paperw%1\\paperh%2"_s.arg(c.points.width() * 20).arg(c.points.height() * 20)))
            << "the RTF export";

        before = printed.size();
        commands->printDocument();
        ASSERT_TRUE(TestSupport::waitFor([&] { return printed.size() > before; }, 60000));
        EXPECT_EQ(pdfPageSizes(m_folder.filePath(u"printed-%1.pdf"_s.arg(m_printPanels))), expected)
            << "the printout";
    }
    EXPECT_TRUE(m_alerts.isEmpty());
}

// A paper chosen in the print dialog becomes the document's, as Page Setup makes it: the text of
// the command is laid out on it again before it prints (Letter pages under an A4 choice printed
// before), the preview follows, and the pages stay upright whatever the dialog was given.
TEST_F(DocumentExportCommandsTest, APaperChosenInThePrintDialogBecomesTheDocumentsPaper)
{
    DocumentExportCommands* commands = openDocument(u"Pilot.fountain"_s, Screenplay);
    // Starts from a known paper, so that choosing A4 in the dialog is a real change.
    DocumentPrintInfo::setPrintInfo(*m_document, PrintInfo::forPaper(QPageSize::Letter));
    QSignalSpy printed(commands, &DocumentExportCommands::printFinished);
    QSignalSpy built(m_document, &Document::buildFinished);
    int announced = 0;
    // The observer writes to a local variable, so it has to be removed before the test ends.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        NotificationName::printInfoDidChange(), nullptr, [&](const Notification&) { ++announced; });
    // The order matters: the second case expects to find the A4 paper that the first one chose.
    const struct {
        const char* choice;
        std::function<void(QPrinter&)> setup;
        int announcements;
    } cases[] = {
        { "A4, landscape",
            [](QPrinter& printer) {
                // Looked at before the choice is made, to show that the dialog opens on the
                // document's own paper.
                EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
                printer.setPageSize(QPageSize(QPageSize::A4));
                printer.setPageOrientation(QPageLayout::Landscape);
            },
            1 },
        // The dialog opens on the paper of the document now; left as it is, nothing changes.
        { "unchanged",
            [](QPrinter& printer) { EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4); }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Counts the announcements of this round only: one when the dialog's paper differs from
        // the document's, none when it was left alone.
        announced = 0;
        m_printerSetup = c.setup;
        const qsizetype before = printed.size();
        commands->printDocument();
        // The text changes while the dialog would be open: the printout keeps the command's.
        m_document->textStorage()->setPlainText(u"INT. OFFICE - DAY\n\nA phone rings.\n"_s);
        ASSERT_TRUE(TestSupport::waitFor([&] { return printed.size() > before; }, 60000));
        const QString printout = m_folder.filePath(u"printed-%1.pdf"_s.arg(m_printPanels));
        // Two upright A4 pages, the title page and one page of script. The print file checked next
        // must have the same size, so the pages were laid out again and not just placed on other
        // paper.
        EXPECT_EQ(pdfPageSizes(printout), QList<QSize>(2, QSize(595, 842)));
        EXPECT_EQ(pdfPageSizes(printed.constLast().at(0).toString()), QList<QSize>(2, QSize(595, 842)));
        EXPECT_TRUE(pdfText(printout).contains(u"We leave at dawn."_s));
        EXPECT_EQ(announced, c.announcements);
        const PrintInfo settings = DocumentPrintInfo::printInfo(*m_document);
        EXPECT_EQ(settings.paperSize().toSize(), QSize(595, 842));
        // The landscape choice is dropped: only the paper is taken over into the document's
        // settings.
        EXPECT_EQ(settings.pageLayout().orientation(), QPageLayout::Portrait);
        // Puts the script back, because the next round again looks for its dialogue in the
        // printout.
        m_document->textStorage()->setPlainText(Screenplay);
    }
    NotificationCenter::defaultCenter().removeObserver(token);
    // The preview was rebuilt on the chosen paper.
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return !m_document->isBuildPending() && m_document->pdf(); }, 60000));
    const QString preview = m_folder.filePath(u"preview.pdf"_s);
    ASSERT_TRUE(m_document->pdf()->write(preview));
    // With no pages, value gives an invalid size, so an unreadable file fails the check instead of
    // reading past the list.
    EXPECT_EQ(pdfPageSizes(preview).value(0), QSize(595, 842));
    EXPECT_TRUE(m_alerts.isEmpty());
}

// Shows that the print keeps its own text and build: the edit follows the command directly, and
// the outcome must still be one panel and one printout of the earlier text.
TEST_F(DocumentExportCommandsTest, AnEditDuringThePrintBuildKeepsThePrintOfTheCommandsText)
{
    DocumentExportCommands* commands = openDocument(u"Pilot.fountain"_s, Screenplay);
    QSignalSpy printed(commands, &DocumentExportCommands::printFinished);
    QSignalSpy failed(commands, &DocumentExportCommands::printFailed);
    commands->printDocument();
    // Typing resets the document's builds while the print's build waits or runs.
    m_document->textStorage()->setPlainText(u"INT. OFFICE - DAY\n\nA phone rings.\n"_s);
    m_document->setDocumentDidUpdate(m_document->documentDidUpdate() + 1);
    // Waits for either outcome, so a print that was dropped by the edit is reported as a failure
    // at once if it says so.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !printed.isEmpty() || !failed.isEmpty(); }, 60000));
    ASSERT_TRUE(failed.isEmpty());
    EXPECT_EQ(m_printPanels, 1);
    const QString printFile = printed.constFirst().at(0).toString();
    EXPECT_TRUE(pdfText(printFile).contains(u"We leave at dawn."_s));
    // Finding the old line is not enough, since the new text must be absent as well.
    EXPECT_FALSE(pdfText(printFile).contains(u"A phone rings."_s));
    EXPECT_EQ(pdfPageCount(m_folder.filePath(u"printed-1.pdf"_s)), pdfPageCount(printFile));
}

// Printing to a PDF file wrote pictures of the pages at the printer's resolution (megabytes,
// no text); the file is now the document's own PDF, or the chosen run of its pages.
TEST_F(DocumentExportCommandsTest, PrintingToAPDFFileWritesTheDocumentsOwnPDF)
{
    QString text = Screenplay;
    for (int i = 0; i < 40; ++i)
        text += u"\nINT. CABIN %1 - NIGHT\n\nThe lamp swings.\n\nMARA\nHold on.\n"_s.arg(i);
    DocumentExportCommands* commands = openDocument(u"Long.fountain"_s, text);
    QSignalSpy printed(commands, &DocumentExportCommands::printFinished);
    const struct {
        int from; // 0: the whole document
        int to;
    } cases[] = { { 0, 0 }, { 2, 3 }, { 2, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Refers to the current case by reference, which holds because the print is waited for
        // within the same round and the next round installs a new function.
        m_printerSetup = [&](QPrinter& printer) {
            if (c.from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(c.from, c.to);
            }
        };
        const qsizetype before = printed.size();
        commands->printDocument();
        ASSERT_TRUE(TestSupport::waitFor([&] { return printed.size() > before; }, 60000));
        const QString printFile = printed.constLast().at(0).toString();
        const QString printout = m_folder.filePath(u"printed-%1.pdf"_s.arg(m_printPanels));
        const int pages = pdfPageCount(printFile);
        // With more than three pages, the range 2 to 3 leaves out pages at both ends, so a range
        // that was ignored would show.
        ASSERT_GT(pages, 3);
        EXPECT_EQ(runTool(u"qpdf"_s, { u"--check"_s, printout }).exitCode, 0);
        if (c.from == 0) {
            QFile copy(printout);
            QFile source(printFile);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
            // Byte for byte the same file, which a printout drawn again page by page would not be.
            EXPECT_EQ(copy.readAll(), source.readAll());
            EXPECT_TRUE(pdfText(printout).contains(u"We leave at dawn."_s));
            continue;
        }
        // Both ends of the range count: pages 2 to 3 give 3 - 2 + 1 = 2 pages.
        EXPECT_EQ(pdfPageCount(printout), c.to - c.from + 1);
        // Extracts the same pages from the print file to get the expected text. Comparing the
        // text, and not just the count, shows that the right pages were taken.
        const QString wanted = QString::fromUtf8(runTool(u"pdftotext"_s,
            { u"-f"_s, QString::number(c.from), u"-l"_s, QString::number(c.to), printFile, u"-"_s })
                                                     .output);
        // Otherwise two empty texts would pass as equal.
        EXPECT_FALSE(wanted.trimmed().isEmpty());
        EXPECT_EQ(pdfText(printout), wanted);
    }
    EXPECT_TRUE(m_alerts.isEmpty());
}

} // namespace DocumentExportCommandsTests

namespace DocumentExportCommandsTests {

// A printing device still gets each page drawn at its resolution, unscaled, within its page
// range: the road printing to a PDF file no longer takes it, so it is driven here directly.
TEST_F(DocumentExportCommandsTest, APrinterGetsThePagesOfThePrintFileDrawnWithinItsRange)
{
    QString text = Screenplay;
    for (int i = 0; i < 40; ++i)
        text += u"\nINT. CABIN %1 - NIGHT\n\nThe lamp swings.\n\nMARA\nHold on.\n"_s.arg(i);
    DocumentExportCommands* commands = openDocument(u"Long.fountain"_s, text);
    QSignalSpy printed(commands, &DocumentExportCommands::printFinished);
    // Printed once through the command only to obtain a print file. The loop below then hands that
    // file to printPDFFile itself.
    commands->printDocument();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !printed.isEmpty(); }, 60000));
    const QString printFile = printed.constFirst().at(0).toString();
    const int pages = pdfPageCount(printFile);
    ASSERT_GT(pages, 3);

    // A range that runs past the end stops at the last page: from page 3 to 99 of a ten-page file,
    // pages 3 to 10 are printed, which is 10 - 2 = 8.
    const struct {
        int from; // 0: every page
        int to;
        int expected;
    } cases[] = { { 0, 0, pages }, { 2, 3, 2 }, { 3, 99, pages - 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        QPrinter printer(QPrinter::HighResolution);
        // At 72 dots per inch one device unit is one point.
        printer.setResolution(72);
        printer.setFullPage(true);
        printer.setPageLayout(DocumentPrintInfo::printInfo(*m_document).pageLayout());
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The start page differs in each case, so it is enough to keep the file names apart.
        const QString output = m_folder.filePath(u"device-%1.pdf"_s.arg(c.from));
        printer.setOutputFileName(output);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        Error error;
        ASSERT_TRUE(DocumentExportCommands::printPDFFile(printFile, printer, &error))
            << error.localizedDescription.toStdString();
        // Read while the printer object still exists, so the call has to have completed the file
        // before it returned.
        EXPECT_EQ(pdfPageCount(output), c.expected);
    }
}

} // namespace DocumentExportCommandsTests
