/*
 * Runs the tw-paginate program and compares what it prints with a dump the test makes itself by
 * calling the library on the same text. The expected dump uses the template, paper and text length
 * that the tool should derive from its arguments or the file's extension, so the comparison covers
 * its option handling as well as its layout. Exit codes tell wrong usage from a file that can't be
 * read. Both tests are skipped where the program has not been built.
 */
#include "PaginatorFixtures.h"

#include "pagination/PaginationDump.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tw;

using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;

namespace {

TestSupport::ToolRun runTool(const QStringList& arguments)
{
    return TestSupport::runTool(u"tw-paginate"_s, arguments);
}

bool toolBuilt()
{
    return QFileInfo::exists(TestSupport::toolPath(u"tw-paginate"_s));
}

// The file lies in the temporary directory, so dir must outlive the tool's run. Returning destroys
// the QFile, which flushes and closes it before the tool reads the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QString& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

} // namespace

// The tool lays a file out as the application would (its registered preferences, the
// stylesheet's template and paper) and prints the library's dump.
TEST(TwPaginateToolTest, PrintsThePagesOfTheStylesheet)
{
    if (!toolBuilt())
        GTEST_SKIP() << "tw-paginate is not built";
    const ApplicationDefaults defaults;
    QTemporaryDir dir;
    QFile sample(TestSupport::dataPath(u"pagination/sample-screenplay.fountain"_s));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(sample.readAll());
    const QString path = writeFile(dir, u"sample.fountain"_s, text);

    struct Case {
        QStringList arguments;
        TemplateType stylesheet;
        QSizeF paper;
        qsizetype headLength;
    };
    // The first case gives only the path and so pins the defaults: Screenplay, 612 x 792 paper and
    // a head length of 48. The second overrides each of them, with --full-text matching a head
    // length of 0.
    const Case cases[] = {
        { { path }, TemplateType::Screenplay, { 612, 792 }, 48 },
        { { path, u"--stylesheet"_s, u"Stage Play"_s, u"--paper"_s, u"a4"_s, u"--full-text"_s },
            TemplateType::Stageplay, { 595, 842 }, 0 },
    };
    for (const Case& testCase : cases) {
        const TestSupport::ToolRun run = runTool(testCase.arguments);
        EXPECT_EQ(run.exitCode, 0);
        std::shared_ptr<PageMetrics> metrics
            = TemplateController::pageMetricsForTemplateType(testCase.stylesheet);
        metrics->pageSize = testCase.paper;
        const auto paginator
            = paginate(parse(text, ParsedDocumentType::fountain), withApplicationSettings(metrics));
        // Both dumps are compared as std::string, which GoogleTest prints readably when they
        // differ.
        EXPECT_EQ(
            run.output.toStdString(), PaginationDump::dump(*paginator, testCase.headLength).toStdString())
            << testCase.arguments.join(u' ').toStdString();
    }

    // The mode follows the extension; plain text takes the plain-text template.
    const QString plain = writeFile(dir, u"notes.txt"_s, u"One paragraph.\n\nAnother one."_s);
    // No stylesheet or paper is passed, so the .txt ending alone must select raw parsing and the
    // plain-text metrics.
    const TestSupport::ToolRun raw = runTool({ plain });
    EXPECT_EQ(raw.exitCode, 0);
    const auto paginator = paginate(parse(u"One paragraph.\n\nAnother one."_s, ParsedDocumentType::raw),
        withApplicationSettings(PageMetrics::PlainText()));
    EXPECT_EQ(raw.output.toStdString(), PaginationDump::dump(*paginator, 48).toStdString());
}

TEST(TwPaginateToolTest, ReportsUsageAndUnreadableFiles)
{
    if (!toolBuilt())
        GTEST_SKIP() << "tw-paginate is not built";
    EXPECT_EQ(runTool({}).exitCode, 2);
    // This test never creates a.fountain, so exit code 2 rather than 1 shows that bad arguments
    // are reported ahead of the unreadable file.
    EXPECT_EQ(runTool({ u"a.fountain"_s, u"--stylesheet"_s, u"Sitcom"_s }).exitCode, 2);
    EXPECT_EQ(runTool({ u"a.fountain"_s, u"--paper"_s, u"legal"_s }).exitCode, 2);
    // The option stands last, with no value after it.
    EXPECT_EQ(runTool({ u"a.fountain"_s, u"--mode"_s }).exitCode, 2);
    EXPECT_EQ(runTool({ u"/nonexistent/file.fountain"_s }).exitCode, 1);
}
