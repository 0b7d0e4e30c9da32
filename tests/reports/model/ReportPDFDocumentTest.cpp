/*
 * Exercises the PDF document and the folder that rendered reports go to. The main document test
 * renders sample data, writes it and has external tools inspect the result; without those tools it
 * is skipped. The ReportFiles tests cover getting a unique path, refusing unusable caches folders,
 * and clearing the folder at quit, at launch and when it is a symbolic link. Files are written to
 * QTemporaryDir folders, which are deleted when they go out of scope.
 */
#include "reports/model/ReportPDFDocument.h"
#include "app/model/LaunchRoad.h"
#include "platform/UserDefaults.h"
#include "reports/model/ReportFiles.h"
#include "reports/model/ReportPDFPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ReportPDFDocumentTests {

bool hasTool(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Blocks for up to a minute. The exit code is -1 after a crash, and the output is standard output
// alone, so messages on standard error are not captured.
ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()) };
}

// Names count from 0, so the first is "Draft 0.fountain". The modulo keeps the day valid in
// February 2026, which has 28 days; records past the 28th repeat earlier dates.
ReportData sampleData(int milestoneCount, int sprintCount)
{
    ReportData data;
    for (int i = 0; i < milestoneCount; ++i) {
        data.milestones.append(Milestone { QDateTime(QDate(2026, 2, 1 + i % 28), QTime(12, 0)),
            u"Draft %1.fountain"_s.arg(i), 1000 * (i + 1), 1000, Milestone::Units::words });
    }
    for (int i = 0; i < sprintCount; ++i)
        data.sprints.append(
            SprintRecord { QDateTime(QDate(2026, 3, 1 + i % 28), QTime(9, 0)), 1800.0, 400 + i });
    return data;
}

TEST(ReportPDFDocument, WritesLetterPagesThatOnlyNameTheCreator)
{
    if (!hasTool(u"qpdf"_s) || !hasTool(u"pdfinfo"_s) || !hasTool(u"pdftotext"_s))
        GTEST_SKIP() << "qpdf or poppler-utils are not installed";
    struct Case {
        ReportTemplateType type;
        int milestones;
        int sprints;
    };
    const QList<Case> cases = {
        { ReportTemplateType::table, 0, 0 },
        { ReportTemplateType::table, 30, 25 },
        { ReportTemplateType::grid, 0, 0 },
        { ReportTemplateType::grid, 23, 31 },
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // Also used as the file name, so it has to differ between cases; it holds the type and the
        // milestone count but not the sprint count.
        const std::string name
            = (c.type == ReportTemplateType::grid ? "grid " : "table ") + std::to_string(c.milestones);
        ReportPDFDocument document;
        document.render(c.type, sampleData(c.milestones, c.sprints));
        EXPECT_EQ(
            document.documentAttributes(), QVariantMap({ { u"Creator"_s, u"Tarnwick PDF Writer v2.0"_s } }));
        ASSERT_GE(document.pageCount(), 1) << name;
        if (c.milestones == 0) {
            EXPECT_EQ(document.pageCount(), 1) << name;
        } else {
            EXPECT_GT(document.pageCount(), 1) << name;
        }

        const QString path = dir.filePath(QString::fromStdString(name) + u".pdf"_s);
        Error error;
        ASSERT_TRUE(document.write(path, &error)) << qPrintable(error.localizedDescription);
        // qpdf --check exits with 0 when it finds neither errors nor warnings.
        EXPECT_EQ(run(u"qpdf"_s, { u"--check"_s, path }).exitCode, 0) << name;

        const QString info = run(u"pdfinfo"_s, { path }).output;
        // Multiline matching ties ^ and $ to a single line of pdfinfo's output, so nothing may
        // follow the version.
        EXPECT_TRUE(info.contains(QRegularExpression(
            u"^Creator:\\s+Tarnwick PDF Writer v2\\.0$"_s, QRegularExpression::MultilineOption)))
            << qPrintable(info);
        // pdfinfo leaves out the lines of absent entries, so a key that is not printed is not in
        // the file.
        for (const QString& key :
            { u"Producer:"_s, u"CreationDate:"_s, u"ModDate:"_s, u"Title:"_s, u"Author:"_s })
            EXPECT_FALSE(info.contains(key)) << qPrintable(key);
        EXPECT_TRUE(info.contains(QRegularExpression(
            u"^Pages:\\s+%1$"_s.arg(document.pageCount()), QRegularExpression::MultilineOption)))
            << qPrintable(info);

        // Given a page range, pdfinfo prints one size line for each page, so the number of letter
        // sizes must equal the page count.
        const QString sizes
            = run(u"pdfinfo"_s, { u"-f"_s, u"1"_s, u"-l"_s, QString::number(document.pageCount()), path })
                  .output;
        EXPECT_EQ(sizes.count(u"612 x 792 pts (letter)"_s), document.pageCount()) << qPrintable(sizes);

        const QString text = run(u"pdftotext"_s, { path, u"-"_s }).output;
        EXPECT_TRUE(text.contains(u"Milestone History"_s)) << name;
        EXPECT_TRUE(text.contains(u"Sprint History"_s)) << name;
        if (c.milestones > 0) {
            EXPECT_TRUE(text.contains(u"Draft 0.fountain"_s)) << name;
        }
    }
}

TEST(ReportPDFDocument, AnEmptyDocumentStillGivesAValidFile)
{
    // No render call comes first: a new document must still turn into PDF data.
    ReportPDFDocument document;
    const std::optional<QByteArray> data = document.dataRepresentation();
    ASSERT_TRUE(data.has_value());
    EXPECT_TRUE(data->startsWith("%PDF-"));
}

TEST(ReportPDFDocument, AFailedWriteIsReported)
{
    ReportPDFDocument document;
    document.render(ReportTemplateType::table, {});
    QTemporaryDir dir;
    Error error;
    // The temporary folder exists but missing/folder does not, so the write has to fail rather
    // than create it.
    EXPECT_FALSE(document.write(dir.filePath(u"missing/folder/report.pdf"_s), &error));
    EXPECT_EQ(error.domain, ReportPDFDocument::errorDomain());
    EXPECT_EQ(error.code, ReportPDFDocument::WriteFailed);
}

TEST(ReportFiles, EveryRenderingGetsANewFileInTheReportsFolder)
{
    QTemporaryDir caches;
    const QString folder = caches.path() + u"/Tarnwick-2/reports"_s;
    // Makes the isDir check below meaningful: the folder can then only have come from newFilePath.
    ASSERT_FALSE(QFileInfo::exists(caches.path() + u"/Tarnwick-2"_s));

    const std::optional<QString> first = ReportFiles::newFilePath(caches.path());
    const std::optional<QString> second = ReportFiles::newFilePath(caches.path());
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "made with the folder above it";
    // Accepts upper-case hex digits without braces; a lower-case name would fail.
    const QRegularExpression uuidName(
        u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.pdf$"_s);
    for (const QString& path : { *first, *second }) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
        EXPECT_TRUE(uuidName.match(QFileInfo(path).fileName()).hasMatch()) << qPrintable(path);
    }
}

TEST(ReportFiles, NoUsableCachesFolderGivesNoPath)
{
    struct Case {
        const char* name;
        QString caches;
        int code;
    };
    QTemporaryDir dir;
    // A plain file takes the name of the parent folder, so no reports folder can be made beneath
    // it. The first two cases are refused for the form of their path instead.
    QFile blocker(dir.filePath(u"Tarnwick-2"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QList<Case> cases = {
        { "empty", QString(), ReportFiles::NoCachesFolder },
        { "relative", u"caches"_s, ReportFiles::NoCachesFolder },
        { "a file where the folder belongs", dir.path(), ReportFiles::FolderNotCreated },
    };
    for (const Case& c : cases) {
        Error error;
        EXPECT_FALSE(ReportFiles::newFilePath(c.caches, &error).has_value()) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name;
    }
}

TEST(ReportFiles, TheReportsFolderIsRemovedAtQuitAndAtLaunch)
{
    for (const bool quitting : { true, false }) {
        QTemporaryDir caches;
        const std::optional<QString> path = ReportFiles::newFilePath(caches.path());
        ASSERT_TRUE(path);
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // A sibling of the reports folder, which quitting and launching must both remove as well.
        QDir().mkpath(caches.path() + u"/Tarnwick-2/previews"_s);

        LaunchRoad::Services services;
        services.cachesFolder = caches.path();
        if (quitting) {
            LaunchRoad::willTerminate(services);
        } else {
            // Keeping the settings file in the temporary folder leaves the user's own settings out
            // of the test. services holds a plain pointer, so defaults must live through the call.
            UserDefaults defaults(caches.filePath(u"settings.ini"_s));
            services.defaults = &defaults;
            LaunchRoad::didFinishLaunching(services);
        }
        EXPECT_FALSE(QFileInfo::exists(*path)) << (quitting ? "quit" : "launch");
        EXPECT_FALSE(QFileInfo::exists(caches.path() + u"/Tarnwick-2/reports"_s));
        EXPECT_FALSE(QFileInfo::exists(caches.path() + u"/Tarnwick-2/previews"_s));
    }
}

TEST(ReportFiles, ClearingLeavesWhatIsNotTheReportsFolderAlone)
{
    QTemporaryDir caches;
    QTemporaryDir elsewhere;
    QFile outside(elsewhere.filePath(u"keep.pdf"_s));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    ASSERT_TRUE(QDir().mkpath(caches.path() + u"/Tarnwick-2"_s));
    // The reports path is now a link to a folder elsewhere, and following it while deleting would
    // remove keep.pdf. clear must return false and leave the link's target alone.
    ASSERT_TRUE(QFile::link(elsewhere.path(), caches.path() + u"/Tarnwick-2/reports"_s));

    EXPECT_FALSE(ReportFiles::clear(caches.path()));
    EXPECT_TRUE(QFileInfo::exists(outside.fileName()));
    // Empty and relative caches paths are refused, as in newFilePath; a relative one would depend
    // on the working directory.
    EXPECT_FALSE(ReportFiles::clear(QString()));
    EXPECT_FALSE(ReportFiles::clear(u"relative"_s));
}

} // namespace ReportPDFDocumentTests
