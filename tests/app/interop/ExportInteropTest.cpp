/*
 * Exports a small screenplay as DOCX and RTF through the document's export commands, then has an
 * installed LibreOffice convert each file to plain text and looks for the script's sentences in
 * the result. A replaced save panel answers with a path in a temporary folder, so nobody has to
 * choose a name. The exports report by signal and are awaited before the first conversion starts.
 */
#include "../../window/DocumentWindowFixture.h"

#include "app/DocumentExportCommands.h"
#include "documents/TextStorage.h"
#include "platform/widgets/SavePanel.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ExportInteropTests {

// LibreOffice opens the DOCX and RTF files the export menu writes and finds the script's text.
class ExportInteropTest : public DocumentWindowFixture {
protected:
    // The runner is shared by all save panels and captures locals of the test by reference, so it
    // must not stay behind for the next test. It goes after the base class has cleaned up.
    void TearDown() override
    {
        DocumentWindowFixture::TearDown();
        SavePanel::setRunner({});
    }
};

TEST_F(ExportInteropTest, WordProcessorExportsOpenInLibreOffice)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir folder;
    SavePanel::setRunner(
        [&](const SavePanel::Request& request, QWidget*, const SavePanel::Completion& completion) {
            // Completes at once; the suggested name and the format's extension give Harbour.docx
            // and Harbour.rtf, the names the conversion reads.
            completion(folder.filePath(request.nameFieldValue + u'.' + request.allowedExtension));
        });
    auto document = Document::make();
    document->setFileType(u"Fountain"_s);
    document->setFilePath(folder.filePath(u"Harbour.fountain"_s));
    document->textStorage()->setPlainText(
        u"EXT. HARBOUR - NIGHT\n\nFog rolls over the water.\n\nMARA\nWe leave at dawn.\n"_s);
    OpenWindow& open = openWindow(std::move(document));
    open.document->addWindowController(open.controller);
    DocumentExportCommands* commands = DocumentExportCommands::commandsFor(open.document.get());
    // Connected before either export starts, so a signal that comes early is counted too.
    QSignalSpy finished(commands, &DocumentExportCommands::exportFinished);
    commands->exportAsDOCX();
    commands->exportAsRTF();
    ASSERT_TRUE(TestSupport::waitFor([&] { return finished.size() == 2; }, 60000));

    // LibreOffice hands a command over to an instance already running on the same profile. A
    // profile of its own keeps the user's open session out of the test.
    const QString profile = TestSupport::temporaryHome() + u"/libreoffice-profile"_s;
    for (const QString& extension : { u"docx"_s, u"rtf"_s }) {
        // Each format gets its own output folder. Both conversions write a Harbour.txt, and in a
        // shared folder the DOCX result could pass for the RTF one.
        const QString converted = folder.filePath(extension);
        QProcess process;
        process.start(soffice,
            { u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile).toString(), u"--headless"_s,
                u"--norestore"_s, u"--convert-to"_s, u"txt:Text"_s, u"--outdir"_s, converted,
                folder.filePath(u"Harbour."_s + extension) });
        ASSERT_TRUE(process.waitForFinished(180000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        QFile text(converted + u"/Harbour.txt"_s);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << extension.toStdString();
        const QString contents = QString::fromUtf8(text.readAll());
        EXPECT_TRUE(contents.contains(u"We leave at dawn."_s)) << extension.toStdString();
        EXPECT_TRUE(contents.contains(u"Fog rolls over the water."_s)) << extension.toStdString();
    }
}

} // namespace ExportInteropTests
