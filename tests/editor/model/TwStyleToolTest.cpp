/*
 * Runs the tw-style executable on files written to a temporary directory and holds its output and
 * exit codes against the StylingDump functions called in this process, so the tool and the library
 * must agree. Each test first skips when the executable is absent, then prepares its input and
 * starts the tool through runStyle.
 */
#include "editor/model/StylingDump.h"

#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tw;

namespace {

TestSupport::ToolRun runStyle(const QStringList& arguments)
{
    return TestSupport::runTool(QStringLiteral("tw-style"), arguments);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Comparing with the full size catches a short write as well as the -1 of a failed one. The
    // QFile closes on return, so the bytes are flushed before the tool opens the path.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// A case file given to the tool comes back whole, with the dump the test compares against: the
// way case files are written and brought up to date.
TEST(TwStyleToolTest, ACaseFileComesBackWithItsDump)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-style"))))
        GTEST_SKIP() << "tw-style is not built";
    QFile stored(
        TestSupport::dataPath(QStringLiteral("editor/styling/fountain-highlighted-characters.case")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray content = stored.readAll();
    QTemporaryDir dir;
    const QString stale = dir.filePath(QStringLiteral("stale.case"));
    const std::optional<StylingDump::Case> file = StylingDump::readCase(QString::fromUtf8(content));
    ASSERT_TRUE(file);
    // The stored dump is swapped for a wrong one. Getting the original content back therefore
    // proves that the tool worked the dump out again and did not echo its input.
    ASSERT_TRUE(writeFile(stale, StylingDump::writeCase(*file, u"old dump\n"_qs).toUtf8()));

    const TestSupport::ToolRun run = runStyle({ stale });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.toStdString(), content.toStdString());
}

TEST(TwStyleToolTest, ATextFileTakesItsOptionsFromTheCommandLine)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-style"))))
        GTEST_SKIP() << "tw-style is not built";
    QTemporaryDir dir;
    const QString text = u"BOB\nHello.\n\n# Part\n\n= Soon"_qs;
    // The first run passes no --mode, and this .md file is expected to be styled as Markdown; the
    // second run overrides that for the same file.
    const QString path = dir.filePath(QStringLiteral("in.md"));
    ASSERT_TRUE(writeFile(path, text.toUtf8()));

    StylingDump::Options options;
    options.mode = StylingDump::Mode::markdown;
    EXPECT_EQ(QString::fromUtf8(runStyle({ path }).output), StylingDump::styleAndDump(text, options));

    // These fields mirror the flags of the second run one for one, so change both sides together.
    options.mode = StylingDump::Mode::fountain;
    options.liveMargins = false;
    options.italicSynopses = true;
    options.highlighted = { u"BOB"_qs };
    const TestSupport::ToolRun run = runStyle({ path, u"--mode"_qs, u"fountain"_qs, u"--live-margins"_qs,
        u"off"_qs, u"--italic-synopses"_qs, u"on"_qs, u"--highlight"_qs, u"BOB"_qs });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.output), StylingDump::styleAndDump(text, options));
}

TEST(TwStyleToolTest, ReportsUsageUnreadableFilesAndBrokenCases)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-style"))))
        GTEST_SKIP() << "tw-style is not built";
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.case"));
    ASSERT_TRUE(writeFile(broken, "%%% colour: red\ntext\n%%%% expected\n"));
    // Exit code 2 stands for a wrong command line, 1 for a file that cannot be read or parsed. Two
    // of the cases pass the broken file and still expect 2, so a usage error wins over a bad case
    // file.
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        { "no file", {}, 2 },
        { "unknown mode", { broken, u"--mode"_qs, u"raw"_qs }, 2 },
        { "options beside a case file", { broken, u"--live-margins"_qs, u"off"_qs }, 2 },
        { "missing file", { dir.filePath(QStringLiteral("missing.fountain")) }, 1 },
        { "unknown case option", { broken }, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(runStyle(c.arguments).exitCode, c.exitCode) << c.name;
}
