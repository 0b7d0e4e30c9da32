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

// Builds `source` to PDF as the application builds it and writes it to `pdfPath`; false, failing
// the test, when no PDF came out.
bool writeBuiltPDF(const QString& source, DocumentMode mode, TemplateType stylesheet, const QString& pdfPath)
{
    PDFOutput::install();
    BuildPDFOperation::Input input;
    input.string = source;
    input.mode = mode;
    input.templateType = stylesheet;
    auto build = std::make_shared<BuildPDFOperation>(input);
    build->start();
    const std::shared_ptr<TWPDFDocument> pdf = build->results().pdf;
    if (!pdf || !pdf->write(pdfPath)) {
        ADD_FAILURE() << "no PDF";
        return false;
    }
    return true;
}

// Drops the direction marks and form feeds that pdftotext adds to what it reads back.
void removeAddedMarks(QString& text)
{
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || u == 0x0C;
    });
}

// The Markdown fixture built to PDF as the application builds it, and what pdftotext reads
// back from it, one entry per non-empty line, in NFC without direction marks.
QStringList extractedLines(const QString& markdown, const QString& pdfPath, QString* fonts = nullptr)
{
    if (!writeBuiltPDF(markdown, DocumentMode::markdown, TemplateType::Modern, pdfPath))
        return {};
    if (fonts)
        *fonts = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), { pdfPath }).output);
    const QString text
        = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), { pdfPath, QStringLiteral("-") }).output);
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        removeAddedMarks(line);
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
        bool opensRightToLeft = false;
    } cases[] = {
        { QStringLiteral("আমি"), false, QStringLiteral("আমি") },
        { QStringLiteral("سطر"), true, QStringLiteral("رطس") },
        { QStringLiteral("\U00010900ا"), true, QStringLiteral("ا\U00010900") }, // a Phoenician letter
        // The mark of the last letter, first on the page, is kept with the leftmost
        // right-to-left run of a line by a right-to-left mark (extraction took it for the start
        // of the line).
        { QStringLiteral("عَالَمِ"), true, QStringLiteral("\u200Fِمَلاَع"), true },
        // Further along the line the mark follows a right-to-left letter already.
        { QStringLiteral("عَالَمِ"), true, QStringLiteral("ِمَلاَع"), false },
        { QStringLiteral("عَالَمِ."), true, QStringLiteral(".\u200Fِمَلاَع"), true },
        // A sign right of a blank gets a right-to-left mark left of it; one right of a letter
        // needs none.
        { QStringLiteral(": "), true, QStringLiteral(" \u200F:") },
        { QStringLiteral("قال: هذا"), true, QStringLiteral("اذه \u200F:لاق") },
        { QStringLiteral("قال:هذا"), true, QStringLiteral("اذه:لاق") },
        { QStringLiteral("?!"), true, QStringLiteral("\u200F!\u200F?") },
        // A sign at the run's left end: another run's blank may stand left of it, unless no
        // right-to-left letter does.
        { QStringLiteral("قال،"), true, QStringLiteral("\u200F،لاق") },
        { QStringLiteral("قال،"), true, QStringLiteral("،لاق"), true },
        { QStringLiteral("Left: right"), false, QStringLiteral("Left: right") },
        { QString(), true, QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PDFFinisher::actualText(c.text, c.rightToLeft, c.opensRightToLeft), c.written)
            << c.text.toStdString();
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
        { QStringLiteral("Page \U0001F600"), false, { QStringLiteral("\U0001F600") } },
        { QStringLiteral("Re\u0301sume\u0301"), false, { QStringLiteral("Re\u0301sume\u0301") } },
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

namespace {

// What pdftotext reads back from `source` built as the application builds it, in NFC, without the
// direction marks it adds, its lines joined by single blanks; `direct` tells whether the file was written
// directly (the finisher's files are qpdf's, which open with its own binary comment).
QString extractedText(const QString& source, DocumentMode mode, TemplateType stylesheet,
    const QString& pdfPath, bool* direct = nullptr, QString* raw = nullptr)
{
    if (!writeBuiltPDF(source, mode, stylesheet, pdfPath))
        return {};
    if (direct) {
        QFile file(pdfPath);
        *direct = file.open(QIODevice::ReadOnly) && !file.read(16).contains("%\xbf\xf7\xa2\xfe");
    }
    QString text
        = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), { pdfPath, QStringLiteral("-") }).output);
    removeAddedMarks(text);
    text = text.normalized(QString::NormalizationForm_C);
    if (raw)
        *raw = text;
    return text.simplified();
}

// The PDF at `path` with its streams uncompressed (qpdf's QDF form), as Latin-1 text.
QString uncompressed(const QString& path)
{
    const QString out = path + QStringLiteral(".qdf");
    runTool(QStringLiteral("qpdf"),
        { QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, out });
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// Builds `line` in a screenplay and in Markdown, each written directly and with QPdfWriter (a
// picture that cannot be found keeps a document off the direct road), and hands `check` what
// pdftotext reads back, what it should read, the file and whether it was written directly.
template <typename Check>
void extractOnEveryRoad(const QTemporaryDir& dir, const char* name, const QString& line, Check check)
{
    const struct {
        const char* name;
        DocumentMode mode;
        TemplateType stylesheet;
        QString prefix;
    } documents[] = {
        { "screenplay", DocumentMode::fountain, TemplateType::Screenplay,
            QStringLiteral("INT. ROOM - DAY\n\n") },
        { "markdown", DocumentMode::markdown, TemplateType::Modern, QString() },
    };
    int file = 0; // each road writes its own file; the next line may reuse the names
    for (const auto& document : documents) {
        for (const bool withPicture : { false, true }) {
            SCOPED_TRACE(std::string(document.name) + ", " + name + (withPicture ? ", QPdfWriter" : ""));
            const QString source = document.prefix + line + QStringLiteral("\n")
                + (withPicture ? QStringLiteral("\n![](missing.png)\n") : QString());
            const QString pdfPath = dir.filePath(QString::number(++file) + QStringLiteral(".pdf"));
            bool direct = false;
            const QString extracted
                = extractedText(source, document.mode, document.stylesheet, pdfPath, &direct);
            const QString expected = (document.prefix.simplified() + u' ' + line)
                                         .normalized(QString::NormalizationForm_C)
                                         .trimmed();
            check(extracted, expected, pdfPath, direct, withPicture);
        }
    }
}

} // namespace

// Characters beyond the first plane (a CJK Extension B ideograph, an emoji, mathematical letters)
// were drawn but could not be found or copied: no text map of their fallback faces named them.
// Letters typed with combining marks, Thai SARA AM, vowelled Arabic and pointed Hebrew come back
// as their source too, in a screenplay (its monospaced face and fallbacks) and in Markdown, from a
// file written directly and from one drawn with QPdfWriter (a picture that cannot be found keeps a
// document off the direct road).
TEST(ScriptExtractionTest, EveryCharacterComesBackOnBothRoads)
{
    if (!hasTool(QStringLiteral("pdftotext")) || !hasTool(QStringLiteral("qpdf")))
        GTEST_SKIP() << "pdftotext or qpdf is missing";
    const struct {
        const char* name;
        QString line;
        bool direct; // written directly when nothing else keeps it off that road
    } cases[] = {
        { "CJK Extension B", QStringLiteral("Kanji \U00020BB7 here."), false }, // CID-keyed CJK face
        { "emoji", QStringLiteral("Smile \U0001F600 here."), true },
        { "mathematical letters", QStringLiteral("Bold \U0001D400\U0001D401 letters."), true },
        { "e and a combining acute", QStringLiteral("Re\u0301sume\u0301 and cafe\u0301."), true },
        // Marks Courier Prime has no composed letter for, placed on their letter off the baseline.
        { "marks a fallback face places", QStringLiteral("Ha\u0301x\u0323e\u0300t q\u0301t."), false },
        { "Thai SARA AM", QStringLiteral("\u0E19\u0E49\u0E33 \u0E01\u0E33\u0E25\u0E31\u0E07"), true },
        // Marks off the baseline keep a document off the direct road.
        { "vowelled Arabic", QStringLiteral("مَرْحَبًا بِالْعَالَمِ"), false },
        { "pointed Hebrew", QStringLiteral("שָׁלוֹם עוֹלָם"), true },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        extractOnEveryRoad(dir, c.name, c.line,
            [&](const QString& extracted, const QString& expected, const QString& pdfPath, bool direct,
                bool withPicture) {
                EXPECT_EQ(direct, c.direct && !withPicture);
                // Each character beyond the first plane is named in a text map, as a surrogate
                // pair, not only in the run's replacement text.
                const QString maps = uncompressed(pdfPath);
                for (const uint character : c.line.toUcs4()) {
                    if (character < 0x10000)
                        continue;
                    const QString pair = QStringLiteral("> <%1%2>")
                                             .arg(QChar::highSurrogate(character), 4, 16, QChar(u'0'))
                                             .arg(QChar::lowSurrogate(character), 4, 16, QChar(u'0'))
                                             .toUpper();
                    EXPECT_TRUE(maps.contains(pair)) << pair.toStdString();
                }
                EXPECT_EQ(extracted, expected) << extracted.toStdString();
            });
    }
}

// A letter and its combining marks are one word, not a letter followed by a mark set apart.
TEST(ScriptExtractionTest, ALetterAndItsMarksAreOneWord)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is missing";
    QTemporaryDir dir;
    QString raw;
    extractedText(QStringLiteral("INT. ROOM - DAY\n\nRe\u0301sume\u0301 and cafe\u0301 here.\n"),
        DocumentMode::fountain, TemplateType::Screenplay, dir.filePath(QStringLiteral("words.pdf")), nullptr,
        &raw);
    EXPECT_TRUE(raw.contains(QStringLiteral("Résumé and café here."))) << raw.toStdString();
}

// A paragraph runs the way its first strong character does: an all-Hebrew or all-Arabic line
// ends at its left, where its full stop is drawn, and the stop comes back after the words.
TEST(ScriptExtractionTest, ARightToLeftParagraphEndsWithItsFullStop)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is missing";
    QTemporaryDir dir;
    const QStringList lines
        = { QStringLiteral("שָׁלוֹם עוֹלָם."), QStringLiteral("סוֹף טוֹב."), QStringLiteral("مَرْحَبًا بِالْعَالَمِ.") };
    for (const DocumentMode mode : { DocumentMode::fountain, DocumentMode::markdown }) {
        SCOPED_TRACE(mode == DocumentMode::fountain ? "screenplay" : "markdown");
        QString raw;
        extractedText(lines.join(QStringLiteral("\n\n")) + u'\n', mode,
            mode == DocumentMode::fountain ? TemplateType::Screenplay : TemplateType::Modern,
            dir.filePath(QStringLiteral("rtl.pdf")), nullptr, &raw);
        QStringList extracted;
        for (const QString& line : raw.split(u'\n')) {
            if (!line.simplified().isEmpty())
                extracted.append(line.simplified());
        }
        QStringList expected;
        for (const QString& line : lines)
            expected.append(line.normalized(QString::NormalizationForm_C));
        EXPECT_EQ(extracted, expected);
    }
}

// A character beyond the first plane beside a symbol drawn in another fallback face (or beside a
// character no face has) lost its text, and the line came back in pieces out of order: the
// whole paragraph was left to its layout, whose text maps name no such character. Every
// character comes back in reading order, in a screenplay and in Markdown, on both roads.
TEST(ScriptExtractionTest, EveryCharacterComesBackWhateverTheMixOfFaces)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is missing";
    const struct {
        const char* name;
        QString line;
    } cases[] = {
        { "emoji and a heart", QStringLiteral("Joy \U0001F600 heart \u2764 here.") },
        { "star and emoji", QStringLiteral("Star \u2B50 and \U0001F600 here.") },
        { "CJK Extension B and a heart", QStringLiteral("Kanji \U00020BB7 and \u2764 here.") },
        { "mathematical letter and a star", QStringLiteral("Bold \U0001D400 and \u2B50 here.") },
        { "all of them", QStringLiteral("Mix \U0001D400 \u2764 \U00020BB7 \u2B50 \U0001F600 end.") },
        { "emoji and a character no face has", QStringLiteral("Odd \U0001F600 and \u0378 here.") },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        extractOnEveryRoad(dir, c.name, c.line,
            [](const QString& extracted, const QString& expected, const QString&, bool, bool) {
                EXPECT_EQ(extracted, expected) << extracted.toStdString();
            });
    }
}

// A colon or comma between right-to-left words came back on the wrong side of its blank:
// extraction took the sign for a left-to-right stretch ("قَالَ: هَذَا" read "قَالَ :هَذَا").
TEST(ScriptExtractionTest, PunctuationBetweenRightToLeftWordsKeepsItsPlace)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is missing";
    const QString lines[] = {
        QStringLiteral("قَالَ: هَذَا"),
        QStringLiteral("אמר: שלום, עולם"),
        QStringLiteral("قال، هذا: نعم"),
        QStringLiteral("שָׁלוֹם, עוֹלָם: טוֹב."),
    };
    QTemporaryDir dir;
    int file = 0;
    for (const DocumentMode mode : { DocumentMode::fountain, DocumentMode::markdown }) {
        for (const QString& line : lines) {
            for (const bool withPicture : { false, true }) {
                SCOPED_TRACE(std::string(mode == DocumentMode::fountain ? "screenplay, " : "markdown, ")
                    + line.toStdString() + (withPicture ? ", QPdfWriter" : ""));
                const QString source
                    = line + u'\n' + (withPicture ? QStringLiteral("\n![](missing.png)\n") : QString());
                const QString extracted = extractedText(source, mode,
                    mode == DocumentMode::fountain ? TemplateType::Screenplay : TemplateType::Modern,
                    dir.filePath(QString::number(++file) + QStringLiteral(".pdf")));
                EXPECT_EQ(extracted, line.normalized(QString::NormalizationForm_C))
                    << extracted.toStdString();
            }
        }
    }
}

// A character no face has (one of the private use area) prints as the face's missing-glyph box.
// In a proportional stylesheet the box took the character's text with it and extraction broke
// its line in two ("Before" and "after the mark." apart); so did a title page drawn with
// QPdfWriter. The character comes back in its place, on its line, in monospaced and proportional
// stylesheets, from a file written directly and from one drawn with QPdfWriter (a picture that
// cannot be found keeps a document off the direct road).
TEST(ScriptExtractionTest, ACharacterNoFaceHasKeepsItsTextAndItsLine)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is missing";
    const QString line = QStringLiteral("Before \uE8A0 after the mark.");
    const struct {
        const char* name;
        DocumentMode mode;
        TemplateType stylesheet;
        QString titlePage;
    } documents[] = {
        { "Screenplay", DocumentMode::fountain, TemplateType::Screenplay, QString() },
        { "Screenplay with a title page", DocumentMode::fountain, TemplateType::Screenplay,
            QStringLiteral("Title: ") + line + QStringLiteral("\n\n") },
        { "Manuscript", DocumentMode::markdown, TemplateType::ManuscriptCourier, QString() },
        { "Novel", DocumentMode::markdown, TemplateType::Novel, QString() },
        { "Modern", DocumentMode::markdown, TemplateType::Modern, QString() },
        { "Bulletin", DocumentMode::markdown, TemplateType::Bulletin, QString() },
    };
    QTemporaryDir dir;
    int file = 0;
    for (const auto& document : documents) {
        for (const bool withPicture : { false, true }) {
            SCOPED_TRACE(std::string(document.name) + (withPicture ? ", QPdfWriter" : ""));
            const QString source = document.titlePage + line + u'\n'
                + (withPicture ? QStringLiteral("\n![](missing.png)\n") : QString());
            QString raw;
            extractedText(source, document.mode, document.stylesheet,
                dir.filePath(QString::number(++file) + QStringLiteral(".pdf")), nullptr, &raw);
            QStringList lines;
            for (const QString& extracted : raw.split(u'\n')) {
                if (!extracted.simplified().isEmpty())
                    lines.append(extracted.simplified());
            }
            const QStringList expected
                = document.titlePage.isEmpty() ? QStringList { line } : QStringList { line, line };
            EXPECT_EQ(lines, expected) << raw.toStdString();
        }
    }
}
