// Text recorded while it is measured must draw exactly what laying it out again draws: the
// same glyphs at the same places, in the same colours, on any thread.

#include "platform/TextDrawing.h"

#include "platform/AttributedString.h"
#include "platform/FontResolver.h"
#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <thread>

using namespace tw;

using Attributes = AttributedString::Attributes;
using namespace Qt::StringLiterals;

namespace {

Attributes inFont(const QString& family, qreal size = 12, const ParagraphStyle& style = ParagraphStyle())
{
    Attributes attributes;
    attributes.setFont(FontSpec(family, size));
    attributes.setParagraphStyle(style);
    return attributes;
}

const QString Prose = u"The keeper climbs the spiral stairs, counting each step aloud; halfway up he "
                      u"stops and listens.\nA gull cries once.\n\tThen the lamp turns, slow as a tide."_s;

// The image is 72 dpi, so one pixel is one point, as the fonts are resolved.
QImage blankPage()
{
    QImage image(400, 300, QImage::Format_ARGB32);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    return image;
}

QImage laidOutAgain(const AttributedString& text, qreal width)
{
    QImage image = blankPage();
    QPainter painter(&image);
    TextMeasurer::draw(painter, text, QPointF(10, 20), width);
    return image;
}

// The whole record as one drawing, each line where it was laid out.
std::shared_ptr<TextDrawing> drawingOf(const AttributedString& text, qreal width, TextDrawing::LineList lines)
{
    auto owner = std::make_shared<const TextDrawing::LineList>(std::move(lines));
    auto drawing = std::make_shared<TextDrawing>(text, width);
    for (std::size_t index = 0; index < owner->size(); ++index)
        drawing->appendLine(owner, index, 0);
    return drawing;
}

QImage drawnFromRecord(const TextDrawing& drawing)
{
    QImage image = blankPage();
    QPainter painter(&image);
    TextDrawing::Fonts fonts;
    drawing.draw(painter, QPointF(10, 20), fonts);
    return image;
}

struct Case {
    const char* name;
    AttributedString text;
    qreal width;
};

QList<Case> recordableCases()
{
    AttributedString styled(Prose, inFont(u"Ledgerline Mono"_s));
    styled.applyFontTraits(FontSpec::Bold, Range(4, 6));
    styled.applyFontTraits(FontSpec::Italic, Range(30, 12));
    styled.addAttribute(Attributes::ForegroundColorKey, QColor(Qt::blue), Range(50, 20));
    styled.addAttribute(Attributes::BackgroundColorKey, QColor(Qt::yellow), Range(60, 25));

    ParagraphStyle justified;
    justified.setAlignment(ParagraphStyle::Alignment::Justified);
    justified.setFirstLineHeadIndent(24);
    justified.setHeadIndent(6);
    ParagraphStyle centred;
    centred.setAlignment(ParagraphStyle::Alignment::Center);
    centred.setLineHeightMultiple(1.5);

    // Runs of one blank, some of them where a line breaks (such a blank draws no glyph).
    AttributedString blanks(Prose, inFont(u"Helvetica"_s));
    for (qsizetype at = Prose.indexOf(u' '); at >= 0; at = Prose.indexOf(u' ', at + 1))
        blanks.addAttribute(Attributes::ForegroundColorKey, QColor(Qt::darkGreen), Range(at, 1));

    return {
        { "one mono run", AttributedString(Prose, inFont(u"Ledgerline Mono"_s)), 230 },
        { "faces, colours and a background", styled, 230 },
        { "justified serif with indents",
            AttributedString(Prose, inFont(u"Times New Roman"_s, 11, justified)), 260 },
        { "centred sans, spaced lines", AttributedString(Prose, inFont(u"Helvetica"_s, 14, centred)), 300 },
        { "blanks in a colour of their own", blanks, 230 },
    };
}

} // namespace

TEST(TextDrawingTest, RecordedLinesDrawWhatALayoutDraws)
{
    for (const Case& testCase : recordableCases()) {
        SCOPED_TRACE(testCase.name);
        TextDrawing::LineList lines;
        const QList<TextMeasurer::Line> measured
            = TextMeasurer::lines(testCase.text, testCase.width, 0, &lines);
        ASSERT_EQ(qsizetype(lines.size()), measured.size());
        const std::shared_ptr<TextDrawing> drawing = drawingOf(testCase.text, testCase.width, lines);
        EXPECT_TRUE(drawing->matches(testCase.text, testCase.width));
        EXPECT_FALSE(drawing->matches(testCase.text, testCase.width + 1));
        const QImage drawn = drawnFromRecord(*drawing);
        EXPECT_FALSE(drawn == blankPage());
        EXPECT_TRUE(drawn == laidOutAgain(testCase.text, testCase.width));
    }
}

TEST(TextDrawingTest, ARecordMadeOnOneThreadDrawsOnAnother)
{
    const Case testCase = recordableCases().at(1);
    TextDrawing::LineList lines;
    std::thread measuring([&] {
        TextDrawing::Fonts fonts;
        TextMeasurer::lines(testCase.text, testCase.width, 0, &lines, &fonts);
    });
    measuring.join();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(drawnFromRecord(*drawingOf(testCase.text, testCase.width, lines))
        == laidOutAgain(testCase.text, testCase.width));
}

TEST(TextDrawingTest, LinesMovedDownDrawLower)
{
    const AttributedString text(Prose, inFont(u"Ledgerline Mono"_s));
    TextDrawing::LineList lines;
    TextMeasurer::lines(text, 230, 0, &lines);
    auto owner = std::make_shared<const TextDrawing::LineList>(std::move(lines));
    TextDrawing moved(text, 230);
    for (std::size_t index = 0; index < owner->size(); ++index)
        moved.appendLine(owner, index, 30);

    QImage expected = blankPage();
    {
        QPainter painter(&expected);
        TextMeasurer::draw(painter, text, QPointF(10, 50), 230);
    }
    EXPECT_TRUE(drawnFromRecord(moved) == expected);
}

// What a record cannot hold is left to a fresh layout: pictures, characters the text's font
// lacks (drawn in a fallback font or as a missing glyph), underlines in a colour of their own.
TEST(TextDrawingTest, TextThatCannotBeRecordedGetsNoRecord)
{
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    Attributes withPicture = inFont(u"Ledgerline Mono"_s);
    withPicture.setAttachment(picture);
    AttributedString attached(u"See "_s, inFont(u"Ledgerline Mono"_s));
    attached.append(AttributedString(QString(QChar::ObjectReplacementCharacter), withPicture));

    AttributedString underlined(u"a link in red ink"_s, inFont(u"Ledgerline Mono"_s));
    underlined.addAttribute(Attributes::UnderlineStyleKey, 1, Range(2, 4));
    underlined.addAttribute(Attributes::UnderlineColorKey, QColor(Qt::red), Range(2, 4));

    const QList<Case> cases {
        { "a picture", attached, 200 },
        { "Japanese in a Latin font",
            AttributedString(u"灯台守 keeps the lamp"_s, inFont(u"Ledgerline Mono"_s)), 200 },
        { "an underline in its own colour", underlined, 200 },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TextDrawing::LineList lines { TextDrawing::Line {} };
        const QList<TextMeasurer::Line> measured
            = TextMeasurer::lines(testCase.text, testCase.width, 0, &lines);
        EXPECT_FALSE(measured.isEmpty());
        EXPECT_TRUE(lines.empty());
    }
}

// Glyphs that cannot be read back through their face's character map (right-to-left runs,
// contextual forms, a vowel sign drawn before its consonant) carry their characters in reading
// order; a face the layout fell back to is named so that it resolves to the same face, and the
// record draws what the layout draws. Text a character map reads back carries nothing.
TEST(TextDrawingTest, GlyphsThatCannotTellTheirCharactersCarryThem)
{
    Attributes italic = inFont(u"Helvetica"_s);
    italic.setFont(FontSpec(u"Helvetica"_s, 12, false, true));
    const struct {
        const char* name;
        AttributedString text;
        QStringList carried; // the texts carried, in any order
    } cases[] = {
        { "Arabic in a Latin font", AttributedString(u"مرحبا بالعالم"_s, inFont(u"Helvetica"_s)),
            { u"مرحبا"_s, u" "_s, u"بالعالم"_s } },
        { "italic Arabic", AttributedString(u"سطر مائل"_s, italic), { u"سطر"_s, u" "_s, u"مائل"_s } },
        { "Arabic with vowel marks above and below its letters",
            AttributedString(u"كَتَبَ فِي"_s, inFont(u"Helvetica"_s)), { u"كَتَبَ"_s, u" "_s, u"فِي"_s } },
        { "a Bengali vowel sign before its consonant", AttributedString(u"আমি"_s, inFont(u"Helvetica"_s)),
            { u"আমি"_s } },
        { "an Arabic word in a Latin line",
            AttributedString(u"Tarnwick مرحبا here"_s, inFont(u"Helvetica"_s)), { u"مرحبا"_s } },
        { "a Bengali cluster after a Latin word", AttributedString(u"Tarnwick মিল"_s, inFont(u"Helvetica"_s)),
            { u"মিল"_s } },
        { "Greek the font has", AttributedString(u"Καλημέρα κόσμε"_s, inFont(u"Helvetica"_s)), {} },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TextDrawing::LineList lines;
        TextMeasurer::lines(testCase.text, 300, 0, &lines);
        ASSERT_EQ(lines.size(), 1u);
        QStringList carried;
        for (const TextDrawing::Glyphs& glyphs : lines.front().glyphs) {
            if (!glyphs.text.isEmpty())
                carried.append(glyphs.text);
            // Every run is kept from the left, as the page shows it.
            EXPECT_LE(glyphs.offsets.front(), glyphs.offsets.back());
        }
        QStringList expected = testCase.carried;
        carried.sort();
        expected.sort();
        EXPECT_EQ(carried, expected);
        EXPECT_TRUE(
            drawnFromRecord(*drawingOf(testCase.text, 300, lines)) == laidOutAgain(testCase.text, 300));
    }
}

// A character no face has is drawn as glyph 0 of its run's face, the face's missing-glyph box,
// and carries its character, which no character map names: in a proportional face, and in a
// monospaced one, where it now takes room (laid out without shaping it took none and drew
// nothing). Beside text a fallback face draws, that text is recorded in its face too, so the
// whole line is drawn from the record.
TEST(TextDrawingTest, ACharacterNoFaceHasIsAMissingGlyphThatCarriesIt)
{
    const struct {
        const char* name;
        AttributedString text;
    } cases[] = {
        { "proportional", AttributedString(u"Before \uE8A0 after."_s, inFont(u"Helvetica"_s)) },
        { "monospaced", AttributedString(u"Before \uE8A0 after."_s, inFont(u"Ledgerline Mono"_s)) },
        { "beside Japanese from a fallback face",
            AttributedString(u"灯台守 \uE8A0 keeps the lamp"_s, inFont(u"Ledgerline Mono"_s)) },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TextDrawing::LineList lines;
        TextMeasurer::lines(testCase.text, 300, 0, &lines);
        ASSERT_EQ(lines.size(), 1u);
        bool missing = false;
        QString carried;
        for (const TextDrawing::Glyphs& glyphs : lines.front().glyphs) {
            carried += glyphs.text;
            const qsizetype at = glyphs.indexes.indexOf(0u);
            if (at < 0)
                continue;
            missing = true;
            EXPECT_TRUE(glyphs.text.contains(u'\uE8A0')) << glyphs.text.toStdString();
            // The box takes room: the glyph after it stands further on.
            if (at + 1 < glyphs.indexes.size()) {
                EXPECT_GT(glyphs.offsets.at(std::size_t(at) + 1), glyphs.offsets.at(std::size_t(at)));
            }
        }
        EXPECT_TRUE(missing);
        EXPECT_TRUE(carried.contains(u'\uE8A0'));
        EXPECT_TRUE(
            drawnFromRecord(*drawingOf(testCase.text, 300, lines)) == laidOutAgain(testCase.text, 300));
    }
}
