/*
 * Checks how the default paper is chosen and how paper names, sizes and printing names fit
 * together. The choice is tested with both sources handed in, a value for the variable and a path
 * for the file, so the cases depend neither on the environment nor on the machine's own file. One
 * test does read the real environment, to show that this program runs on a fixed paper.
 */
#include "support/TestSupport.h"

#include "platform/PrintInfo.h"
#include "platform/SystemPaper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace SystemPaperTests {

// The default paper comes from PAPERSIZE, then from the papersize file, then is Letter; a source
// naming a paper unknown here, or nothing, is passed over.
TEST(SystemPaper, TheDefaultComesFromPAPERSIZEThenThePapersizeFileElseLetter)
{
    QTemporaryDir folder;
    // The file is named by the hash of its contents, so cases with the same contents share one
    // file and write it again. Leaving the lambda closes the file, which puts the contents on disk
    // before a path is read.
    const auto file = [&](const QByteArray& contents) {
        const QString path = folder.filePath(u"papersize-%1"_s.arg(qHash(contents)));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    };
    const QString missing = folder.filePath(u"none"_s);
    const struct {
        const char* name;
        std::optional<QByteArray> variable;
        QString papersizeFile;
        QPageSize::PageSizeId expected;
    } cases[] = {
        { "variable alone", "a4", missing, QPageSize::A4 },
        { "variable in capitals, spaced", " A4\n", missing, QPageSize::A4 },
        { "variable before the file", "letter", file("a4\n"), QPageSize::Letter },
        { "file without the variable", std::nullopt, file("a4\n"), QPageSize::A4 },
        { "file with comments and blank lines", std::nullopt,
            file("# written by the installer\n\n  legal  \n"), QPageSize::Legal },
        { "file without a line end", std::nullopt, file("a5"), QPageSize::A5 },
        { "unknown variable, then the file", "quarto-ish", file("a4\n"), QPageSize::A4 },
        { "empty variable, then the file", "", file("a4\n"), QPageSize::A4 },
        { "unknown name in the file", std::nullopt, file("ledger\n"), QPageSize::Letter },
        { "empty file", std::nullopt, file(""), QPageSize::Letter },
        { "nothing at all", std::nullopt, missing, QPageSize::Letter },
        { "a folder as the file", std::nullopt, folder.path(), QPageSize::Letter },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unset variable and an empty one are different inputs, but both lead on to the file.
        EXPECT_EQ(SystemPaper::read({ c.variable, c.papersizeFile }), c.expected);
    }
}

// The names stand for papers of the sizes the printing system gives them, in points, upright.
TEST(SystemPaper, NamesStandForPapersOfTheirSizes)
{
    const struct {
        const char16_t* name;
        QSize points;
    } cases[] = {
        { u"a4", { 595, 842 } },
        { u"letter", { 612, 792 } },
        { u"legal", { 612, 1008 } },
        { u"executive", { 522, 756 } },
        { u"halfletter", { 396, 612 } },
        { u"11x17", { 792, 1224 } },
        { u"a3", { 842, 1191 } },
        { u"a5", { 420, 595 } },
        { u"b5", { 499, 709 } },
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        const std::optional<QPageSize::PageSizeId> paper = SystemPaper::paperNamed(name);
        // The paper is dereferenced next, so an unknown name has to end the test here. Sizes are
        // compared in whole points because the exact ones are fractions for the metric papers.
        ASSERT_TRUE(paper);
        EXPECT_EQ(PrintInfo::forPaper(*paper).paperSize().toSize(), c.points);
    }
    EXPECT_FALSE(SystemPaper::paperNamed(u"ledger"));
    EXPECT_FALSE(SystemPaper::paperNamed(u""));
}

// This test program pins its paper: a machine whose papersize file says A4 runs it on Letter.
TEST(SystemPaper, TheTestProgramRunsOnLetter)
{
    EXPECT_EQ(qgetenv("PAPERSIZE"), "letter");
    EXPECT_EQ(SystemPaper::defaultPaper(), QPageSize::Letter);
}

// A size of 500 by 650 points matches no standard paper and so has no name, while Tabloid has one
// without a region in front.
TEST(PrintInfo, PaperNamesAreThePrintingSystemsOnlyForStandardPapers)
{
    EXPECT_EQ(PrintInfo::forPaper(QPageSize::A4).paperName(), u"iso-a4"_s);
    EXPECT_EQ(PrintInfo::forPaper(QPageSize::B5).paperName(), u"iso-b5"_s);
    EXPECT_EQ(PrintInfo::forPaper(QPageSize::Letter).paperName(), u"na-letter"_s);
    EXPECT_EQ(PrintInfo::forPaper(QPageSize::Legal).paperName(), u"na-legal"_s);
    EXPECT_EQ(PrintInfo::forPaper(QPageSize::Tabloid).paperName(), u"tabloid"_s);
    EXPECT_FALSE(PrintInfo::forPaper(QPageSize(QSizeF(500, 650), QPageSize::Point)).paperName());
}

} // namespace SystemPaperTests
