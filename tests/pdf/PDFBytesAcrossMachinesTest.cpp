// The same document and stylesheet give the same PDF bytes whatever the machine: tw-render run
// on one core and on four (its CPU affinity set with taskset, which is what the drawing reads
// as the machine's cores) and with one and eight threads forced writes identical files for long
// documents, in the stylesheets whose pages are drawn through QPdfWriter, where each run of
// pages embeds its own fonts, and in one whose pages are written directly.

#include "PDFRenderTestSupport.h"

#include "pdf/TWPDFDocument.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tw;

using namespace PDFRenderTestSupport;
using namespace Qt::StringLiterals;

namespace PDFBytesAcrossMachinesTests {

namespace {

// A Markdown book of 71 chapters of eight paragraphs, with emphasis: about 93 pages in Modern
// Standard.
QByteArray longBook()
{
    QString text;
    for (int chapter = 1; chapter <= 71; ++chapter) {
        text += u"# Chapter %1\n\n"_s.arg(chapter);
        for (int paragraph = 1; paragraph <= 8; ++paragraph) {
            QStringList sentences;
            for (int sentence = 1; sentence <= 6; ++sentence) {
                sentences.append(
                    u"Sentence %1 of paragraph %2 in chapter %3 walks through the *harbour* town."_s
                        .arg(sentence)
                        .arg(paragraph)
                        .arg(chapter));
            }
            text += sentences.join(u' ') + u"\n\n"_s;
        }
    }
    return text.toUtf8();
}

QByteArray readAll(const QString& path)
{
    return TestSupport::readFile(path);
}

// A screenplay of 300 scenes: long enough that its texts are measured on helper threads ahead of
// the page filling, and written directly in eight shares.
QByteArray longScreenplay()
{
    QString text = u"Title: Harbour\nAuthor: Someone\n\n"_s;
    for (int scene = 1; scene <= 300; ++scene) {
        text += u"INT. HARBOUR OFFICE %1 - NIGHT\n\nRain runs down the window of office %1.\n\n"_s.arg(scene);
        for (int line = 1; line <= 4; ++line) {
            text += (line % 2 ? u"MARA\n"_s : u"TOBIAS\n(quietly)\n"_s)
                + u"Line %1 of scene %2, long enough to wrap across the dialogue column twice over.\n\n"_s
                      .arg(line)
                      .arg(scene);
        }
    }
    return text.toUtf8();
}

int pageCount(const QString& path)
{
    const QString info = QString::fromUtf8(runTool(u"pdfinfo"_s, { path }).output);
    const QRegularExpressionMatch match = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

TEST(PDFBytesAcrossMachinesTest, OneCoreAndFourCoresWriteTheSameFile)
{
    const QString tool = TestSupport::toolPath(u"tw-render"_s);
    if (!QFileInfo::exists(tool) || !hasTool(u"taskset"_s) || !hasTool(u"pdfinfo"_s))
        GTEST_SKIP() << "needs tw-render, taskset and pdfinfo";
    const QTemporaryDir dir;
    const QString book = writeTemporary(dir, u"book.md"_s, longBook());
    const QString screenplay = writeTemporary(dir, u"script.fountain"_s, longScreenplay());
    const struct {
        QString input;
        QString stylesheet;
        // Whether its pages are drawn through QPdfWriter in as many runs as four cores take.
        bool drawnInRuns;
    } cases[] = {
        { book, u"Modern Standard"_s, true },
        { book, u"Guidebook"_s, true },
        { book, u"Bulletin"_s, true },
        { screenplay, u"Screenplay"_s, false },
    };
    // The cores the tool may use, and the threads forced on it.
    const QStringList machines[] = {
        { u"-c"_s, u"0"_s },
        { u"-c"_s, u"0-3"_s },
        { u"-c"_s, u"0"_s, u"--threads"_s, u"8"_s },
        { u"-c"_s, u"0-3"_s, u"--threads"_s, u"1"_s },
    };
    for (const auto& [input, stylesheet, drawnInRuns] : cases) {
        SCOPED_TRACE(stylesheet.toStdString());
        QByteArray first;
        int pages = 0;
        for (int i = 0; i < int(std::size(machines)); ++i) {
            const QString output = dir.filePath(stylesheet + u'-' + QString::number(i) + u".pdf"_s);
            const QStringList& machine = machines[i];
            const ToolResult result = runTool(u"taskset"_s,
                machine.mid(0, 2) + QStringList { tool, input, output, u"--stylesheet"_s, stylesheet }
                    + machine.mid(2));
            ASSERT_EQ(result.exitCode, 0) << result.errors.constData();
            const QByteArray file = readAll(output);
            if (i == 0) {
                first = file;
                pages = pageCount(output);
                EXPECT_FALSE(first.isEmpty());
            } else {
                EXPECT_TRUE(file == first)
                    << pages << " pages differ on " << machine.join(u' ').toStdString();
            }
        }
        if (drawnInRuns) {
            EXPECT_EQ(TWPDFDocument::drawingRunCount(pages), 4) << pages << " pages";
        } else {
            EXPECT_GE(pages, 8 * 16) << "pages for eight shares of the writing";
        }
    }
}

} // namespace PDFBytesAcrossMachinesTests
