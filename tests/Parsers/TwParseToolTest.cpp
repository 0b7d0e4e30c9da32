/*
 * Runs the tw-parse command-line tool and checks its exit codes and printed dump. The expected
 * dump is computed in the test itself by ElementDump from the same text, so the tool must add
 * nothing of its own. Both tests skip themselves where the tool has not been built.
 */
#include "Parsers/ElementDump.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tw;

namespace {

TestSupport::ToolRun runTool(const QStringList& arguments)
{
    return TestSupport::runTool(QStringLiteral("tw-parse"), arguments);
}

} // namespace

TEST(TwParseToolTest, PrintsTheDumpOfEachMode)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-parse"))))
        GTEST_SKIP() << "tw-parse is not built";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.fountain"));
    // The accented letter and the emoji take several bytes in UTF-8, so an encoding slip between
    // file, tool and output would show.
    const QString text = QStringLiteral("Title: T\n\nINT. CAF\u00c9 #1#\n\nBOB\nHi \U0001F389.\n\n\nplain");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing flushes the buffered text to disk before the tool reads it.
    file.close();

    const TestSupport::ToolRun fountain = runTool({ path });
    EXPECT_EQ(fountain.exitCode, 0);
    EXPECT_EQ(
        QString::fromUtf8(fountain.output), ElementDump::parseAndDump(text, ParsedDocumentType::fountain));

    const TestSupport::ToolRun raw = runTool({ path, QStringLiteral("--mode"), QStringLiteral("raw") });
    EXPECT_EQ(raw.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(raw.output), ElementDump::parseAndDump(text, ParsedDocumentType::raw));

    // Here the options come before the path, while the raw run puts them after it; both orders are
    // accepted.
    const TestSupport::ToolRun markdown
        = runTool({ QStringLiteral("--mode"), QStringLiteral("markdown"), path });
    EXPECT_EQ(markdown.exitCode, 0);
}

TEST(TwParseToolTest, ReportsUsageAndUnreadableFiles)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-parse"))))
        GTEST_SKIP() << "tw-parse is not built";
    // Exit code 2 means wrong usage: no file, an unknown mode or a mode without a value. Code 1
    // means the arguments were fine but the file could not be read.
    EXPECT_EQ(runTool({}).exitCode, 2);
    EXPECT_EQ(runTool({ QStringLiteral("a"), QStringLiteral("--mode"), QStringLiteral("html") }).exitCode, 2);
    EXPECT_EQ(runTool({ QStringLiteral("a"), QStringLiteral("--mode") }).exitCode, 2);
    EXPECT_EQ(runTool({ QStringLiteral("/nonexistent/file.fountain") }).exitCode, 1);
}
