/*
 * Exports documents through the real menu and reads the written files back with command-line
 * tools. Both tests write a source file into a temporary folder, give the save panel a runner that
 * picks the destination, open the source in a launched application and trigger menu items. A
 * signal spy tells when an export has finished, and only then do runTool's xmllint, qpdf and
 * pdftotext look at the result. The save panel's runner is shared static state that refers to the
 * test's locals, so both tests clear it before they close the window.
 */
#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/DocumentExportCommands.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/Window.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "text/InsertionPoint.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ExportRoadTests {

namespace {

// Returns standard output followed by standard error, so a search also sees a tool's complaints.
// The exit code is -1 when the tool does not start, runs out of time or crashes, which no caller
// can mistake for success.
QByteArray runTool(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(program, arguments);
    *exitCode = -1;
    // A program that cannot be started fails the first wait, so the second is never entered. The
    // early return leaves the -1 set above.
    if (!process.waitForStarted(30000) || !process.waitForFinished(60000))
        return QByteArray();
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput() + process.readAllStandardError();
}

} // namespace

// The road main() takes, a line typed into the editor, then the export menu's FDX and PDF items
// with a save panel that answers at once.
TEST(ExportRoadTest, TypedTextReachesTheFilesOfTheExportMenu)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    // Two dots on purpose: only the last suffix may be dropped, so the panel must propose
    // Pilot.final and not Pilot.
    const QString path = folder.filePath(u"Pilot.final.fountain"_s);
    // The blank line at the end makes the typed sentence a paragraph of its own below the heading.
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, "Title: Rain\n\nEXT. GARDEN - NIGHT\n\n"));
    QList<SavePanel::Request> requests;
    SavePanel::setRunner(
        [&](const SavePanel::Request& request, QWidget*, const SavePanel::Completion& completion) {
            requests.append(request);
            // Proposed name, dot and extension give the path: Pilot.final and fdx become
            // Pilot.final.fdx, the name the checks below look for.
            completion(folder.filePath(request.nameFieldValue + u'.' + request.allowedExtension));
        });

    // Declared after the folder, so it is destroyed first, while the folder still exists.
    LaunchedApplication application(folder.filePath(u"caches"_s));
    AppDelegate& delegate = application.delegate;

    const ShownDocument shown = ShownDocument::open(delegate, path);
    ASSERT_TRUE(shown.view);
    // A QPointer turns null when its object is deleted, which is how the last check sees that
    // closing released the document.
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;

    shown.typeAtEnd(u"Rain hammers the greenhouse."_s);
    ASSERT_TRUE(shown.editor->engine()->string().endsWith(u"Rain hammers the greenhouse."_s));

    MainMenuController* menus = shown.menus();
    ASSERT_TRUE(menus);
    menus->validateMenuItems();
    // The document's own format is named by its mode.
    EXPECT_TRUE(menus->itemTitled(u"Fountain"_s));

    DocumentExportCommands* commands = DocumentExportCommands::commandsFor(document);
    // Connected before any item is triggered, so even a signal sent from within trigger() is
    // counted.
    QSignalSpy finished(commands, &DocumentExportCommands::exportFinished);
    for (const QString& title : { u"Final Draft (.fdx)…"_s, u"PDF…"_s }) {
        QAction* item = menus->itemTitled(title);
        ASSERT_TRUE(item && item->isEnabled()) << title.toStdString();
        // The spy keeps earlier signals: the PDF pass starts at 1 and must wait for 2, or the FDX
        // signal would end its wait.
        const qsizetype before = finished.size();
        item->trigger();
        ASSERT_TRUE(TestSupport::waitFor([&] { return finished.size() > before; }, 60000))
            << title.toStdString();
    }
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).nameFieldValue, u"Pilot.final"_s);

    int exitCode = -1;
    const QString fdx = folder.filePath(u"Pilot.final.fdx"_s);
    // With --noout xmllint only parses, so exit code 0 means the FDX file is well-formed XML.
    runTool(u"xmllint"_s, { u"--noout"_s, fdx }, &exitCode);
    EXPECT_EQ(exitCode, 0);
    QFile fdxFile(fdx);
    ASSERT_TRUE(fdxFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fdxFile.readAll().contains("Rain hammers the greenhouse."));

    const QString pdf = folder.filePath(u"Pilot.final.pdf"_s);
    runTool(u"qpdf"_s, { u"--check"_s, pdf }, &exitCode);
    EXPECT_EQ(exitCode, 0);
    // The dash sends the extracted text to standard output, where runTool collects it.
    EXPECT_TRUE(runTool(u"pdftotext"_s, { pdf, u"-"_s }, &exitCode).contains("Rain hammers the greenhouse."));

    SavePanel::setRunner({});
    // The typed line was never saved by this test; clearing the change count lets the window close
    // without asking about it.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// A Markdown document in scripts whose glyphs a font's character map cannot name (italic and
// vowelled Arabic, Bengali with a vowel sign before its consonant), exported through the menu:
// searching the PDF finds each line as it was written.
TEST(ExportRoadTest, ExportedPDFReadsBackEveryScriptInReadingOrder)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Letters.md"_s);
    const QStringList lines { u"هذا سطر عربي مائل"_s, u"كَتَبَ الوَلَدُ الدَّرْسَ"_s, u"আমি তোমায় ভালোবাসি"_s };
    // The asterisks make the first line italic, and the blank lines keep the three scripts in
    // separate paragraphs.
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(
        path, u"*%1*\n\n%2\n\n%3\n"_s.arg(lines.at(0), lines.at(1), lines.at(2)).toUtf8()));
    SavePanel::setRunner(
        [&](const SavePanel::Request& request, QWidget*, const SavePanel::Completion& completion) {
            completion(folder.filePath(request.nameFieldValue + u'.' + request.allowedExtension));
        });

    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;

    MainMenuController* menus = shown.menus();
    menus->validateMenuItems();
    DocumentExportCommands* commands = DocumentExportCommands::commandsFor(document);
    QSignalSpy finished(commands, &DocumentExportCommands::exportFinished);
    QAction* item = menus->itemTitled(u"PDF…"_s);
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    // One export per spy here, so any signal is the right one.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !finished.isEmpty(); }, 60000));

    int exitCode = -1;
    const QString pdf = folder.filePath(u"Letters.pdf"_s);
    runTool(u"qpdf"_s, { u"--check"_s, pdf }, &exitCode);
    EXPECT_EQ(exitCode, 0);
    QString text = QString::fromUtf8(runTool(u"pdftotext"_s, { pdf, u"-"_s }, &exitCode));
    // Extraction wraps right-to-left lines in direction marks.
    text.removeIf([](QChar c) { return c.unicode() >= 0x202A && c.unicode() <= 0x202E; });
    // The same letter can be stored in different ways: the Bengali vowel sign U+09CB may come back
    // as U+09C7 U+09BE. Composing both the extracted text and the expected line makes them compare
    // equal.
    text = text.normalized(QString::NormalizationForm_C);
    for (const QString& line : lines)
        EXPECT_TRUE(text.contains(line.normalized(QString::NormalizationForm_C)))
            << line.toStdString() << "\nextracted:\n"
            << text.toStdString();

    SavePanel::setRunner({});
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

} // namespace ExportRoadTests
