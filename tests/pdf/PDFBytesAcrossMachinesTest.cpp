// The same document and stylesheet give the same PDF bytes whatever the machine: tw-render run
// on one core and on four (its CPU affinity set with taskset, which is what the drawing reads
// as the machine's cores) writes identical files for a long document in the stylesheets whose
// pages are drawn through QPdfWriter, where each run of pages embeds its own fonts.

#include "PDFRenderTestSupport.h"

#include "pdf/TWPDFDocument.h"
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
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    const QString input = writeTemporary(dir, u"book.md"_s, longBook());
    for (const QString& stylesheet : { u"Modern Standard"_s, u"Guidebook"_s, u"Bulletin"_s }) {
        QByteArray files[2];
        int pages = 0;
        const QString cores[2] = { u"0"_s, u"0-3"_s };
        for (int i = 0; i < 2; ++i) {
            const QString output = dir.filePath(stylesheet + u'-' + QString::number(i) + u".pdf"_s);
            const ToolResult result = runTool(
                u"taskset"_s, { u"-c"_s, cores[i], tool, input, output, u"--stylesheet"_s, stylesheet });
            ASSERT_EQ(result.exitCode, 0) << stylesheet.toStdString() << ": " << result.errors.constData();
            files[i] = readAll(output);
            pages = pageCount(output);
        }
        // Long enough to be drawn in as many runs as a four-core machine has threads for.
        EXPECT_EQ(TWPDFDocument::drawingRunCount(pages), 4)
            << stylesheet.toStdString() << ", " << pages << " pages";
        EXPECT_FALSE(files[0].isEmpty());
        EXPECT_TRUE(files[0] == files[1])
            << stylesheet.toStdString() << ": " << pages << " pages differ between one core and four";
    }
}

} // namespace PDFBytesAcrossMachinesTests
