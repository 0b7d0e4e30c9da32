#include "InterchangeTestSupport.h"

#include "interchange/HTMLConverter.h"
#include "interchange/TWFDXWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

namespace {

QString toolPath()
{
    return TestSupport::toolPath(u"tw-export"_s);
}

ProcessResult runTool(const QStringList& arguments)
{
    return run(toolPath(), arguments, QByteArray(), 120000);
}

} // namespace

TEST(TwExportToolTest, WritesEveryFormatByExtension)
{
    if (!QFileInfo::exists(toolPath()))
        GTEST_SKIP() << "tw-export is not built";
    const QString input = TestSupport::dataPath(u"interchange/roundtrip.fountain"_s);
    const QString folder = TestSupport::temporaryHome() + u"/tw-export"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString text = readFixture(u"roundtrip.fountain"_s);

    for (const QString& extension : { u"fdx"_s, u"html"_s, u"docx"_s, u"rtf"_s, u"txt"_s }) {
        const QString output = folder + u"/out."_s + extension;
        const ProcessResult result = runTool({ input, output });
        EXPECT_EQ(result.exitCode, 0) << qPrintable(extension) << result.errors.constData();
        EXPECT_TRUE(QFileInfo(output).size() > 0) << qPrintable(extension);
    }
    EXPECT_EQ(readFile(folder + u"/out.txt"_s), text.toUtf8());
    EXPECT_EQ(readFile(folder + u"/out.fdx"_s), TWFDXWriter::fdxDataForFountainText(text));
    EXPECT_EQ(readFile(folder + u"/out.html"_s), HTMLConverter::htmlPage(text).toUtf8());
    EXPECT_EQ(zipEntryNames(folder + u"/out.docx"_s).size(), 8);
    EXPECT_TRUE(readFile(folder + u"/out.rtf"_s).contains("\\paperw12240\\paperh15840"));

    // An FDX input is imported first.
    const ProcessResult back = runTool({ folder + u"/out.fdx"_s, folder + u"/back.fountain"_s });
    EXPECT_EQ(back.exitCode, 0);
    EXPECT_TRUE(readFile(folder + u"/back.fountain"_s).contains("INT. KEEPER'S COTTAGE - NIGHT"));

    const ProcessResult a4 = runTool({ input, folder + u"/a4.rtf"_s, u"--paper"_s, u"595x842"_s });
    EXPECT_EQ(a4.exitCode, 0);
    EXPECT_TRUE(readFile(folder + u"/a4.rtf"_s).contains("\\paperw11900\\paperh16840"));
}

TEST(TwExportToolTest, ReportsUsageAndFailures)
{
    if (!QFileInfo::exists(toolPath()))
        GTEST_SKIP() << "tw-export is not built";
    const QString input = TestSupport::dataPath(u"interchange/roundtrip.fountain"_s);
    const QString folder = TestSupport::temporaryHome();
    EXPECT_EQ(runTool({ input }).exitCode, 2);
    EXPECT_EQ(runTool({ input, folder + u"/out.pdf"_s }).exitCode, 2);
    EXPECT_EQ(runTool({ input, folder + u"/x.rtf"_s, u"--template"_s, u"Nope"_s }).exitCode, 2);
    EXPECT_EQ(runTool({ folder + u"/missing.fountain"_s, folder + u"/out.txt"_s }).exitCode, 1);
    EXPECT_EQ(runTool({ input, folder + u"/no/such/folder/out.docx"_s }).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(folder + u"/no"_s));
}
