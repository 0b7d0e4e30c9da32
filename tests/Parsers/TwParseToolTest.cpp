#include "Parsers/ElementDump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace tw;

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

ToolRun runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(TestSupport::toolPath(QStringLiteral("tw-parse")), arguments);
    process.waitForFinished(60000);
    return ToolRun { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput() };
}

} // namespace

TEST(TwParseToolTest, PrintsTheDumpOfEachMode)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-parse"))))
        GTEST_SKIP() << "tw-parse is not built";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.fountain"));
    const QString text = QStringLiteral("Title: T\n\nINT. CAF\u00c9 #1#\n\nBOB\nHi \U0001F389.\n\n\nplain");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();

    const ToolRun fountain = runTool({ path });
    EXPECT_EQ(fountain.exitCode, 0);
    EXPECT_EQ(
        QString::fromUtf8(fountain.output), ElementDump::parseAndDump(text, ParsedDocumentType::fountain));

    const ToolRun raw = runTool({ path, QStringLiteral("--mode"), QStringLiteral("raw") });
    EXPECT_EQ(raw.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(raw.output), ElementDump::parseAndDump(text, ParsedDocumentType::raw));

    const ToolRun markdown = runTool({ QStringLiteral("--mode"), QStringLiteral("markdown"), path });
    EXPECT_EQ(markdown.exitCode, 0);
}

TEST(TwParseToolTest, ReportsUsageAndUnreadableFiles)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-parse"))))
        GTEST_SKIP() << "tw-parse is not built";
    EXPECT_EQ(runTool({}).exitCode, 2);
    EXPECT_EQ(runTool({ QStringLiteral("a"), QStringLiteral("--mode"), QStringLiteral("html") }).exitCode, 2);
    EXPECT_EQ(runTool({ QStringLiteral("a"), QStringLiteral("--mode") }).exitCode, 2);
    EXPECT_EQ(runTool({ QStringLiteral("/nonexistent/file.fountain") }).exitCode, 1);
}
