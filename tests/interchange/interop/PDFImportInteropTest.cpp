// Reads back a screenplay PDF made by an independent producer: our RTF export of a screenplay,
// turned into PDF by LibreOffice, must import to Fountain with the source's scene headings,
// cues, parentheticals and dialogue in order. Skips when LibreOffice is not installed.

#include "interchange/FVScreenplayPDFParserTestSupport.h"
#include "interchange/InterchangeTestSupport.h"

#include "interchange/ExportSource.h"
#include "interchange/FVScreenplayPDFParser.h"
#include "interchange/InterchangeExport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using namespace tw;

using namespace Qt::StringLiterals;

namespace {

constexpr int ConversionTimeoutMs = 180000;

std::string lines(const QStringList& list)
{
    return list.join(u'\n').toStdString();
}

} // namespace

TEST(PDFImportInteropTest, LibreOfficePDFOfTheRTFExportImportsToTheSameScreenplay)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";

    // The long script has speeches that LibreOffice breaks over pages without any marks.
    for (const QString& name : { u"screenplay.fountain"_s, u"long.fountain"_s }) {
        const QString source = ScreenplayPDFTest::sourceScreenplay(name);
        ExportSource exportSource;
        exportSource.text = source;
        exportSource.fileTypeName = u"Fountain"_s;
        Error error;
        const std::optional<QByteArray> rtf = InterchangeExport::rtfData(exportSource, &error);
        ASSERT_TRUE(rtf.has_value()) << error.localizedDescription.toStdString();

        const QString folder = TestSupport::temporaryHome() + u"/pdf-import-interop"_s;
        QDir().mkpath(folder);
        const QString base = QFileInfo(name).completeBaseName();
        const QString rtfPath = folder + u'/' + base + u".rtf"_s;
        ASSERT_TRUE(InterchangeTestSupport::writeFile(rtfPath, *rtf));

        const QString profile = TestSupport::temporaryHome() + u"/libreoffice-profile-pdfimport"_s;
        const InterchangeTestSupport::ProcessResult result = InterchangeTestSupport::run(soffice,
            { u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile).toString(), u"--headless"_s,
                u"--norestore"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, folder, rtfPath },
            QByteArray(), ConversionTimeoutMs);
        const QString pdfPath = folder + u'/' + base + u".pdf"_s;
        ASSERT_TRUE(result.finished && result.exitCode == 0 && QFileInfo::exists(pdfPath))
            << result.errors.constData() << result.output.constData();

        FVScreenplayPDFParser parser(pdfPath);
        parser.setIgnorePageBreaks(true);
        const QString text = parser.text();
        ASSERT_TRUE(parser.error().isNull()) << parser.error().localizedDescription.toStdString();
        EXPECT_EQ(lines(ScreenplayPDFTest::skeleton(text)), lines(ScreenplayPDFTest::skeleton(source)))
            << text.toStdString();
        EXPECT_FALSE(text.contains(u"==="_s)) << name.toStdString();
    }
}
