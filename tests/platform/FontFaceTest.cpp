#include "platform/FontFaceRegistry.h"
#include "platform/FontResolver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace tw;

// Faces are judged by their outlines, not by the names and weights they carry: the point of the
// font layer's face handling is that those labels can lie.
namespace {

QFont styled(const QString& requested, bool bold, bool italic)
{
    QFont font = FontResolver::font(requested, 12);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

struct Ink {
    int pixels = 0; // dark pixels of "lHl"
    qreal slant = 0; // how far right the left stem of "H" stands at a quarter of its height from
                     // the top compared with a quarter from the bottom, in pixels
};

QImage drawn(const QFont& requested, const QString& text)
{
    QFont font = requested;
    font.setPixelSize(120);
    QImage image(400, 200, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(40, 150), text);
    return image;
}

bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Measures how much ink a face takes and how far its stems lean. Serifs sit at the ends of a stem,
// so the lean is read between a quarter and three quarters of the letter's height.
Ink inkOf(const QFont& font)
{
    Ink ink;
    const QImage sample = drawn(font, QStringLiteral("lHl"));
    for (int y = 0; y < sample.height(); ++y) {
        for (int x = 0; x < sample.width(); ++x)
            ink.pixels += dark(sample, x, y) ? 1 : 0;
    }
    const QImage letter = drawn(font, QStringLiteral("H"));
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < letter.height(); ++y) {
        for (int x = 0; x < letter.width(); ++x) {
            if (dark(letter, x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    if (top < 0)
        return ink;
    const auto leftEdge = [&](int y) {
        for (int x = 0; x < letter.width(); ++x) {
            if (dark(letter, x, y))
                return x;
        }
        return letter.width();
    };
    const int height = bottom - top;
    ink.slant = leftEdge(top + height / 4) - leftEdge(bottom - height / 4);
    return ink;
}

QString courierPrimeFile(const QString& baseName)
{
    for (const QString& folder : FontFaceRegistry::fontFolders()) {
        const QString path
            = folder + QStringLiteral("/opentype/courier-prime/") + baseName + QStringLiteral(".otf");
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

// The outline of "R" in `font` equals that of the file's "R" at the same size.
bool drawsFromFile(const QFont& font, const QString& path)
{
    const QRawFont used = QRawFont::fromFont(font);
    const QRawFont file(path, used.pixelSize(), QFont::PreferNoHinting);
    const QList<quint32> usedGlyphs = used.glyphIndexesForString(QStringLiteral("R"));
    const QList<quint32> fileGlyphs = file.glyphIndexesForString(QStringLiteral("R"));
    if (usedGlyphs.size() != 1 || fileGlyphs.size() != 1)
        return false;
    return used.pathForGlyph(usedGlyphs.first()) == file.pathForGlyph(fileGlyphs.first());
}

} // namespace

TEST(FontFaceTest, EveryStandInDrawsRealBoldAndItalicFaces)
{
    // Every family the font table maps to, by a requested name.
    const char16_t* requested[] = { u"Ledgerline Mono", u"Courier", u"Times New Roman", u"Helvetica",
        u"Courier New", u"Menlo", u"Lucida Grande", u"Tarnwick Sans", u"Lato", u"Avenir Next Condensed" };
    for (const char16_t* name : requested) {
        const QString family = QString::fromUtf16(name);
        if (!FontResolver::familyExists(family))
            continue;
        const Ink plain = inkOf(styled(family, false, false));
        const Ink bold = inkOf(styled(family, true, false));
        const Ink italic = inkOf(styled(family, false, true));
        const Ink boldItalic = inkOf(styled(family, true, true));
        const std::string label = family.toStdString();
        ASSERT_GT(plain.pixels, 0) << label;
        // Upright faces stand upright, italic faces lean right by a visible amount.
        EXPECT_LE(std::abs(plain.slant), 2) << label;
        EXPECT_LE(std::abs(bold.slant), 2) << label;
        EXPECT_GE(italic.slant, 4) << label;
        EXPECT_GE(boldItalic.slant, 4) << label;
        // Bold faces carry clearly more ink than their light partners.
        EXPECT_GT(bold.pixels, plain.pixels * 1.15) << label;
        EXPECT_GT(boldItalic.pixels, italic.pixels * 1.15) << label;
    }
}

TEST(FontFaceTest, CourierPrimeStylesComeFromTheirOwnFiles)
{
    const QString regular = courierPrimeFile(QStringLiteral("Courier Prime"));
    if (regular.isEmpty())
        GTEST_SKIP() << "Courier Prime is not installed";
    // The packaged files all call themselves the regular face; each style must still be drawn
    // from the file that holds it.
    const struct {
        bool bold;
        bool italic;
        const char16_t* file;
    } cases[] = {
        { false, false, u"Courier Prime" },
        { true, false, u"Courier Prime Bold" },
        { false, true, u"Courier Prime Italic" },
        { true, true, u"Courier Prime Bold Italic" },
    };
    for (const auto& c : cases) {
        const QString path = courierPrimeFile(QString::fromUtf16(c.file));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(drawsFromFile(styled(QStringLiteral("Ledgerline Mono"), c.bold, c.italic), path))
            << QString::fromUtf16(c.file).toStdString();
    }
    EXPECT_TRUE(FontFaceRegistry::registerCorrectedFaces().contains(QStringLiteral("Courier Prime")));
}

TEST(FontFaceTest, RelabelledFontCarriesTheGivenNamesAndStyle)
{
    const QString path = courierPrimeFile(QStringLiteral("Courier Prime Bold Italic"));
    if (path.isEmpty())
        GTEST_SKIP() << "Courier Prime is not installed";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    const FontFaceRegistry::Face face { QStringLiteral("Relabel Test"), QStringLiteral("Bold Italic"),
        QStringLiteral("RelabelTest-BoldItalic"), 700, true };
    const QByteArray relabelled = FontFaceRegistry::relabel(original, face);
    ASSERT_FALSE(relabelled.isEmpty());

    const QRawFont font(relabelled, 20);
    ASSERT_TRUE(font.isValid());
    EXPECT_EQ(font.familyName(), QStringLiteral("Relabel Test"));
    EXPECT_EQ(font.styleName(), QStringLiteral("Bold Italic"));
    EXPECT_EQ(font.weight(), 700);
    EXPECT_EQ(font.style(), QFont::StyleItalic);
    // The outlines and the licence records are untouched.
    const QRawFont before(original, 20);
    const quint32 glyph = font.glyphIndexesForString(QStringLiteral("g")).value(0);
    EXPECT_EQ(font.pathForGlyph(glyph), before.pathForGlyph(glyph));
    EXPECT_TRUE(relabelled.contains(QByteArray("S\0I\0L", 5)) == original.contains(QByteArray("S\0I\0L", 5)));

    // Whatever is not an sfnt font is refused, not half-rewritten.
    EXPECT_TRUE(FontFaceRegistry::relabel(QByteArray(), face).isEmpty());
    EXPECT_TRUE(FontFaceRegistry::relabel(QByteArray("wOFF0000000000000000"), face).isEmpty());
    QByteArray truncated = original.left(40);
    EXPECT_TRUE(FontFaceRegistry::relabel(truncated, face).isEmpty());
}

TEST(FontFaceTest, OtherScriptsFallBackWithinTheirKind)
{
    const QFont mono = FontResolver::font(QStringLiteral("Ledgerline Mono"), 12);
    const QRawFont latin = QRawFont::fromFont(mono);
    const qreal latinAdvance
        = latin.advancesForGlyphIndexes(latin.glyphIndexesForString(QStringLiteral("M"))).value(0).x();

    struct Case {
        const char16_t* text;
        bool italic;
        bool monospaced; // every glyph on the Latin face's advance
    };
    const Case cases[] = {
        { u"\u0418\u0412\u0410\u041d \u041f\u0435\u0442\u0440\u043e\u0432\u0438\u0447", false,
            true }, // Cyrillic
        { u"\u0394\u03b7\u03bc\u03ae\u03c4\u03c1\u03b7\u03c2", false, true }, // Greek
        { u"\u0418\u0432\u0430\u043d", true, true }, // italic Cyrillic
        { u"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8", false, false }, // Japanese
        { u"\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", true,
            false }, // italic Arabic
        { u"\u0645\u0631\u062d\u0628\u0627", false, false }, // Arabic
    };
    for (const Case& c : cases) {
        QFont font = mono;
        font.setItalic(c.italic);
        const QString text = QString::fromUtf16(c.text);
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine().setLineWidth(1000);
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // No empty boxes.
            EXPECT_FALSE(run.glyphIndexes().contains(0u)) << text.toStdString();
            if (!c.monospaced)
                continue;
            const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
            for (const QPointF& advance : advances)
                EXPECT_NEAR(advance.x(), latinAdvance, 0.01)
                    << text.toStdString() << " in " << run.rawFont().familyName().toStdString();
        }
    }
}

namespace {

QStringList* capturedWarnings = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && capturedWarnings)
        capturedWarnings->append(message);
}

} // namespace

TEST(FontFaceTest, CharacterWithoutAnyGlyphIsReportedOnce)
{
    QStringList warnings;
    capturedWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    const QFont font = FontResolver::font(QStringLiteral("Ledgerline Mono"), 12);
    // U+0378 is unassigned: no font has a glyph for it.
    FontResolver::reportMissingGlyphs(QStringLiteral("a\u0378b \u0418 \u65e5"), font);
    FontResolver::reportMissingGlyphs(
        QStringLiteral("\u0378\u0378"), styled(QStringLiteral("Helvetica"), true, true));
    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;

    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("U+0378"))) << warnings.first().toStdString();
}

TEST(FontFaceTest, LigaturesAreNotFormed)
{
    // "ti", "fi" and "ffi" would each become one glyph with no character of its own, which a PDF
    // reader cannot turn back into text.
    for (const char16_t* name : { u"Lato", u"Lucida Grande", u"Tarnwick Sans", u"Times New Roman" }) {
        const QString text = QStringLiteral("Motivation fit office");
        QTextLayout layout(text, FontResolver::font(QString::fromUtf16(name), 22));
        layout.beginLayout();
        layout.createLine().setLineWidth(1000);
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            glyphs += run.glyphIndexes().size();
        EXPECT_EQ(glyphs, text.size()) << QString::fromUtf16(name).toStdString();
    }
}
