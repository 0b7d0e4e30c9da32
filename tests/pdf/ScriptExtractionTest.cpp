#include "PDFRenderTestSupport.h"
#include "support/TestSupport.h"

#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFFinisher.h"
#include "pdf/PDFOutput.h"
#include "pdf/PDFPrintableObject.h"
#include "pdf/TWPDFDocument.h"
#include "pdf/TWPDFPage.h"
#include "platform/AttributedString.h"
#include "platform/FontSpec.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace PDFRenderTestSupport;

namespace {

QString scriptFixture(const QString& name)
{
    QFile file(TestSupport::dataPath(QStringLiteral("pdf/scripts/") + name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The Markdown fixture built to PDF as the application builds it, and what pdftotext reads
// back from it, one entry per non-empty line, in NFC without direction marks.
QStringList extractedLines(const QString& markdown, const QString& pdfPath, QString* fonts = nullptr)
{
    PDFOutput::install();
    BuildPDFOperation::Input input;
    input.string = markdown;
    input.mode = DocumentMode::markdown;
    input.templateType = TemplateType::Modern;
    auto build = std::make_shared<BuildPDFOperation>(input);
    build->start();
    const std::shared_ptr<TWPDFDocument> pdf = build->results().pdf;
    if (!pdf || !pdf->write(pdfPath)) {
        ADD_FAILURE() << "no PDF";
        return {};
    }
    if (fonts)
        *fonts = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), { pdfPath }).output);
    const QString text
        = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), { pdfPath, QStringLiteral("-") }).output);
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        line.removeIf([](QChar c) {
            const char16_t u = c.unicode();
            return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || u == 0x0C;
        });
        line = line.normalized(QString::NormalizationForm_C).simplified();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// The fixture's lines as the page shows them: mark-up removed, in NFC.
QStringList sourceLines(const QString& markdown)
{
    QStringList lines;
    for (QString line : markdown.split(u'\n')) {
        if (line.startsWith(u'#'))
            line = line.mid(line.indexOf(u' ') + 1);
        line.remove(u'*');
        line = line.normalized(QString::NormalizationForm_C).simplified();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

// Extraction read Japanese 長, 西, 歯 and 戸 as radicals or compatibility variants (a CJK font
// shares one glyph among them), Arabic as its presentation forms and italic Arabic (a slanted face
// whose contextual glyphs no character map names) not at all, vowelled Arabic in pieces (its
// marks stand off the baseline), and Bengali with its vowel signs
// where they are drawn: text that could not be searched. Every line comes back as the source
// has it, in reading order, from a file written directly and from one drawn with QPdfWriter (a
// picture, here one that cannot be found, keeps a document off the direct road).
TEST(ScriptExtractionTest, EveryScriptComesBackAsItsSourceText)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is missing";
    QTemporaryDir dir;
    for (const char* fixture : { "japanese.md", "arabic.md", "arabic-vowelled.md", "bengali.md" }) {
        for (const bool withPicture : { false, true }) {
            SCOPED_TRACE(std::string(fixture) + (withPicture ? " with a picture" : ""));
            const QString markdown = scriptFixture(QString::fromUtf8(fixture));
            ASSERT_FALSE(markdown.isEmpty());
            const QString printed
                = withPicture ? markdown + QStringLiteral("\n![](missing.png)\n") : markdown;
            const QStringList extracted = extractedLines(printed,
                dir.filePath(QString::fromUtf8(fixture)
                    + (withPicture ? QStringLiteral("-picture.pdf") : QStringLiteral(".pdf"))));
            EXPECT_EQ(extracted, sourceLines(markdown));
        }
    }
}

// Bengali printed as empty boxes: no installed face had the script.
TEST(ScriptExtractionTest, BengaliPrintsInAFaceThatHasTheScript)
{
    if (!hasTool(QStringLiteral("pdftotext")) || !hasTool(QStringLiteral("pdffonts")))
        GTEST_SKIP() << "pdftotext or pdffonts is missing";
    QTemporaryDir dir;
    QString fonts;
    const QStringList extracted = extractedLines(
        scriptFixture(QStringLiteral("bengali.md")), dir.filePath(QStringLiteral("bn.pdf")), &fonts);
    EXPECT_TRUE(fonts.contains(QStringLiteral("Bengali"))) << fonts.toStdString();
    // Every consonant of the text is drawn with a glyph the face names (a box names none).
    for (const QChar consonant : QStringLiteral("বলখআমরসনতভচদকশ"))
        EXPECT_TRUE(extracted.join(u' ').contains(consonant)) << QString(consonant).toStdString();
}

TEST(ScriptExtractionTest, TextMapTargetsNameTheCharactersTextHolds)
{
    const struct {
        char16_t target;
        QString text;
    } cases[] = {
        { u'A', QStringLiteral("A") }, { 0x2F47, QStringLiteral("日") }, // Kangxi radical sun
        { 0xFEE3, QStringLiteral("م") }, // meem, initial form
        { 0xFE8E, QStringLiteral("ا") }, // alef, final form
        // Lam-alef: alef then lam, the order on the page, so that a right-to-left line reads back
        // lam, alef.
        { 0xFEFC, QStringLiteral("ال") },
        { 0xFE70, QStringLiteral("\u064B") }, // fathatan, isolated: the mark without its blank
    };
    for (const auto& c : cases)
        EXPECT_EQ(PDFFinisher::extractedText(c.target), c.text) << int(c.target);
    EXPECT_EQ(PDFFinisher::drawnIdeographs(QStringLiteral("長い西の長歯A戸")), QStringLiteral("長西歯戸"));
}

// A run's replacement text: extraction turns a right-to-left run around character by character,
// so it is written turned around, a character beyond the first plane kept whole.
TEST(ScriptExtractionTest, ReplacementTextIsWrittenInPageOrder)
{
    const struct {
        QString text;
        bool rightToLeft;
        QString written;
    } cases[] = {
        { QStringLiteral("আমি"), false, QStringLiteral("আমি") },
        { QStringLiteral("سطر"), true, QStringLiteral("رطس") },
        { QStringLiteral("\U00010900ا"), true, QStringLiteral("ا\U00010900") }, // a Phoenician letter
        { QString(), true, QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PDFFinisher::actualText(c.text, c.rightToLeft), c.written) << c.text.toStdString();
}

namespace {

// Notes the runs a drawing marks.
class RecordingMarks final : public TextDrawing::TextMarks {
public:
    void begin(QPainter&, const TextDrawing::Glyphs& glyphs) override { texts.append(glyphs.text); }
    void end(QPainter&) override { ++ends; }
    QStringList texts;
    int ends = 0;
};

} // namespace

// Text pagination leaves unrecorded (a header, a title-page line) is drawn from its layout; on
// a page drawn with QPdfWriter its runs that carry their characters are still marked, and the
// rest is drawn as before, without marks.
TEST(ScriptExtractionTest, UnrecordedTextMarksTheRunsThatCarryTheirCharacters)
{
    const struct {
        QString text;
        bool italic;
        QStringList marked;
    } cases[] = {
        { QStringLiteral("سطر مائل"), true,
            { QStringLiteral("سطر"), QStringLiteral(" "), QStringLiteral("مائل") } },
        { QStringLiteral("আমি"), false, { QStringLiteral("আমি") } },
        { QStringLiteral("Page 3 長い"), false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        AttributedString::Attributes attributes;
        attributes.setFont(FontSpec(QStringLiteral("Helvetica"), 12, false, c.italic));
        auto object = std::make_shared<PDFPrintableObject>(
            QRectF(72, 700, 300, 20), AttributedString(c.text, attributes));
        TWPDFPage page;
        page.setPageSize(QSizeF(612, 792));
        page.setPrintableObjects({ object });
        QImage image(612, 792, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        image.fill(Qt::white);
        RecordingMarks marks;
        TextDrawing::Fonts fonts;
        {
            QPainter painter(&image);
            page.draw(painter, fonts, &marks);
        }
        QStringList marked = marks.texts;
        QStringList expected = c.marked;
        marked.sort();
        expected.sort();
        EXPECT_EQ(marked, expected);
        EXPECT_EQ(marks.ends, marks.texts.size());
        QImage blank(image.size(), image.format());
        blank.fill(Qt::white);
        EXPECT_FALSE(image == blank);
    }
}
