#include "text/model/EditorFormats.h"

#include "platform/FontSpec.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorFormatsTests {

// The glyphs and their places on one line of `text`, laid out in `font`.
QList<std::pair<quint32, QPointF>> placedGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(100000);
    layout.endLayout();
    QList<std::pair<quint32, QPointF>> placed;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            placed.append({ indexes[i], positions[i] });
    }
    return placed;
}

TEST(EditorFormats, MonospacedFontsAreLaidOutWithoutShapingAndLookTheSame)
{
    struct Case {
        QString family;
        bool monospaced;
    };
    const QList<Case> cases = {
        { u"Courier Prime"_s, true },
        { u"Nimbus Mono PS"_s, true },
        { u"Liberation Serif"_s, false },
    };
    const QString text = u"INT. LIGHTHOUSE - NIGHT. \"Office,\" she said, (quietly) -- fine... AVATAR 1:30"_s;
    for (const Case& test : cases) {
        const QFont screen = EditorFormats::screenFont(FontSpec(test.family, 12));
        EXPECT_EQ(bool(screen.styleStrategy() & QFont::PreferNoShaping), test.monospaced)
            << test.family.toStdString();
        if (!test.monospaced)
            continue;
        // The glyphs and their places are those the shaping engine gives.
        QFont shaped = screen;
        shaped.setStyleStrategy(QFont::StyleStrategy(screen.styleStrategy() & ~QFont::PreferNoShaping));
        EXPECT_EQ(placedGlyphs(text, screen), placedGlyphs(text, shaped)) << test.family.toStdString();
    }
}

// One glyph of a line laid out with the editor's formats: where its ink's middle stands, its
// number and the face drawing it.
struct InkedGlyph {
    qreal middle;
    quint32 glyph;
    QRawFont face;
};

// `text` laid out on one line as the editor lays out a paragraph: the screen font of `font` with
// the paragraph's format ranges over it.
std::vector<InkedGlyph> editorGlyphs(const QString& text, const FontSpec& font, qreal* width = nullptr)
{
    QTextLayout layout(text, EditorFormats::screenFont(font));
    layout.setFormats(EditorFormats::formatRanges(AttributedString(text + u'\n'), font));
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(100000);
    layout.endLayout();
    if (width)
        *width = layout.lineAt(0).naturalTextWidth();
    std::vector<InkedGlyph> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
            const quint32 glyph = run.glyphIndexes().at(i);
            glyphs.push_back(
                { run.positions().at(i).x() + face.boundingRect(glyph).center().x(), glyph, face });
        }
    }
    return glyphs;
}

// In the monospaced screenplay faces a letter and its combining marks take one cell: the marks
// take no room and their ink stands over their letter, not over the next cell, also where the
// face has no glyph for the mark (the letter is then drawn composed, or with the mark in one
// fallback face). Latin, Cyrillic and Greek keep their cells.
TEST(EditorFormats, ALetterAndItsMarksTakeOneCell)
{
    const struct {
        QString text;
        int cells;
    } texts[] = {
        { u"Cafe\u0301 x"_s, 6 },
        { u"Re\u0301sume\u0301"_s, 6 },
        { u"q\u0301x\u0323"_s, 2 },
        { u"Cafe\u0301 \u041A\u043E\u0301\u0444\u0435"_s, 9 },
        { u"\u0415\u0308\u043B\u043A\u0430 \u03B1\u0301\u03BB\u03C6\u03B1"_s, 9 },
    };
    for (const QString& family : { u"Ledgerline Mono"_s, u"Courier"_s }) {
        const FontSpec font(family, 17);
        const qreal cell = QFontMetricsF(EditorFormats::screenFont(font)).horizontalAdvance(u'M');
        for (const auto& c : texts) {
            SCOPED_TRACE((family + u": "_s + c.text).toStdString());
            qreal width = 0;
            const std::vector<InkedGlyph> glyphs = editorGlyphs(c.text, font, &width);
            // As wide as the same text with its letters composed (no mark in it, so not shaped).
            qreal composedWidth = 0;
            editorGlyphs(c.text.normalized(QString::NormalizationForm_C), font, &composedWidth);
            EXPECT_NEAR(width, composedWidth, 0.05);
            EXPECT_NEAR(width, c.cells * cell, 1.05); // fallback faces round their advances apart
            // Every cell holds ink but a blank's; none outside the line.
            QSet<int> inked;
            for (const InkedGlyph& glyph : glyphs) {
                if (glyph.face.boundingRect(glyph.glyph).isEmpty())
                    continue;
                const int at = int(std::floor(glyph.middle / cell));
                EXPECT_GE(at, 0);
                EXPECT_LT(at, c.cells);
                inked.insert(at);
            }
            EXPECT_EQ(inked.size(), c.cells - c.text.count(u' '));
        }
    }
}

// Arabic in the screenplay face is joined: its letters take their joined forms, not the isolated
// ones a cell-by-cell layout gives them.
TEST(EditorFormats, ArabicInTheScreenplayFaceIsJoined)
{
    const QString word = u"\u0633\u0637\u0631"_s;
    const std::vector<InkedGlyph> glyphs = editorGlyphs(word, FontSpec(u"Ledgerline Mono"_s, 17));
    ASSERT_EQ(glyphs.size(), size_t(word.size()));
    std::vector<InkedGlyph> leftToRight = glyphs;
    std::sort(leftToRight.begin(), leftToRight.end(),
        [](const InkedGlyph& a, const InkedGlyph& b) { return a.middle < b.middle; });
    for (qsizetype i = 0; i < word.size(); ++i) {
        const InkedGlyph& glyph = leftToRight.at(size_t(word.size() - 1 - i)); // drawn right to left
        EXPECT_NE(glyph.glyph, glyph.face.glyphIndexesForString(QString(word.at(i))).value(0))
            << "letter " << i;
    }
}

// Only the paragraphs that need it are shaped: a Latin paragraph keeps the unshaped monospaced
// font (so a key in it costs what it did) and, being in the base font, needs no format of its
// own (the document's default font is the base font); a paragraph with a mark, Arabic or Hebrew
// is shaped throughout, its plain letters included.
TEST(EditorFormats, OnlyParagraphsThatNeedItAreShaped)
{
    const struct {
        QString text;
        bool shaped;
    } cases[] = {
        { u"INT. LIGHTHOUSE - NIGHT \u00E9\u00FC\u00DF"_s, false },
        { u"\u041A\u043E\u0444\u0435 \u03B1\u03BB\u03C6\u03B1"_s, false },
        { u"Cafe\u0301 noir"_s, true },
        { u"Hello \u05E9\u05DC\u05D5\u05DD."_s, true },
        { u"Hi \u0633\u0637\u0631"_s, true },
        { u"Kanji \U00020BB7"_s, true },
    };
    const FontSpec font(u"Ledgerline Mono"_s, 17);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QList<QTextLayout::FormatRange> ranges
            = EditorFormats::formatRanges(AttributedString(c.text + u'\n'), font);
        if (!c.shaped) {
            EXPECT_TRUE(ranges.isEmpty());
            continue;
        }
        ASSERT_FALSE(ranges.isEmpty());
        EXPECT_EQ(ranges.first().start, 0);
        EXPECT_EQ(ranges.last().start + ranges.last().length, c.text.size());
        for (const QTextLayout::FormatRange& range : ranges)
            EXPECT_EQ(!(range.format.font().styleStrategy() & QFont::PreferNoShaping), c.shaped);
    }
}

// A long paragraph (one given a colour window) is laid out plain, glyph by glyph without
// shaping or kerning, in a proportional font too, coloured or not, inside the window and out;
// one its script needs shaped keeps the shaping, and an ordinary paragraph keeps its font's own.
TEST(EditorFormats, ALongParagraphIsLaidOutPlainUnlessItsScriptNeedsShaping)
{
    const FontSpec font(u"Inter"_s, 14);
    AttributedString::Attributes link;
    link.setValue(AttributedString::Attributes::ForegroundColorKey, QColor(Qt::blue));
    const auto paragraph = [&](const QString& tail) {
        AttributedString text;
        for (int i = 0; i < 40; ++i) {
            text.append(AttributedString(u"see "_s));
            text.append(AttributedString(u"[link]"_s, link));
            text.append(AttributedString(u" now "_s));
        }
        text.append(AttributedString(tail + u'\n'));
        return text;
    };
    const auto plainLength = [](const QList<QTextLayout::FormatRange>& ranges) {
        qsizetype length = 0;
        for (const QTextLayout::FormatRange& range : ranges) {
            const QFont letters = range.format.font();
            if ((letters.styleStrategy() & QFont::PreferNoShaping) && !letters.kerning())
                length += range.length;
        }
        return length;
    };
    const AttributedString latin = paragraph(u"The end."_s);
    const QList<QTextLayout::FormatRange> windowed = EditorFormats::formatRanges(latin, font, Range(100, 50));
    EXPECT_EQ(plainLength(windowed), latin.length() - 1);
    EXPECT_EQ(plainLength(EditorFormats::formatRanges(latin, font)), 0);

    const AttributedString arabic = paragraph(u"Hi \u0633\u0637\u0631"_s);
    EXPECT_EQ(plainLength(EditorFormats::formatRanges(arabic, font, Range(100, 50))), 0);
}

} // namespace EditorFormatsTests
