/*
 * Checks the measuring and drawing of attributed text in points against worked numbers, an
 * independent layout on a PDF device and the text read back from a finished PDF. The numbers rest
 * on a monospaced face whose characters share one advance, so 72 points hold ten of them; the
 * fixture stops its tests where other fonts are resolved. The later tests look at recorded glyphs
 * instead: a helper flattens the first line to positions and faces, and the tests ask which cell
 * or which end of the line a glyph stands at.
 */
#include "platform/TextMeasurer.h"
#include "platform/AttributedString.h"
#include "platform/FontResolver.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
#include <cmath>
#include <thread>

using namespace tw;

using Attributes = AttributedString::Attributes;

namespace {

// Courier Prime at 12 points: every character advances 7.1875 points (7.2 on the 1/64 grid).
constexpr qreal MonoAdvance = 7.1875;

Attributes mono(qreal size = 12, const ParagraphStyle& style = ParagraphStyle())
{
    Attributes attributes;
    attributes.setFont(FontSpec(QStringLiteral("Ledgerline Mono"), size));
    attributes.setParagraphStyle(style);
    return attributes;
}

// With the minimum and the maximum equal, a line is this high whatever its font asks for, so three
// lines at 12 make 36.
ParagraphStyle fixedLines(qreal height)
{
    ParagraphStyle style;
    style.setMinimumLineHeight(height);
    style.setMaximumLineHeight(height);
    return style;
}

// The ranges keep the blank a line breaks after and the separator ending a paragraph, so expected
// texts have to carry them too, as in "aaaa bbbb ".
QStringList lineTexts(const AttributedString& text, qreal width)
{
    QStringList lines;
    for (const Range& range : TextMeasurer::lineRanges(text, width))
        lines.append(text.string().mid(range.location, range.length));
    return lines;
}

// Fixture for tests whose numbers depend on the resolved fonts. A failed ASSERT in SetUp keeps the
// test body from running, so other fonts show up as a wrong family and not as unexplained widths.
class TextMeasurerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Metric assertions below hold for the stand-in fonts only.
        ASSERT_EQ(
            FontResolver::resolveFamily(QStringLiteral("Ledgerline Mono")), QStringLiteral("Courier Prime"));
        ASSERT_EQ(FontResolver::resolveFamily(QStringLiteral("Times New Roman")),
            QStringLiteral("Liberation Serif"));
    }
};

} // namespace

// A width of 1e9 keeps the text on one line. Six characters with the blank give 6 * 7.1875 =
// 43.125 points; empty text has no line at all and so no height.
TEST_F(TextMeasurerTest, MeasuresInPointsAtSeventyTwoDpi)
{
    // The trailing blank counts, as the list marker columns need.
    EXPECT_DOUBLE_EQ(
        TextMeasurer::boundingSize(AttributedString(QStringLiteral("9999. "), mono()), 1e9).width(),
        6 * MonoAdvance);
    EXPECT_DOUBLE_EQ(
        TextMeasurer::boundingSize(AttributedString(QStringLiteral("("), mono()), 100).width(), MonoAdvance);
    EXPECT_EQ(TextMeasurer::boundingHeight(AttributedString(), 100), 0);
}

TEST_F(TextMeasurerTest, IndentsNarrowTheLines)
{
    const QString words = QStringLiteral("aaaa bbbb cccc dddd eeee");
    struct Case {
        const char* name;
        qreal head, firstLine, tail;
        QStringList lines;
    };
    // At 7.1875 points a character, 72 points hold ten and 36 points hold five (35.9375). The head
    // indent does not apply to the first line, which is why the last case starts with a full one.
    // A tail indent of -36 counts from the right edge and one of 36 from the left; at this width
    // both leave 36 points.
    const Case cases[] = {
        { "ten characters a line", 0, 0, 0,
            { QStringLiteral("aaaa bbbb "), QStringLiteral("cccc dddd "), QStringLiteral("eeee") } },
        { "first-line indent", 0, 36, 0,
            { QStringLiteral("aaaa "), QStringLiteral("bbbb cccc "), QStringLiteral("dddd eeee") } },
        { "tail indent from the trailing edge", 0, 0, -36,
            { QStringLiteral("aaaa "), QStringLiteral("bbbb "), QStringLiteral("cccc "),
                QStringLiteral("dddd "), QStringLiteral("eeee") } },
        { "positive tail indent from the leading edge", 0, 0, 36,
            { QStringLiteral("aaaa "), QStringLiteral("bbbb "), QStringLiteral("cccc "),
                QStringLiteral("dddd "), QStringLiteral("eeee") } },
        { "head indent on later lines", 36, 0, 0,
            { QStringLiteral("aaaa bbbb "), QStringLiteral("cccc "), QStringLiteral("dddd "),
                QStringLiteral("eeee") } },
    };
    for (const Case& c : cases) {
        ParagraphStyle style;
        style.setHeadIndent(c.head);
        style.setFirstLineHeadIndent(c.firstLine);
        style.setTailIndent(c.tail);
        EXPECT_EQ(lineTexts(AttributedString(words, mono(12, style)), 72), c.lines) << c.name;
    }
}

TEST_F(TextMeasurerTest, TabStopsCountFromTheLeadingEdge)
{
    ParagraphStyle style;
    style.setTabStops({ { 28, ParagraphStyle::Alignment::Left }, { 100, ParagraphStyle::Alignment::Left } });
    const AttributedString text(QStringLiteral("a\tb\tc"), mono(12, style));
    // A stop is measured from the edge of the text area, so padding shifts it: with 5 points of
    // padding the b at index 2 starts at 33 and the c at index 4 at 105.
    for (const qreal padding : { 0.0, 5.0 }) {
        EXPECT_DOUBLE_EQ(
            TextMeasurer::boundingRects(text, Range(2, 1), 300, padding).at(0).left(), padding + 28);
        EXPECT_DOUBLE_EQ(
            TextMeasurer::boundingRects(text, Range(4, 1), 300, padding).at(0).left(), padding + 100);
    }
    // The platform's default stops are 28 points apart, also on an indented line.
    ParagraphStyle indented;
    // The a runs from 20 to 27.1875, just short of the first default stop, so b starts at 28;
    // counted from the indent it would start at 48. The b ends at 35.1875 and c goes on to 56.
    indented.setFirstLineHeadIndent(20);
    const AttributedString defaults(QStringLiteral("a\tb\tc"), mono(12, indented));
    EXPECT_DOUBLE_EQ(TextMeasurer::boundingRects(defaults, Range(2, 1), 300).at(0).left(), 28);
    EXPECT_DOUBLE_EQ(TextMeasurer::boundingRects(defaults, Range(4, 1), 300).at(0).left(), 56);
}

TEST_F(TextMeasurerTest, LineHeightsFollowTheParagraphStyle)
{
    const qreal natural = TextMeasurer::boundingHeight(AttributedString(QStringLiteral("x"), mono()), 100);
    ASSERT_GT(natural, 12);
    const QString threeLines = QStringLiteral("aaaa bbbb cccc dddd eeee");

    ParagraphStyle spaced = fixedLines(12);
    spaced.setLineSpacing(2);
    ParagraphStyle multiple;
    multiple.setLineHeightMultiple(2);
    ParagraphStyle paragraphs = fixedLines(12);
    paragraphs.setParagraphSpacing(5);
    paragraphs.setParagraphSpacingBefore(7);
    ParagraphStyle capped;
    capped.setMaximumLineHeight(10);

    struct Case {
        const char* name;
        QString text;
        ParagraphStyle style;
        qreal height;
    };
    // Line spacing is added below the last line too: 3 * (12 + 2) = 42. Three paragraphs have two
    // gaps, 3 * 12 + 2 * (5 + 7) = 60, with carriage return and line feed taken as one separator.
    // U+2028 starts a new line but no paragraph, hence 24 without spacing.
    const Case cases[] = {
        { "fixed line height", threeLines, fixedLines(12), 36 },
        { "line spacing below every line", threeLines, spaced, 42 },
        { "multiple of the natural height", QStringLiteral("x"), multiple, 2 * natural },
        { "maximum caps the height", QStringLiteral("x"), capped, 10 },
        { "paragraph spacing only between paragraphs", QStringLiteral("a\nb\r\nc"), paragraphs,
            36 + 2 * (5 + 7) },
        { "a final line feed adds an empty line", QStringLiteral("a\n"), fixedLines(12), 24 },
        { "a line separator breaks inside the paragraph", QStringLiteral("a\u2028b"), paragraphs, 24 },
        { "empty paragraphs have the line height", QStringLiteral("\n\n"), fixedLines(12), 36 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(
            TextMeasurer::boundingHeight(AttributedString(c.text, mono(12, c.style)), 72), c.height, 1e-9)
            << c.name;

    // The largest run of a line decides its natural height.
    AttributedString mixed(QStringLiteral("small BIG"), mono());
    mixed.addAttributes(mono(24), Range(6, 3));
    EXPECT_GT(TextMeasurer::boundingHeight(mixed, 1000), 1.9 * natural);
}

TEST_F(TextMeasurerTest, FittingPrefixKeepsWholeLines)
{
    const AttributedString text(QStringLiteral("aaaa bbbb cccc dddd eeee"), mono(12, fixedLines(12)));
    struct Case {
        const char* name;
        QSizeF size;
        qsizetype length;
    };
    // Only lines whose full height fits count: at 12 points each, a height of 30 takes two lines
    // and not the third, which ends at 36, so the prefix is 10 + 10 = 20 characters. A text's own
    // bounding size has to hold all of it, so measuring and fitting may not round apart.
    const Case cases[] = {
        { "lower than one line", QSizeF(72, 11.9), 0 },
        { "zero height", QSizeF(1000, 0), 0 },
        { "two lines of three, trailing blank included", QSizeF(72, 30), 20 },
        { "exactly two lines", QSizeF(72, 24), 20 },
        { "own size", TextMeasurer::boundingSize(text, 72), text.length() },
        { "unlimited", QSizeF(1e9, 1e9), text.length() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextMeasurer::fittingLength(text, c.size), c.length) << c.name;

    EXPECT_EQ(TextMeasurer::fittingLength(AttributedString(), QSizeF(100, 100)), 0);
    EXPECT_EQ(text.attributedStringConstrainedBySize(QSizeF(72, 30)), text.attributedSubstring(Range(0, 20)));

    // A paragraph separator belongs to the line it ends.
    const AttributedString paragraphs(QStringLiteral("one\r\ntwo\nthree"), mono(12, fixedLines(12)));
    // Two lines fill the 24 points: "one" with its carriage return and line feed is 5 characters,
    // "two" with its line feed 4, together 9.
    EXPECT_EQ(TextMeasurer::fittingLength(paragraphs, QSizeF(200, 24)), 9);
}

// Each emoji takes two UTF-16 units, so a low surrogate at the start of a line or just after a
// prefix means that a break fell between them. The 30 emoji make 60 units.
TEST_F(TextMeasurerTest, FittingPrefixNeverSplitsACharacter)
{
    // Emoji (surrogate pairs) with no break opportunity force breaks inside the "word";
    // ligature-forming letters must not be split either.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(30);
    Attributes serif;
    serif.setFont(FontSpec(QStringLiteral("Times New Roman"), 12));
    for (const AttributedString& text :
        { AttributedString(emoji, mono()), AttributedString(QStringLiteral("ffi").repeated(40), serif) }) {
        for (const Range& line : TextMeasurer::lineRanges(text, 40)) {
            ASSERT_GT(line.length, 0);
            EXPECT_FALSE(text.string().at(line.location).isLowSurrogate());
        }
        for (qreal height = 1; height < 200; height += 3.5) {
            const qsizetype length = TextMeasurer::fittingLength(text, QSizeF(40, height));
            // A prefix of the whole text has no character after it to look at, and an empty one
            // splits nothing.
            if (length > 0 && length < text.length()) {
                EXPECT_FALSE(text.string().at(length).isLowSurrogate()) << height;
            }
        }
    }
}

TEST_F(TextMeasurerTest, BoundingRectsGiveOneRectanglePerLine)
{
    const AttributedString text(QStringLiteral("aaaa bbbb cccc dddd eeee"), mono(12, fixedLines(12)));
    // "bbbb cc" runs from the first line into the second.
    const QList<QRectF> rects = TextMeasurer::boundingRects(text, Range(5, 7), 72);
    // The range covers indexes 5 to 11 and the first line ends after index 9, so the first
    // rectangle starts five advances in, at 35.9375, and the second holds two characters.
    ASSERT_EQ(rects.size(), 2);
    EXPECT_DOUBLE_EQ(rects.at(0).left(), 5 * MonoAdvance);
    EXPECT_DOUBLE_EQ(rects.at(0).top(), 0);
    EXPECT_DOUBLE_EQ(rects.at(0).height(), 12);
    EXPECT_DOUBLE_EQ(rects.at(1).left(), 0);
    EXPECT_DOUBLE_EQ(rects.at(1).width(), 2 * MonoAdvance);
    EXPECT_DOUBLE_EQ(rects.at(1).top(), 12);

    // Line-fragment padding narrows the lines and moves the text in.
    const QList<QRectF> padded = TextMeasurer::boundingRects(text, Range(0, 4), 82, 5);
    ASSERT_EQ(padded.size(), 1);
    EXPECT_DOUBLE_EQ(padded.at(0).left(), 5);
    // Padding of 5 is taken off both sides: 82 - 2 * 5 = 72, so the lines break as they do at 72
    // without padding.
    EXPECT_EQ(TextMeasurer::lineRanges(text, 82, 5), TextMeasurer::lineRanges(text, 72));
}

TEST_F(TextMeasurerTest, BoundingRectsOfManyRangesComeFromOneLayout)
{
    // Lines "aaaa bbbb ", "cccc dddd ", "eeee"; the ranges in no particular order.
    const AttributedString text(QStringLiteral("aaaa bbbb cccc dddd eeee"), mono(12, fixedLines(12)));
    // Results stand in the order of the ranges, not of the text. A range that is not found or has
    // no length still takes its place with an empty list, so an index into one list fits the
    // other.
    const QList<Range> ranges
        = { Range(10, 12), Range(5, 7), Range::notFound(), Range(3, 0), Range(20, 4), Range(0, 24) };
    const QList<QList<QRectF>> rects = TextMeasurer::boundingRects(text, ranges, 72);
    ASSERT_EQ(rects.size(), ranges.size());
    ASSERT_EQ(rects.at(0).size(), 2);
    EXPECT_DOUBLE_EQ(rects.at(0).at(0).left(), 0);
    EXPECT_DOUBLE_EQ(rects.at(0).at(0).top(), 12);
    EXPECT_DOUBLE_EQ(rects.at(0).at(1).top(), 24);
    EXPECT_DOUBLE_EQ(rects.at(0).at(1).width(), 2 * MonoAdvance);
    ASSERT_EQ(rects.at(1).size(), 2);
    EXPECT_DOUBLE_EQ(rects.at(1).at(0).left(), 5 * MonoAdvance);
    EXPECT_DOUBLE_EQ(rects.at(1).at(1).width(), 2 * MonoAdvance);
    EXPECT_TRUE(rects.at(2).isEmpty());
    EXPECT_TRUE(rects.at(3).isEmpty());
    ASSERT_EQ(rects.at(4).size(), 1);
    EXPECT_DOUBLE_EQ(rects.at(4).at(0).top(), 24);
    EXPECT_DOUBLE_EQ(rects.at(4).at(0).width(), 4 * MonoAdvance);
    EXPECT_EQ(rects.at(5).size(), 3);
}

TEST_F(TextMeasurerTest, AttachmentsTakeTheirImageSize)
{
    QImage image(50, 40, QImage::Format_ARGB32);
    image.fill(Qt::red);
    AttributedString text(QStringLiteral("ab"), mono());
    text.append(AttributedString::fromAttachment(image, mono()));
    text.append(QStringLiteral("cd"), mono());

    const QSizeF size = TextMeasurer::boundingSize(text, 1000);
    EXPECT_NEAR(size.width(), 4 * MonoAdvance + 50, 0.1);
    const qreal descent = TextMeasurer::lines(text, 1000).at(0).rect.bottom()
        - TextMeasurer::lines(text, 1000).at(0).baseline;
    // The picture stands on the baseline, so its 40 points all count as ascent and the font's
    // descent comes below them. A height of 39 therefore holds no line, and the prefix is empty.
    EXPECT_NEAR(size.height(), 40 + descent, 1e-9);
    EXPECT_EQ(TextMeasurer::fittingLength(text, QSizeF(1000, 39)), 0);

    // Without an image the character takes no room.
    AttributedString bare(QStringLiteral("ab\uFFFCcd"), mono());
    EXPECT_NEAR(TextMeasurer::boundingSize(bare, 1000).width(), 4 * MonoAdvance, 0.1);
}

// The measurer must break lines exactly where text drawn into a PDF at 72 dpi breaks them.
TEST_F(TextMeasurerTest, LineBreaksMatchALayoutOnAPdfWriter)
{
    const QString prose = QStringLiteral(
        "INT. LIGHTHOUSE - NIGHT. The keeper climbs the spiral stairs, counting each step aloud; "
        "halfway up he stops, listens to the storm, and goes on. A gull's cry, then silence. "
        "Supercalifragilisticexpialidocious-length words wrap anywhere when they must.");
    struct Case {
        const char* name;
        QString family;
        qreal size;
        qreal width;
        bool boldMiddle;
    };
    const Case cases[] = {
        { "screenplay dialogue", QStringLiteral("Ledgerline Mono"), 12, 249, false },
        { "serif body with a bold run", QStringLiteral("Times New Roman"), 11, 300, true },
        { "narrow sans column", QStringLiteral("Helvetica"), 10.8, 97, true },
    };

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi a device unit is one point, which lets the widths and font sizes of the cases be
    // used on the page unchanged.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);

    for (const Case& c : cases) {
        Attributes base;
        base.setFont(FontSpec(c.family, c.size));
        AttributedString text(prose, base);
        const Range boldRange(40, 60);
        if (c.boldMiddle)
            text.applyFontTraits(FontSpec::Bold, boldRange);

        // An independent layout on the PDF device itself.
        QTextLayout layout(prose, FontResolver::font(c.family, c.size), &writer);
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        if (c.boldMiddle) {
            QFont bold = FontResolver::font(c.family, c.size);
            bold.setBold(true);
            QTextCharFormat format;
            format.setFont(bold);
            // Formats lie over the layout's base font by character range. The attributed text has
            // the same 60 characters from index 40 in bold, so both layouts switch faces at the
            // same places.
            layout.setFormats(
                { QTextLayout::FormatRange { int(boldRange.location), int(boldRange.length), format } });
        }
        QList<Range> expected;
        qreal y = 0;
        layout.beginLayout();
        // A line takes its text when its width is set, and the next one starts where it ended, so
        // the width has to be set before the length is read. An invalid line tells that the text
        // is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(c.width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            expected.append(Range(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
        writer.newPage();

        EXPECT_GT(expected.size(), 3) << c.name;
        EXPECT_EQ(TextMeasurer::lineRanges(text, c.width), expected) << c.name;
    }
    painter.end();
}

// What the PDF shows, read back by an independent tool, has the measurer's lines.
TEST_F(TextMeasurerTest, DrawnPdfShowsTheMeasuredLines)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";

    AttributedString text(
        QStringLiteral("The keeper climbs the spiral stairs, counting each step aloud; halfway up "
                       "he stops and listens.\nA gull cries once."),
        mono(12, fixedLines(14)));
    text.applyFontTraits(FontSpec::Bold, Range(4, 6));
    text.addAttribute(Attributes::UnderlineStyleKey, 1, Range(11, 6));
    const qreal width = 200;

    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString pdfPath = directory.filePath(QStringLiteral("lines.pdf"));
    {
        // The painter and then the writer go at the end of this block, which finishes the file;
        // the tool started below would otherwise read an incomplete PDF.
        QPdfWriter writer(pdfPath);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        TextMeasurer::draw(painter, text, QPointF(72, 72), width);
    }

    QProcess process;
    process.start(pdftotext, { pdfPath, QStringLiteral("-") });
    ASSERT_TRUE(process.waitForFinished(120000));
    QStringList shown;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Simplifying drops the blank or line feed that measured lines end in, and turns blank
        // lines and a lone form feed into empty strings, so only the words of each line are
        // compared.
        const QString simplified = line.simplified();
        if (!simplified.isEmpty() && simplified != QStringLiteral("\f"))
            shown.append(simplified);
    }
    QStringList measured;
    for (const QString& line : lineTexts(text, width))
        measured.append(line.simplified());
    EXPECT_EQ(shown, measured);
}

TEST_F(TextMeasurerTest, MeasuresOnABackgroundThread)
{
    const AttributedString text(QStringLiteral("aaaa bbbb cccc dddd eeee"), mono());
    const qreal onMain = TextMeasurer::boundingHeight(text, 72);
    qreal onWorker = -1;
    // The height is read only after the join, so the threads do not touch it at once. Its start
    // value of -1 is no height and could not pass for a result.
    std::thread worker([&] { onWorker = TextMeasurer::boundingHeight(text, 72); });
    worker.join();
    EXPECT_EQ(onWorker, onMain);
}

namespace {

// Where each glyph of the text's first line stands (x from the text area's left edge), with the
// face that draws it, from the record of what the line draws.
struct PlacedGlyph {
    qreal x;
    quint32 glyph;
    FontSpec font;
};

// Lays the text out without padding and flattens the recorded runs of its first line. A run's
// offsets count from its origin, so the two are added. Text that cannot be recorded gives an empty
// list, which callers check for first; later lines are left out, so the width has to hold the
// whole text.
std::vector<PlacedGlyph> placedGlyphs(const AttributedString& text, qreal width)
{
    TextDrawing::LineList drawing;
    TextMeasurer::lines(text, width, 0, &drawing);
    std::vector<PlacedGlyph> placed;
    if (drawing.empty())
        return placed;
    for (const TextDrawing::Glyphs& glyphs : drawing.front().glyphs) {
        for (qsizetype i = 0; i < glyphs.indexes.size(); ++i)
            placed.push_back(
                { glyphs.origin.x() + glyphs.offsets[size_t(i)], glyphs.indexes.at(i), glyphs.font });
    }
    return placed;
}

} // namespace

// In the screenplay face a letter and its combining marks take one cell: the marks take no room
// and stand inside their letter's cell, drawn in the screenplay face where it has the letter with
// the mark (composed), else in the first fallback face that has both. They were drawn a cell of
// their own further on, over the next letter.
TEST_F(TextMeasurerTest, ALetterAndItsMarksTakeOneCell)
{
    // Cells count letters and blanks but no marks: R, e, s, u, m, e are 6 although the string has
    // 8 characters. Where nothing is recorded only the width is checked, so those cases name no
    // face.
    const struct {
        QString text;
        qsizetype cells;
        QString face; // that draws every glyph
        bool recorded; // a fallback face's letters without marks are left unrecorded
    } cases[] = {
        { QStringLiteral("Re\u0301sume\u0301"), 6, QStringLiteral("Courier Prime"), true },
        { QStringLiteral("cafe\u0301"), 4, QStringLiteral("Courier Prime"), true },
        // No composed form in Courier Prime: a fallback face draws letter and mark alike.
        { QStringLiteral("q\u0301x\u0323"), 2, QStringLiteral("Liberation Mono"), true },
        // Cyrillic and Greek keep the cells of their monospaced fallback faces.
        { QStringLiteral("\u0415\u0308\u043B\u043A\u0430 \u03B1\u0301\u03BB\u03C6\u03B1"), 9, QString(),
            false },
        { QStringLiteral("Cafe\u0301 \u041A\u043E\u0301\u0444\u0435"), 9, QString(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const AttributedString text(c.text, mono());
        EXPECT_NEAR(TextMeasurer::boundingSize(text, 400).width(), c.cells * MonoAdvance, 0.02);
        const std::vector<PlacedGlyph> placed = placedGlyphs(text, 400);
        ASSERT_EQ(!placed.empty(), c.recorded);
        QSet<int> cells;
        TextDrawing::Fonts fonts;
        for (const PlacedGlyph& glyph : placed) {
            EXPECT_EQ(FontResolver::resolveFamily(glyph.font.family()), c.face);
            // A mark's origin may stand at its letter's end, its ink drawn back over the letter:
            // the middle of the ink tells the cell.
            const QRectF ink = fonts.rawFont(glyph.font).boundingRect(glyph.glyph);
            // A glyph at 7.1875 whose ink is centred 3.6 points further on gives 10.7875 / 7.1875
            // = 1.5, so cell 1. Floor, unlike a plain cast, puts ink just left of the edge in cell
            // -1 and not in 0, so that the check below catches it.
            const int cell = int(std::floor((glyph.x + ink.center().x()) / MonoAdvance));
            EXPECT_GE(cell, 0);
            EXPECT_LT(cell, c.cells);
            cells.insert(cell);
        }
        if (c.recorded) {
            // With each glyph inside the bounds, as many different cells as letters means that
            // none was left empty.
            EXPECT_EQ(cells.size(), c.cells);
        }
    }
}

// Arabic in the screenplay face is shaped: its letters take their joined forms, not the isolated
// ones a cell-by-cell layout gave them.
TEST_F(TextMeasurerTest, ArabicInTheScreenplayFaceIsJoined)
{
    const QString word = QStringLiteral("سطر");
    const std::vector<PlacedGlyph> placed = placedGlyphs(AttributedString(word, mono()), 400);
    // One glyph for each letter is what lets the loop pair them by position; a ligature or an
    // extra glyph would shift the pairs.
    ASSERT_EQ(placed.size(), size_t(word.size()));
    TextDrawing::Fonts fonts;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const PlacedGlyph& glyph = placed.at(size_t(word.size() - 1 - i)); // drawn right to left
        // The lookup goes through the face's character map without shaping, so it gives the
        // unjoined form. Letter 0 of the three is compared with glyph 2, the rightmost.
        const QList<quint32> isolated = fonts.rawFont(glyph.font).glyphIndexesForString(QString(word.at(i)));
        EXPECT_NE(glyph.glyph, isolated.value(0)) << "letter " << i;
    }
}

// A paragraph runs the way its first strong character does: an all-Hebrew line has its full stop
// at its left end; a line that starts in Latin keeps it at the right. Both start at the left
// edge, as their style aligns them.
TEST_F(TextMeasurerTest, AParagraphRunsTheWayItsFirstStrongCharacterDoes)
{
    const struct {
        QString text;
        bool stopAtLeft;
    } cases[] = {
        { QStringLiteral("שלום עולם."), true }, { QStringLiteral("\"שלום\" ואז Hello."), true },
        { QStringLiteral("Hello שלום."), false },
        { QStringLiteral("123 שלום."), true }, // digits are not strong
    };
    TextDrawing::Fonts fonts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::vector<PlacedGlyph> placed = placedGlyphs(AttributedString(c.text, mono()), 400);
        ASSERT_FALSE(placed.empty());
        // The start values lie outside the line, so a full stop that is not found stays at -1 and
        // fails the check after the loop.
        qreal stop = -1;
        qreal left = 1e9;
        qreal right = -1;
        for (const PlacedGlyph& glyph : placed) {
            // A glyph index belongs to one face, so the full stop is looked up in the face of the
            // glyph at hand. Each text has just one full stop, so one position is enough.
            if (fonts.rawFont(glyph.font).glyphIndexesForString(QStringLiteral(".")).value(0) == glyph.glyph)
                stop = glyph.x;
            left = std::min(left, glyph.x);
            right = std::max(right, glyph.x);
        }
        ASSERT_GE(stop, 0);
        EXPECT_NEAR(left, 0, 0.01);
        // Both ends are picked from the same x values as the stop, so the comparison can be exact.
        EXPECT_EQ(stop == left, c.stopAtLeft);
        EXPECT_EQ(stop == right, !c.stopAtLeft);
    }
}
