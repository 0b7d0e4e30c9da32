// The embedded subsets keep glyph numbers: used glyphs (and the components composite glyphs
// are built from) keep their outlines byte for byte, all others are emptied; the character map
// read back gives each glyph the character text extraction should return.

#include "pdf/OpenTypeFont.h"

#include "pdf/PDFDirectWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainterPath>
#include <QRawFont>

#include <set>

using namespace tw;

namespace OpenTypeFontTests {

// Checks font subsetting, the glyph-to-character map and the refusal of damaged tables on real
// font files. The helpers read a font's bytes on their own, so expected values do not come from
// OpenTypeFont itself: tablesOf splits a file into tables, and glyphBytes and componentsOf walk
// loca and glyf from there. The subtable builders go the other way and write small character maps,
// which cmapWith wraps so that a test can swap them into the real font's tables. Subsets are
// judged by their bytes and by having QRawFont load and draw them. The fonts are read from fixed
// system paths.
const QString DejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Font files store numbers high byte first. The uchar casts stop a byte of 0x80 or more from being
// sign-extended into the upper bits. Both bytes at the position must lie inside the data.
quint32 read16(const QByteArray& data, qsizetype at)
{
    return quint32(uchar(data.at(at))) << 8 | uchar(data.at(at + 1));
}

quint32 read32(const QByteArray& data, qsizetype at)
{
    return read16(data, at) << 16 | read16(data, at + 2);
}

// The tables of a font file, read from its table directory.
OpenTypeFont::Tables tablesOf(const QByteArray& file)
{
    OpenTypeFont::Tables tables;
    // The table count sits at byte 4. The 16-byte records start at byte 12, each holding a tag, a
    // checksum, then the table's offset at 8 and its length at 12.
    const quint32 count = read16(file, 4);
    for (quint32 table = 0; table < count; ++table) {
        const qsizetype record = 12 + 16 * qsizetype(table);
        tables[file.mid(record, 4)] = file.mid(read32(file, record + 8), read32(file, record + 12));
    }
    return tables;
}

// A glyph's bytes as its font's loca table delimits them.
QByteArray glyphBytes(const OpenTypeFont::Tables& tables, quint32 glyph)
{
    // Byte 50 of head selects the loca format: 1 means 32-bit offsets, otherwise 16-bit entries
    // that hold half the offset, so an entry of 0x0123 means byte 0x0246 of glyf.
    const bool longOffsets = read16(tables.at("head"), 50) == 1;
    const QByteArray& loca = tables.at("loca");
    const auto offset = [&](quint32 index) -> qsizetype {
        return longOffsets ? read32(loca, 4 * index) : 2 * read16(loca, 2 * index);
    };
    // A glyph ends where the next one starts, which works for the last glyph too because loca has
    // one entry more than there are glyphs. Two equal offsets mean an empty glyph and give an
    // empty array.
    return tables.at("glyf").mid(offset(glyph), offset(glyph + 1) - offset(glyph));
}

// The glyphs a composite glyph names directly.
std::set<quint32> componentsOf(const QByteArray& glyph)
{
    std::set<quint32> components;
    // The first 16 bits of a glyph are its contour count, negative for a composite. Empty glyphs
    // and simple ones have no components.
    if (glyph.size() < 10 || qint16(read16(glyph, 0)) >= 0)
        return components;
    qsizetype at = 10;
    // 0x20 says that another component follows. Setting it beforehand lets the loop read the first
    // record, whose own flags then decide whether to go on.
    quint32 flags = 0x20;
    while (flags & 0x20) {
        flags = read16(glyph, at);
        components.insert(read16(glyph, at + 2));
        // A record is flags and glyph number (4 bytes), two arguments (4 bytes as words, 2 as
        // bytes), then an optional transform of one, two or four 16-bit values. Flags 0x23 give 4
        // + 4 + 0 = 8 bytes; flags 0x0A give 4 + 2 + 2 = 8.
        at += 4 + ((flags & 0x1) ? 4 : 2) + ((flags & 0x8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
    }
    return components;
}

TEST(OpenTypeFont, SubsetKeepsUsedGlyphsAndTheirComponentsByteForByteAndEmptiesTheRest)
{
    QFile file(DejaVuSans);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const QByteArray original = file.readAll();
    const OpenTypeFont::Tables originalTables = tablesOf(original);
    const std::shared_ptr<const OpenTypeFont> font = OpenTypeFont::fromTables(originalTables);
    ASSERT_TRUE(font);

    const QRawFont raw(original, 12);
    // 'A', and 'é' and 'Å', which this font builds from other glyphs.
    const QList<quint32> chosen = raw.glyphIndexesForString(QStringLiteral("A\u00E9\u00C5"));
    ASSERT_EQ(chosen.size(), 3);
    // Glyph 0, drawn for missing characters, must survive in the subset although it is never
    // marked as used.
    std::set<quint32> expectedKept { 0 };
    std::vector<bool> used(size_t(font->glyphCount()), false);
    bool sawComposite = false;
    for (const quint32 glyph : chosen) {
        used[glyph] = true;
        expectedKept.insert(glyph);
        const std::set<quint32> components = componentsOf(glyphBytes(originalTables, glyph));
        sawComposite = sawComposite || !components.empty();
        for (const quint32 component : components) {
            expectedKept.insert(component);
            // Components of components, as far as the font nests them.
            for (const quint32 inner : componentsOf(glyphBytes(originalTables, component)))
                expectedKept.insert(inner);
        }
    }
    ASSERT_TRUE(sawComposite) << "the fixture needs a composite glyph";

    const QByteArray subset = font->subset(used);
    const OpenTypeFont::Tables subsetTables = tablesOf(subset);
    // Bytes 4 and 5 of maxp hold the glyph count. It has to stay the same for glyph numbers to
    // keep their meaning.
    ASSERT_EQ(read16(subsetTables.at("maxp"), 4), quint32(font->glyphCount()));
    for (quint32 glyph = 0; glyph < quint32(font->glyphCount()); ++glyph) {
        const QByteArray kept = glyphBytes(subsetTables, glyph);
        if (expectedKept.count(glyph)) {
            const QByteArray before = glyphBytes(originalTables, glyph);
            // A kept glyph may carry up to three bytes of padding after its outline, so only the
            // original length is compared here and the surplus is bounded below. A glyph cut short
            // still fails, as left() then returns fewer bytes than the original.
            EXPECT_EQ(kept.left(before.size()), before) << "glyph " << glyph;
            EXPECT_LT(kept.size() - before.size(), 4) << "glyph " << glyph;
        } else {
            EXPECT_TRUE(kept.isEmpty()) << "glyph " << glyph;
        }
    }

    // An independent reader draws the used glyphs exactly as the original and nothing for
    // the others.
    const QRawFont reread(subset, 12);
    ASSERT_TRUE(reread.isValid());
    for (const quint32 glyph : chosen)
        EXPECT_EQ(reread.pathForGlyph(glyph), raw.pathForGlyph(glyph)) << "glyph " << glyph;
    const quint32 unused = raw.glyphIndexesForString(QStringLiteral("Z")).value(0);
    // Shows that the original does draw this glyph; otherwise an empty path from the subset would
    // prove nothing.
    EXPECT_FALSE(raw.pathForGlyph(unused).isEmpty());
    EXPECT_TRUE(reread.pathForGlyph(unused).isEmpty());
}

// A format 4 subtable (Windows, Unicode BMP) sending each character to its glyph.
QByteArray format4Subtable(const std::vector<std::pair<char16_t, quint16>>& mappings)
{
    const auto put16 = [](QByteArray& data, quint32 value) {
        data.append(char(value >> 8 & 0xFF)).append(char(value & 0xFF));
    };
    // One segment per character, then the closing 0xFFFF segment.
    const quint32 segments = quint32(mappings.size()) + 1;
    QByteArray table;
    put16(table, 4);
    // The length is 16 fixed bytes plus four 16-bit arrays with one entry per segment: three
    // mappings make four segments and 48 bytes.
    put16(table, 16 + 8 * segments);
    put16(table, 0);
    put16(table, segments * 2);
    put16(table, 0);
    put16(table, 0);
    put16(table, 0);
    for (const auto& [character, glyph] : mappings)
        put16(table, character);
    put16(table, 0xFFFF);
    // A padding word required between the array of segment ends and the array of segment starts.
    put16(table, 0);
    for (const auto& [character, glyph] : mappings)
        put16(table, character);
    put16(table, 0xFFFF);
    // The reader adds this delta to the character modulo 65536. For 0x2F47 and glyph 10 it is
    // 0xD0C3, and 0x2F47 + 0xD0C3 = 0x1000A, which wraps to 10.
    for (const auto& [character, glyph] : mappings)
        put16(table, (glyph - character) & 0xFFFF);
    // A delta of 1 wraps 0xFFFF to glyph 0, so the closing segment maps to no real glyph.
    put16(table, 1);
    // A range offset of 0 tells the reader to use the delta alone, without a glyph array.
    for (quint32 segment = 0; segment < segments; ++segment)
        put16(table, 0);
    return table;
}

QByteArray format12Subtable(const std::vector<std::pair<char32_t, quint32>>& mappings)
{
    const auto put32 = [](QByteArray& data, quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.append(char(value >> shift & 0xFF));
    };
    QByteArray table;
    table.append('\0').append('\x0C').append('\0').append('\0');
    // A 16-byte header and 12 bytes per group, so three mappings give 52.
    put32(table, 16 + 12 * quint32(mappings.size()));
    put32(table, 0);
    put32(table, quint32(mappings.size()));
    for (const auto& [character, glyph] : mappings) {
        // Start and end of the group are the same character, so each group covers exactly one
        // mapping.
        put32(table, character);
        put32(table, character);
        put32(table, glyph);
    }
    return table;
}

// Wraps one subtable in a cmap table under platform 3 (Windows). Encoding 1 stands for the Unicode
// BMP, 10 for all of Unicode and 0 for symbol fonts.
QByteArray cmapWith(const QByteArray& subtable, quint32 encoding)
{
    QByteArray table;
    table.append('\0').append('\0').append('\0').append('\x01');
    table.append('\0').append('\x03').append('\0').append(char(encoding));
    // The subtable's offset from the start of the table: 4 header bytes plus one 8-byte record
    // make 12.
    table.append('\0').append('\0').append('\0').append('\x0C');
    return table + subtable;
}

TEST(OpenTypeFont, EachGlyphStandsForItsLowestCharacter)
{
    QFile file(DejaVuSans);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const OpenTypeFont::Tables tables = tablesOf(file.readAll());

    struct Case {
        const char* name;
        QByteArray cmap;
        // Character 0 means that no character leads to the glyph.
        std::vector<std::pair<quint32, char32_t>> expected; // glyph, character
    };
    // In the third case glyph 15 is listed under 0x1D400 before 0x42 and must still get 0x42, so
    // the order of the entries does not decide. In the last case the same kind of subtable is
    // filed under the symbol encoding and must be ignored.
    const QList<Case> cases {
        // A CJK font sends a Kangxi radical and the unified ideograph to one glyph: the lower
        // code point (the radical) is the glyph's character; extraction maps it later.
        { "shared glyph, format 4",
            cmapWith(format4Subtable({ { 0x2F47, 10 }, { 0x65E5, 10 }, { 0x41, 11 } }), 1),
            { { 10, 0x2F47 }, { 11, 0x41 }, { 12, 0 } } },
        { "beyond the first plane, format 12",
            cmapWith(format12Subtable({ { 0x41, 11 }, { 0x1D400, 12 }, { 0x1F600, 13 } }), 10),
            { { 11, 0x41 }, { 12, 0x1D400 }, { 13, 0x1F600 }, { 10, 0 } } },
        { "the first plane before others",
            cmapWith(format12Subtable({ { 0x20, 14 }, { 0xA0, 14 }, { 0x1D400, 15 }, { 0x42, 15 } }), 10),
            { { 14, 0x20 }, { 15, 0x42 } } },
        { "no Unicode subtable", cmapWith(format4Subtable({ { 0x41, 11 } }), 0), { { 11, 0 } } },
    };
    for (const Case& c : cases) {
        OpenTypeFont::Tables withMap = tables;
        // Only the character map is replaced, in a fresh copy for each case; the remaining tables
        // stay those of the real font.
        withMap["cmap"] = c.cmap;
        const std::shared_ptr<const OpenTypeFont> font = OpenTypeFont::fromTables(withMap);
        ASSERT_TRUE(font) << c.name;
        for (const auto& [glyph, character] : c.expected)
            EXPECT_EQ(quint32(font->characters().at(glyph)), quint32(character))
                << c.name << ", glyph " << glyph;
    }
}

TEST(OpenTypeFont, SubsetsDrawUsedGlyphsAsTheOriginalAndNothingElse)
{
    // TrueType outlines, and CFF outlines of two makers.
    const QStringList files { DejaVuSans,
        QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf"),
        QStringLiteral("/usr/share/fonts/opentype/courier-prime/Courier Prime.otf") };
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A missing font counts as a failure here, not a skip, and the loop goes on to check
            // the remaining files.
            ADD_FAILURE() << qPrintable(path) << " is not installed";
            continue;
        }
        const QByteArray original = file.readAll();
        const QRawFont raw(original, 12);
        const std::shared_ptr<const OpenTypeFont> font = OpenTypeFont::fromRawFont(raw);
        ASSERT_TRUE(font) << qPrintable(path);
        const QList<quint32> chosen = raw.glyphIndexesForString(QStringLiteral("A\u00E9(\\)"));
        std::vector<bool> used(size_t(font->glyphCount()), false);
        for (const quint32 glyph : chosen)
            used[glyph] = true;
        // CFF fonts have no glyf table to compare byte by byte, so here the drawn paths are the
        // measure.
        const QRawFont reread(font->subset(used), 12);
        ASSERT_TRUE(reread.isValid()) << qPrintable(path);
        for (const quint32 glyph : chosen)
            EXPECT_EQ(reread.pathForGlyph(glyph), raw.pathForGlyph(glyph))
                << qPrintable(path) << ", glyph " << glyph;
        const quint32 unused = raw.glyphIndexesForString(QStringLiteral("Z")).value(0);
        EXPECT_FALSE(raw.pathForGlyph(unused).isEmpty()) << qPrintable(path);
        EXPECT_TRUE(reread.pathForGlyph(unused).isEmpty()) << qPrintable(path);
    }
}

TEST(OpenTypeFont, TextMapsNameTheCharactersTextHolds)
{
    QFile file(DejaVuSans);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    OpenTypeFont::Tables tables = tablesOf(file.readAll());
    // Glyph 10 is reached from the Kangxi radical SUN and from the ideograph 日, glyph 11 from a
    // character beyond the first plane only, glyph 12 from nothing.
    tables["cmap"]
        = cmapWith(format12Subtable({ { 0x2F47, 10 }, { 0x65E5, 10 }, { 0x1D400, 11 }, { 0x41, 13 } }), 10);
    const std::shared_ptr<const OpenTypeFont> font = OpenTypeFont::fromTables(tables);
    ASSERT_TRUE(font);
    std::vector<bool> used(size_t(font->glyphCount()), false);
    for (const size_t glyph : { 10, 11, 12 })
        used[glyph] = true;
    // Glyph 10 must come out as the ideograph 65E5 although its lowest character is the radical
    // 2F47. Characters beyond the first plane are written as UTF-16 pairs: 0x1D400 - 0x10000 =
    // 0xD400, whose upper ten bits give D835 and lower ten DC00.
    const QByteArray map = PDFDirectWriter::toUnicodeMap(*font, used);
    EXPECT_TRUE(map.contains("<000A> <65E5>")) << map.constData();
    EXPECT_TRUE(map.contains("<000B> <D835DC00>")) << map.constData();
    // Glyph 12 is used but has no character, so it gets no entry; glyph 13 below has a character
    // but is not used.
    EXPECT_FALSE(map.contains("<000C>")) << map.constData();
    EXPECT_FALSE(map.contains("<000D>")) << "only used glyphs are mapped";
}

TEST(OpenTypeFont, TablesThatAreNotAUsableFontAreRefused)
{
    QFile file(DejaVuSans);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const OpenTypeFont::Tables tables = tablesOf(file.readAll());
    // The untouched tables must be accepted first, so that each refusal below comes from the one
    // change made.
    ASSERT_TRUE(OpenTypeFont::fromTables(tables));

    OpenTypeFont::Tables withoutOutlines = tables;
    withoutOutlines.erase("glyf"); // neither glyf nor CFF
    OpenTypeFont::Tables shortGlyf = tables;
    shortGlyf["glyf"].chop(shortGlyf["glyf"].size() / 2); // loca points past the end
    OpenTypeFont::Tables shortLoca = tables;
    // Eight bytes hold two long offsets or four short ones, far fewer than the glyph count plus
    // one that loca needs.
    shortLoca["loca"].truncate(8);
    for (const OpenTypeFont::Tables& broken : { withoutOutlines, shortGlyf, shortLoca })
        EXPECT_FALSE(OpenTypeFont::fromTables(broken));
}

} // namespace OpenTypeFontTests
