// Reads screenplay PDFs back into Fountain: one drawn here at the usual screenplay indents with
// every kind of page furniture (page numbers, running header and footer, scene numbers,
// MORE/CONT'D, CONTINUED), and one that LibreOffice made from our RTF export. Each import is
// parsed again and must give the source's scene headings, cues, parentheticals and dialogue in
// order.

#include "interchange/FVScreenplayPDFParserTestSupport.h"
#include "support/TestFiles.h"

#include "interchange/FVScreenplayPDFParser.h"
#include "interchange/InterchangeTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSemaphore>
#include <QStandardPaths>

#include <atomic>
#include <memory>

using namespace tw;

using namespace ScreenplayPDFTest;
using namespace Qt::StringLiterals;

namespace {

QString importText(const QString& path, bool ignorePageBreaks, Error* error = nullptr)
{
    FVScreenplayPDFParser parser(path);
    parser.setIgnorePageBreaks(ignorePageBreaks);
    const QString text = parser.text();
    if (error)
        *error = parser.error();
    return text;
}

std::string lines(const QStringList& list)
{
    return list.join(u'\n').toStdString();
}

struct Placed {
    double x; // points from the page's left edge; negative: flush right at 7.5in
    int row; // body line, 12 points apart from 1in down; negative rows sit in the top margin
    QString text;
};

// Draws pages of Courier 12 lines placed by hand.
void drawPages(const QString& path, const QList<QList<Placed>>& pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(u"Courier Prime"_s);
    font.setPointSizeF(12);
    painter.setFont(font);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const Placed& placed : pages.at(p)) {
            const double x = placed.x >= 0
                ? placed.x
                : 540 - QFontMetricsF(font, &writer).horizontalAdvance(placed.text);
            painter.drawText(QPointF(x, 82 + placed.row * 12.0), placed.text);
        }
    }
}

struct Run {
    double x;
    int row;
    QByteArray font; // "R" Courier, "B" Courier-Bold, "I" Courier-Oblique, "J" Courier-BoldOblique
    QByteArray text; // plain ASCII
};

// A one-page PDF in the standard Courier faces, written by hand: the font names carry the
// emphasis, as they do in PDFs of word processors and screenplay programs.
QByteArray pdfWithStandardFonts(const QList<Run>& runs)
{
    QByteArray content;
    for (const Run& run : runs)
        content += "BT /" + run.font + " 12 Tf " + QByteArray::number(run.x) + ' '
            + QByteArray::number(792 - 82 - run.row * 12) + " Td (" + run.text + ") Tj ET\n";
    const QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << "
        "/R 5 0 R /B 6 0 R /I 7 0 R /J 8 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Oblique >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-BoldOblique >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

constexpr double ActionX = 108;
constexpr double DialogueX = 180;
constexpr double CueX = 266.4;

class FVScreenplayPDFParserTest : public ::testing::Test {
protected:
    QString folder() const { return TestSupport::temporaryHome(); }
};

} // namespace

TEST_F(FVScreenplayPDFParserTest, LongDrawnScreenplayReadsBack)
{
    const QString source = sourceScreenplay(u"long.fountain"_s);
    const QString path = folder() + u"/drawn-long.pdf"_s;
    const DrawnScript drawn = drawScreenplay(source, path, 50);
    ASSERT_GT(drawn.speechesSplit, 0);
    const QString text = importText(path, true);
    EXPECT_EQ(lines(skeleton(text)), lines(skeleton(source))) << text.toStdString();
}

TEST_F(FVScreenplayPDFParserTest, DrawnScreenplayReadsBackWithoutPageFurniture)
{
    const QString source = sourceScreenplay();
    const QString path = folder() + u"/drawn.pdf"_s;
    const DrawnScript drawn = drawScreenplay(source, path);
    ASSERT_GT(drawn.pages, 1);
    ASSERT_GT(drawn.speechesSplit, 0) << "the fixture must break a speech over a page";

    Error error;
    const QString text = importText(path, true, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription.toStdString();
    EXPECT_EQ(lines(skeleton(text)), lines(skeleton(source))) << text.toStdString();

    for (const QString& furniture : { u"MORE"_s, u"CONT'D"_s, u"CONT\u2019D"_s, u"CONTINUED"_s, u"Blue Rev"_s,
             u"Confidential"_s, u"==="_s })
        EXPECT_FALSE(text.contains(furniture)) << furniture.toStdString() << "\n" << text.toStdString();
    // Page numbers ("2.") and scene numbers ("3") stand on no line of their own or beside a heading.
    for (const QString& line : text.split(u'\n')) {
        EXPECT_FALSE(line.trimmed().endsWith(u" 1"_s) || line.trimmed().endsWith(u" 2"_s))
            << line.toStdString();
        bool isNumber = false;
        line.trimmed().chopped(line.trimmed().endsWith(u'.') ? 1 : 0).toInt(&isNumber);
        EXPECT_FALSE(isNumber) << line.toStdString();
    }
    // The element kinds plain text would misread are forced.
    EXPECT_TRUE(text.contains(u"\n.THE CELLAR\n"_s));
    EXPECT_TRUE(text.contains(u"\n!THE DOOR BANGS OPEN.\n"_s));
    EXPECT_TRUE(text.contains(u"\nCUT TO:\n"_s));
    EXPECT_TRUE(text.contains(u"\n> FADE OUT.\n"_s));
    EXPECT_TRUE(text.contains(u"\n> THE END <"_s));
}

TEST_F(FVScreenplayPDFParserTest, PageBreaksAreMarkedUnlessIgnoredButNeverInsideASpeech)
{
    const QString source = sourceScreenplay();
    const QString path = folder() + u"/drawn-breaks.pdf"_s;
    const DrawnScript drawn = drawScreenplay(source, path);

    const QString text = importText(path, false);
    EXPECT_EQ(lines(skeleton(text)), lines(skeleton(source))) << text.toStdString();
    // One break per page, less those that fell inside a speech (the speech is joined instead).
    EXPECT_EQ(text.count(u"\n===\n"_s), drawn.pages - 1 - drawn.speechesSplit) << text.toStdString();
}

TEST_F(FVScreenplayPDFParserTest, LibreOfficePDFOfOurRTFReadsBack)
{
    // Made by LibreOffice 7.4 (soffice --convert-to pdf) from the RTF export of screenplay.fountain.
    const QString path = TestSupport::dataPath(u"interchange/pdfimport/screenplay-libreoffice.pdf"_s);
    ASSERT_TRUE(QFile::exists(path));
    Error error;
    const QString text = importText(path, true, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription.toStdString();
    EXPECT_EQ(lines(skeleton(text)), lines(skeleton(sourceScreenplay()))) << text.toStdString();
    EXPECT_FALSE(text.contains(u"==="_s));
}

TEST_F(FVScreenplayPDFParserTest, OurOwnPDFOutputReadsBack)
{
    const QString tool = TestSupport::toolPath(u"tw-render"_s);
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "tw-render is not built";
    // The long script has speeches our paginator breaks over pages with (MORE) and (CONT’D).
    for (const QString& name : { u"screenplay.fountain"_s, u"long.fountain"_s }) {
        const QString path = folder() + u"/rendered-"_s + name + u".pdf"_s;
        const InterchangeTestSupport::ProcessResult result = InterchangeTestSupport::run(
            tool, { TestSupport::dataPath(u"interchange/pdfimport/"_s + name), path }, QByteArray(), 120000);
        ASSERT_TRUE(result.finished && result.exitCode == 0) << result.errors.constData();

        Error error;
        const QString text = importText(path, true, &error);
        ASSERT_TRUE(error.isNull()) << error.localizedDescription.toStdString();
        EXPECT_EQ(lines(skeleton(text)), lines(skeleton(sourceScreenplay(name)))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"\n.THE CELLAR\n"_s)) << name.toStdString();
        EXPECT_TRUE(text.contains(u"\n> THE END <"_s)) << name.toStdString();
        EXPECT_FALSE(text.contains(u"MORE"_s) || text.contains(u"CONT\u2019D"_s)) << name.toStdString();
        EXPECT_EQ(titlePage(text), titlePage(sourceScreenplay(name))) << name.toStdString();
        EXPECT_EQ(titlePage(text).isEmpty(), name == u"screenplay.fountain"_s);
        // Dialogue printed side by side stays side by side.
        EXPECT_EQ(
            text.contains(u"\nMARA\nNot the lamp.\n\nTOM ^\n(together)\n"_s), name == u"long.fountain"_s)
            << text.toStdString();
    }
}

TEST_F(FVScreenplayPDFParserTest, SpeechesMeetPageEdgesAndMisreadKindsAreForced)
{
    const struct {
        const char* what;
        QList<QList<Placed>> pages;
        QString fountain;
    } cases[] = {
        { "a new speech of the same character after a page break stays a speech of its own",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"MARA"_s }, { DialogueX, 3, u"First."_s } },
                { { CueX, 0, u"MARA (CONT'D)"_s }, { DialogueX, 1, u"Second."_s }, { -1, -2, u"2."_s } } },
            u"INT. HALL - DAY\n\nMARA\nFirst.\n\nMARA\nSecond.\n"_s },
        { "a cue that ends a page keeps its dialogue from the next",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"MARA"_s } },
                { { DialogueX, 0, u"Over the page."_s }, { ActionX, 2, u"She goes."_s } } },
            u"INT. HALL - DAY\n\nMARA\nOver the page.\n\nShe goes.\n"_s },
        { "dialogue broken over a page without marks is joined",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { CueX, 2, u"MARA"_s },
                  { DialogueX, 3, u"One two three four five six"_s } },
                { { DialogueX, 0, u"seven."_s }, { 300, 54, u"Page 2 of 2"_s } } },
            u"INT. HALL - DAY\n\nMARA\nOne two three four five six seven.\n"_s },
        { "a cue in mixed case and a heading without INT/EXT are forced",
            { { { ActionX, 0, u"INT. HALL - DAY"_s }, { ActionX, 2, u"LATER"_s }, { CueX, 4, u"McCLANE"_s },
                { DialogueX, 5, u"Hi."_s } } },
            u"INT. HALL - DAY\n\n.LATER\n\n@McCLANE\nHi.\n"_s },
        { "characters Fountain reads as mark-up stay literal",
            { { { ActionX, 0, u"INT. HALL - DAY"_s },
                { ActionX, 2, u"A *star*, file_name, [[x]] and \\."_s } } },
            u"INT. HALL - DAY\n\nA \\*star\\*, file\\_name, [\\[x]] and \\\\.\n"_s },
    };
    for (const auto& testCase : cases) {
        const QString path = folder() + u"/edge.pdf"_s;
        drawPages(path, testCase.pages);
        Error error;
        EXPECT_EQ(importText(path, true, &error).toStdString(), testCase.fountain.toStdString())
            << testCase.what;
        EXPECT_TRUE(error.isNull()) << testCase.what;
    }
}

TEST_F(FVScreenplayPDFParserTest, BoldAndItalicFacesBecomeFountainEmphasis)
{
    const QString path = folder() + u"/faces.pdf"_s;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdfWithStandardFonts({
            { ActionX, 0, "B", "INT. HALL - DAY" },
            { ActionX, 2, "R", "She lights a" },
            { ActionX + 13 * 7.2, 2, "B", "storm lantern" },
            { ActionX + 27 * 7.2, 2, "R", "and" },
            { ActionX + 31 * 7.2, 2, "I", "waits." },
            { CueX, 4, "R", "MARA" },
            { DialogueX, 5, "R", "Not" },
            { DialogueX + 4 * 7.2, 5, "J", "tonight." },
        }));
    }
    Error error;
    EXPECT_EQ(importText(path, true, &error).toStdString(),
        "INT. HALL - DAY\n\nShe lights a **storm lantern** and *waits.*\n\nMARA\nNot ***tonight.***\n");
    EXPECT_TRUE(error.isNull()) << error.localizedDescription.toStdString();
}

TEST_F(FVScreenplayPDFParserTest, UnreadablePDFsGiveAClearErrorAndNoText)
{
    const QString textless = folder() + u"/textless.pdf"_s;
    {
        QPdfWriter writer(textless);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.fillRect(QRect(100, 100, 400, 400), Qt::black);
    }
    QByteArray truncated;
    {
        QFile file(TestSupport::dataPath(u"interchange/pdfimport/screenplay-libreoffice.pdf"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        truncated = file.read(300);
    }
    const QString truncatedPath = folder() + u"/truncated.pdf"_s;
    const QString emptyPath = folder() + u"/empty.pdf"_s;
    const QString garbagePath = folder() + u"/garbage.pdf"_s;
    for (const auto& [path, bytes] :
        { std::pair { truncatedPath, truncated }, std::pair { emptyPath, QByteArray() },
            std::pair {
                garbagePath, QByteArray("%PDF-1.7\n\x00\xff garbage \x01\x02 trailer <<>>\n%%EOF", 40) } }) {
        ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, bytes));
    }

    const struct {
        QString path;
        int code;
    } cases[] = {
        { folder() + u"/missing.pdf"_s, FVScreenplayPDFParser::CannotRead },
        { emptyPath, FVScreenplayPDFParser::NotAPDF },
        { garbagePath, FVScreenplayPDFParser::NotAPDF },
        { truncatedPath, FVScreenplayPDFParser::NotAPDF },
        { TestSupport::dataPath(u"interchange/pdfimport/encrypted.pdf"_s), FVScreenplayPDFParser::Encrypted },
        { textless, FVScreenplayPDFParser::NoText },
        { TestSupport::dataPath(u"interchange/pdfimport/screenplay.fountain"_s),
            FVScreenplayPDFParser::NotAPDF },
    };
    for (const auto& testCase : cases) {
        Error error;
        const QString text = importText(testCase.path, true, &error);
        EXPECT_TRUE(text.isEmpty()) << testCase.path.toStdString();
        EXPECT_EQ(error.domain, FVScreenplayPDFParser::errorDomain()) << testCase.path.toStdString();
        EXPECT_EQ(error.code, testCase.code) << testCase.path.toStdString();
        EXPECT_FALSE(error.localizedDescription.isEmpty());
    }
}

// A damaged file can keep poppler busy for many seconds. The parser stops waiting at its time
// limit, and the read it left behind must still finish safely after the parser is gone.
TEST_F(FVScreenplayPDFParserTest, AReadPastTheTimeLimitFailsAndFinishesOnItsOwn)
{
    struct Gate {
        QSemaphore open;
        QSemaphore done;
    };
    const auto gate = std::make_shared<Gate>();
    const QByteArray pdf = pdfWithStandardFonts({ { ActionX, 1, "R", "INT. HALL - DAY" } });
    {
        FVScreenplayPDFParser parser = FVScreenplayPDFParser::fromData(pdf);
        parser.setTimeLimit(std::chrono::milliseconds(1));
        parser.setExtraction([gate](const QByteArray& data, Error* error) {
            gate->open.acquire();
            std::optional<QList<ScreenplayPDFPageWords>> pages = ScreenplayPDFExtractor::extract(data, error);
            gate->done.release();
            return pages;
        });
        EXPECT_TRUE(parser.text().isEmpty());
        EXPECT_EQ(parser.error().domain, FVScreenplayPDFParser::errorDomain());
        EXPECT_EQ(parser.error().code, FVScreenplayPDFParser::TimedOut);
        EXPECT_FALSE(parser.error().localizedDescription.isEmpty());
    }
    gate->open.release();
    EXPECT_TRUE(gate->done.tryAcquire(1, 10000)) << "the abandoned read never finished";

    // The same bytes read in time give the text, through the worker as well.
    FVScreenplayPDFParser parser = FVScreenplayPDFParser::fromData(pdf);
    parser.setIgnorePageBreaks(true);
    EXPECT_EQ(parser.text().toStdString(), "INT. HALL - DAY\n");
    EXPECT_TRUE(parser.error().isNull()) << parser.error().localizedDescription.toStdString();
}

// The limit is the reader's own processor time: a read that is slow on the wall clock because it
// is not running (a busy machine) still finishes, and one that works past the limit is stopped
// with a message that blames the time taken, not the file.
TEST_F(FVScreenplayPDFParserTest, TheTimeLimitCountsTheReadersProcessorTime)
{
    const QByteArray pdf = pdfWithStandardFonts({ { ActionX, 1, "R", "INT. HALL - DAY" } });
    {
        FVScreenplayPDFParser parser = FVScreenplayPDFParser::fromData(pdf);
        parser.setIgnorePageBreaks(true);
        parser.setTimeLimit(std::chrono::milliseconds(100));
        parser.setExtraction([](const QByteArray& data, Error* error) {
            // Off the processor for twice the limit, well inside the wall-clock bound.
            QSemaphore never;
            never.tryAcquire(1, 200);
            return ScreenplayPDFExtractor::extract(data, error);
        });
        EXPECT_EQ(parser.text().toStdString(), "INT. HALL - DAY\n");
        EXPECT_TRUE(parser.error().isNull()) << parser.error().localizedDescription.toStdString();
    }

    struct Spin {
        std::atomic<bool> stop = false;
        QSemaphore done;
    };
    const auto spin = std::make_shared<Spin>();
    {
        FVScreenplayPDFParser parser = FVScreenplayPDFParser::fromData(pdf);
        parser.setTimeLimit(std::chrono::milliseconds(20));
        parser.setExtraction([spin](const QByteArray&, Error*) {
            volatile unsigned long work = 0;
            while (!spin->stop.load())
                work = work + 1;
            spin->done.release();
            return std::optional<QList<ScreenplayPDFPageWords>>();
        });
        EXPECT_TRUE(parser.text().isEmpty());
        EXPECT_EQ(parser.error().code, FVScreenplayPDFParser::TimedOut);
        EXPECT_TRUE(parser.error().localizedDescription.contains(u"took too long"_s))
            << parser.error().localizedDescription.toStdString();
        EXPECT_FALSE(parser.error().localizedDescription.contains(u"damaged"_s));
    }
    spin->stop = true;
    EXPECT_TRUE(spin->done.tryAcquire(1, 10000));
}

// Our renderer breaks action between sentences, so a page foot ends a sentence both where it cut
// a paragraph and where two paragraphs met. A paragraph that started a page used to be joined
// to the one before whenever the foot's room was smaller than the new page's first lines (counted
// up to the first line that ended a sentence, often the whole paragraph).
TEST_F(FVScreenplayPDFParserTest, ParagraphsAndHardLineBreaksAtPageBreaksReadBackAsWritten)
{
    const QString tool = TestSupport::toolPath(u"tw-render"_s);
    if (!QFileInfo::exists(tool) || QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "tw-render or pdftotext is missing";
    const auto paragraphs = [](const QString& text) {
        QStringList result;
        for (const QString& block : text.split(u"\n\n"_s)) {
            if (!block.trimmed().isEmpty())
                result.append(block.trimmed());
        }
        return result;
    };
    const struct {
        QString fixture;
        int footPage; // the page whose foot the case is about (1-based), 0 for none
        QString footEnds; // the last words of that page's text
        QString pageStarts; // the first words of the next page's text
        QStringList expected; // how paragraphs of the import begin, as the source writes them
    } cases[] = {
        { u"interchange/pdfimport/paragraph-over-page.fountain"_s, 1, u"money rings where."_s,
            u"Stairs keeper"_s,
            { u"Where to room climbs tide stairs the window keeper glass the lamp door stairs slowly the "
              u"lamp "
              "cold the keeper turns cold door door money rings where. Stairs keeper money where door tide"_s } },
        { u"pdf/presenters/screenplay.fountain"_s, 2, u"and the keeper."_s, u"Turns again"_s,
            { u"Keeper climbs the stairs to the lamp room where the glass is cold the. Stairs to the lamp "
              u"room "
              "where the glass is cold the tide turns again. Lamp room where the glass is cold the tide "
              "turns "
              "again and the keeper."_s,
                u"Turns again and the keeper climbs the stairs to the lamp room where the."_s } },
        { u"interchange/pdfimport/speech-hard-lines.fountain"_s, 0, QString(), QString(),
            { u"MARA\nRoses are red\nviolets are blue\nthe lamp is lit\nand so are you."_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        const QString path = folder() + u"/at-break.pdf"_s;
        const InterchangeTestSupport::ProcessResult result = InterchangeTestSupport::run(
            tool, { TestSupport::dataPath(c.fixture), path }, QByteArray(), 120000);
        ASSERT_TRUE(result.finished && result.exitCode == 0) << result.errors.constData();
        if (c.footPage > 0) {
            // The break falls where the case says: the foot's last body line, the next page's first.
            const auto pageLines = [&path](int page) {
                const InterchangeTestSupport::ProcessResult text = InterchangeTestSupport::run(u"pdftotext"_s,
                    { u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), path, u"-"_s },
                    QByteArray(), 60000);
                QStringList lines;
                for (const QString& line : QString::fromUtf8(text.output).split(u'\n')) {
                    if (!line.trimmed().isEmpty())
                        lines.append(line.trimmed());
                }
                return lines;
            };
            const QStringList foot = pageLines(c.footPage);
            const QStringList next = pageLines(c.footPage + 1);
            EXPECT_TRUE(std::any_of(foot.cbegin(), foot.cend(), [&c](const QString& line) {
                return line.endsWith(c.footEnds);
            })) << foot.join(u'\n').toStdString();
            EXPECT_TRUE(std::any_of(next.cbegin(), next.cbegin() + std::min<qsizetype>(3, next.size()),
                [&c](const QString& line) { return line.startsWith(c.pageStarts); }))
                << next.join(u'\n').toStdString();
        }
        Error error;
        const QStringList imported = paragraphs(importText(path, true, &error));
        ASSERT_TRUE(error.isNull()) << error.localizedDescription.toStdString();
        for (const QString& paragraph : c.expected) {
            EXPECT_TRUE(std::any_of(imported.cbegin(), imported.cend(),
                [&paragraph](const QString& block) { return block.startsWith(paragraph); }))
                << paragraph.toStdString() << "\n--- imported:\n"
                << imported.join(u"\n\n"_s).toStdString();
        }
    }
}
