/*
 * Turns the tables of a TrueType font into metrics, a glyph-to-character map and a smaller font
 * program to embed. Fonts from Qt and fonts given as tables pass through the same checks in
 * fromTables(), which refuses counts and offsets that disagree; the methods rely on those checks
 * later and do not repeat them. After construction the tables stay as they are, the character map
 * is filled once on first demand, and subset() assembles its result in buffers of its own, so the
 * methods can be called in any order.
 */
#include "pdf/TrueTypeFont.h"

#include <QRawFont>

#include <algorithm>
#include <array>

namespace tw {

namespace {

// Big-endian reads that treat anything past the end as 0: the tables come from font files we
// do not control, so no read may leave its table.
quint32 u16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData()) + at;
    return quint32(bytes[0]) << 8 | bytes[1];
}

qint32 s16(const QByteArray& data, qsizetype at)
{
    // Narrowing to 16 bits before the signed cast makes the top bit the sign: 0xFFFE becomes -2,
    // not 65534.
    return qint16(quint16(u16(data, at)));
}

quint32 u32(const QByteArray& data, qsizetype at)
{
    return u16(data, at) << 16 | u16(data, at + 2);
}

void put16(QByteArray& data, quint32 value)
{
    data.append(char(value >> 8 & 0xFF)).append(char(value & 0xFF));
}

void put32(QByteArray& data, quint32 value)
{
    put16(data, value >> 16);
    put16(data, value & 0xFFFF);
}

// Overwrites four bytes in place, high byte first. Unlike the reads it checks no bounds, so the
// caller must make sure that at + 4 lies within the data.
void set32(QByteArray& data, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char(value >> (24 - 8 * i) & 0xFF);
}

quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        quint32 word = 0;
        // Missing bytes of the last word count as 0, so a table sums the same before and after its
        // padding. The bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
        for (int i = 0; i < 4; ++i)
            word = word << 8 | (at + i < data.size() ? uchar(data.at(at + i)) : 0u);
        sum += word;
    }
    return sum;
}

// The PostScript name (name 6): Windows Unicode records first, then Macintosh Roman ones.
QString readPostScriptName(const QByteArray& name)
{
    const quint32 count = u16(name, 2);
    const quint32 storage = u16(name, 4);
    QString mac;
    // A count larger than the table is harmless: records past the end read as name 0 and are
    // skipped.
    for (quint32 record = 0; record < count; ++record) {
        const qsizetype at = 6 + 12 * qsizetype(record);
        const quint32 platform = u16(name, at);
        const quint32 nameID = u16(name, at + 6);
        const quint32 length = u16(name, at + 8);
        const qsizetype offset = qsizetype(storage) + u16(name, at + 10);
        if (nameID != 6 || offset + length > name.size())
            continue;
        if (platform == 3 || platform == 0) {
            QString text;
            // The text is UTF-16, two bytes a unit; an odd last byte is dropped.
            for (quint32 i = 0; i + 1 < length; i += 2)
                text.append(QChar(char16_t(u16(name, offset + i))));
            return text;
        }
        if (platform == 1 && mac.isEmpty())
            mac = QString::fromLatin1(name.mid(offset, length));
    }
    return mac;
}

// Calls `map(character, glyph)` for every entry of a format 4 subtable at `at`.
template <typename Map> void readFormat4(const QByteArray& cmap, qsizetype at, Map&& map)
{
    // The table stores twice the segment count. Four parallel arrays of that many 16-bit values
    // follow, with one padding word after the first, hence the extra 2 in `starts`.
    const qsizetype segments = u16(cmap, at + 6) / 2;
    const qsizetype ends = at + 14;
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype rangeOffsets = deltas + 2 * segments;
    for (qsizetype segment = 0; segment < segments; ++segment) {
        const quint32 end = u16(cmap, ends + 2 * segment);
        const quint32 start = u16(cmap, starts + 2 * segment);
        const quint32 delta = u16(cmap, deltas + 2 * segment);
        const quint32 rangeOffset = u16(cmap, rangeOffsets + 2 * segment);
        // 0xFFFF is left out because the closing segment of the format uses it as an end marker,
        // not as a character.
        for (quint32 character = start; character <= end && character < 0xFFFF; ++character) {
            quint32 glyph;
            if (rangeOffset == 0) {
                // The delta works modulo 65536, which is how it can lower a number: character 0x41
                // with delta 0xFFE3 gives 0x10024, cut to glyph 0x24.
                glyph = (character + delta) & 0xFFFF;
            } else {
                // The range offset counts in bytes from its own place in the array. With the array
                // at 100, segment 2, range offset 8 and the fourth character of the segment, the
                // glyph number is at 100 + 4 + 8 + 6 = 118.
                const qsizetype address
                    = rangeOffsets + 2 * segment + rangeOffset + 2 * qsizetype(character - start);
                // A stored 0 means no glyph and must stay 0; adding the delta would turn it into a
                // real one.
                glyph = u16(cmap, address);
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xFFFF;
            }
            map(char32_t(character), glyph);
        }
    }
}

template <typename Map> void readFormat12(const QByteArray& cmap, qsizetype at, Map&& map)
{
    const quint32 groups = u32(cmap, at + 12);
    for (quint32 group = 0; group < groups; ++group) {
        const qsizetype entry = at + 16 + 12 * qsizetype(group);
        if (entry + 12 > cmap.size())
            return;
        const quint32 start = u32(cmap, entry);
        // The cap at the last Unicode code point also lets the loop below end: with an end of
        // 0xFFFFFFFF, `character <= end` would hold for every value.
        const quint32 end = std::min<quint32>(u32(cmap, entry + 4), 0x10FFFF);
        const quint32 glyph = u32(cmap, entry + 8);
        for (quint32 character = start; character <= end; ++character)
            map(char32_t(character), glyph + (character - start));
    }
}

} // namespace

std::shared_ptr<const TrueTypeFont> TrueTypeFont::fromRawFont(const QRawFont& font)
{
    if (!font.isValid())
        return nullptr;
    Tables tables;
    for (const char* tag :
        { "head", "hhea", "hmtx", "maxp", "loca", "glyf", "cvt ", "fpgm", "prep", "cmap", "OS/2", "post", "name" }) {
        // Tables the font lacks come back empty and are left out; fromTables() then decides
        // whether the font can do without them. The space in "cvt " is part of the tag.
        QByteArray table = font.fontTable(tag);
        if (!table.isEmpty())
            tables.emplace(QByteArray(tag), std::move(table));
    }
    return fromTables(std::move(tables));
}

std::shared_ptr<const TrueTypeFont> TrueTypeFont::fromTables(Tables tables)
{
    for (const char* tag : { "head", "hhea", "hmtx", "maxp", "loca", "glyf" }) {
        if (tables[tag].isEmpty())
            return nullptr;
    }
    std::shared_ptr<TrueTypeFont> font(new TrueTypeFont);
    const QByteArray& head = tables["head"];
    const QByteArray& hhea = tables["hhea"];
    font->m_glyphCount = int(u16(tables["maxp"], 4));
    font->m_unitsPerEm = int(u16(head, 18));
    font->m_longOffsets = s16(head, 50) == 1;
    font->m_metricCount = int(u16(hhea, 34));
    // loca needs one entry more than there are glyphs, since a glyph ends where the next begins. A
    // metric count of at least 1 is what lets advance() subtract 1 from it.
    if (font->m_glyphCount == 0 || font->m_unitsPerEm == 0 || font->m_metricCount == 0
        || tables["hmtx"].size() < 4 * qsizetype(font->m_metricCount)
        || tables["loca"].size() < (font->m_longOffsets ? 4 : 2) * qsizetype(font->m_glyphCount + 1))
        return nullptr;
    // `head` and `hhea` stay valid after this, because moving a std::map hands over its elements
    // without copying them.
    font->m_tables = std::move(tables);
    for (int glyph = 0; glyph < font->m_glyphCount; ++glyph) {
        // Offsets must never decrease or pass the end of glyf: subset() copies outlines by these
        // offsets directly, without the checked reads.
        const quint32 begin = font->glyphOffset(glyph);
        const quint32 end = font->glyphOffset(glyph + 1);
        if (begin > end || end > quint32(font->m_tables["glyf"].size()))
            return nullptr;
    }
    font->m_xMin = s16(head, 36);
    font->m_yMin = s16(head, 38);
    font->m_xMax = s16(head, 40);
    font->m_yMax = s16(head, 42);
    font->m_ascent = s16(hhea, 4);
    font->m_descent = s16(hhea, 6);
    // Indexing adds an empty entry when the table is absent, and reads from it give 0. This
    // changes the map, so it has to happen here, before the font is shared between threads.
    const QByteArray& os2 = font->m_tables["OS/2"];
    // The typographic metrics replace the horizontal header's when the font asks for them
    // (USE_TYPO_METRICS), as Qt's font engine takes them, or when the header has none.
    const bool typographic = os2.size() >= 72 && (u16(os2, 62) & 0x80) != 0;
    if (typographic || (font->m_ascent == 0 && font->m_descent == 0 && !os2.isEmpty())) {
        font->m_ascent = s16(os2, 68);
        font->m_descent = s16(os2, 70);
    }
    // The cap height exists only from version 2 of OS/2 on; for older or shorter tables the ascent
    // stands in.
    font->m_capHeight = os2.size() >= 90 && u16(os2, 0) >= 2 ? s16(os2, 88) : font->m_ascent;
    const QByteArray& post = font->m_tables["post"];
    // A signed 16.16 fixed-point number: 0xFFF40000 is -786432, and divided by 65536 that is -12
    // degrees.
    font->m_italicAngle = double(qint32(u32(post, 4))) / 65536.0;
    font->m_underlineThickness = s16(post, 10);
    font->m_fixedPitch = u32(post, 12) != 0;
    const quint32 macStyle = u16(head, 44);
    const quint32 selection = u16(os2, 62);
    font->m_bold = !os2.isEmpty() ? (selection & 0x20) != 0 : (macStyle & 1) != 0;
    font->m_italic = !os2.isEmpty() ? (selection & 0x1) != 0 : (macStyle & 2) != 0;
    font->m_postScriptName = readPostScriptName(font->m_tables["name"]);
    return font;
}

quint32 TrueTypeFont::glyphOffset(int glyph) const
{
    const QByteArray& loca = m_tables.at("loca");
    // The short form stores half the offset, so a stored 100 means byte 200. `glyph` may equal the
    // glyph count, which gives the end of the last outline.
    return m_longOffsets ? u32(loca, 4 * qsizetype(glyph)) : 2 * u16(loca, 2 * qsizetype(glyph));
}

int TrueTypeFont::advance(quint32 glyph) const
{
    if (glyph >= quint32(m_glyphCount))
        return 0;
    // Glyphs past the last full metric share its advance; a fixed-pitch font may store a single
    // metric for all its glyphs.
    const quint32 metric = std::min<quint32>(glyph, quint32(m_metricCount - 1));
    return int(u16(m_tables.at("hmtx"), 4 * qsizetype(metric)));
}

const std::vector<char32_t>& TrueTypeFont::characters() const
{
    std::call_once(m_charactersOnce, [this] {
        // Sized before any early return, so callers can index by any glyph number even if the font
        // has no usable character map.
        m_characters.assign(size_t(m_glyphCount), 0);
        const auto found = m_tables.find("cmap");
        if (found == m_tables.end())
            return;
        const QByteArray& cmap = found->second;
        // The fullest Unicode subtable: format 12 (all planes) before format 4 (the first plane).
        qsizetype format4 = -1;
        qsizetype format12 = -1;
        const quint32 count = u16(cmap, 2);
        for (quint32 record = 0; record < count; ++record) {
            const qsizetype at = 4 + 8 * qsizetype(record);
            const quint32 platform = u16(cmap, at);
            const quint32 encoding = u16(cmap, at + 2);
            const qsizetype offset = u32(cmap, at + 4);
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (!unicode || offset >= cmap.size())
                continue;
            const quint32 format = u16(cmap, offset);
            if (format == 12 && format12 < 0)
                format12 = offset;
            else if (format == 4 && format4 < 0)
                format4 = offset;
        }
        const auto map = [this](char32_t character, quint32 glyph) {
            // 0 marks an unreached glyph in the result, so character 0 cannot be recorded; glyph
            // numbers beyond the font come from the file and are dropped.
            if (glyph == 0 || glyph >= m_characters.size() || character == 0)
                return;
            char32_t& known = m_characters[glyph];
            if (known == 0 || character < known)
                known = character;
        };
        if (format12 >= 0)
            readFormat12(cmap, format12, map);
        else if (format4 >= 0)
            readFormat4(cmap, format4, map);
    });
    return m_characters;
}

QByteArray TrueTypeFont::subset(const std::vector<bool>& used) const
{
    const QByteArray& glyf = m_tables.at("glyf");
    // The glyphs to keep: the used ones, glyph 0 and every component they are built of.
    std::vector<bool> keep(size_t(m_glyphCount), false);
    std::vector<quint32> pending;
    // Queues a glyph only the first time it is met, so components that refer to each other in a
    // circle still let the loop below end.
    const auto mark = [&](quint32 glyph) {
        if (glyph < keep.size() && !keep[glyph]) {
            keep[glyph] = true;
            pending.push_back(glyph);
        }
    };
    mark(0);
    for (size_t glyph = 0; glyph < used.size(); ++glyph) {
        if (used[glyph])
            mark(quint32(glyph));
    }
    while (!pending.empty()) {
        const quint32 glyph = pending.back();
        pending.pop_back();
        const qsizetype begin = glyphOffset(int(glyph));
        const qsizetype end = glyphOffset(int(glyph) + 1);
        // An outline starts with a 10-byte header whose first value is the contour count; only a
        // negative count means a composite.
        if (end - begin < 10 || s16(glyf, begin) >= 0)
            continue;
        // A composite glyph: a list of components, each with flags and a glyph number.
        constexpr quint32 ArgumentsAreWords = 0x1, HasScale = 0x8, MoreComponents = 0x20,
                          HasXYScale = 0x40, HasTwoByTwo = 0x80;
        qsizetype at = begin + 10;
        // Preset so that the loop reads the first component; from then on each component's own
        // flags say whether another follows.
        quint32 flags = MoreComponents;
        while ((flags & MoreComponents) && at + 4 <= end) {
            flags = u16(glyf, at);
            mark(u16(glyf, at + 2));
            // Steps over flags, glyph number and the two arguments, then the optional scale. Flags
            // 0x29 (words, scale, more) advance 4 + 4 + 2 = 10 bytes.
            at += 4 + ((flags & ArgumentsAreWords) ? 4 : 2);
            if (flags & HasScale)
                at += 2;
            else if (flags & HasXYScale)
                at += 4;
            else if (flags & HasTwoByTwo)
                at += 8;
        }
    }

    QByteArray newGlyf;
    QByteArray newLoca;
    newLoca.reserve(4 * (qsizetype(m_glyphCount) + 1));
    for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
        // Written for dropped glyphs too: two equal offsets in a row make a glyph empty while
        // later glyphs keep their numbers.
        put32(newLoca, quint32(newGlyf.size()));
        if (!keep[size_t(glyph)])
            continue;
        const qsizetype begin = glyphOffset(glyph);
        newGlyf.append(glyf.constData() + begin, glyphOffset(glyph + 1) - begin);
        while (newGlyf.size() % 4 != 0)
            newGlyf.append('\0');
    }
    put32(newLoca, quint32(newGlyf.size()));

    Tables tables;
    // These can be copied whole because the glyph count and numbering do not change.
    for (const char* tag : { "head", "hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep" }) {
        const auto found = m_tables.find(tag);
        if (found != m_tables.end())
            tables.emplace(found->first, found->second);
    }
    tables["loca"] = newLoca;
    tables["glyf"] = newGlyf;
    // This is the subset's own copy: QByteArray detaches on the first write, so the font's head
    // table stays untouched.
    QByteArray& head = tables["head"];
    if (head.size() < 54)
        head.resize(54, '\0');
    // Has to precede the checksums below, which count this field as 0.
    set32(head, 8, 0); // the whole-file checksum adjustment, set below
    head[50] = 0;
    head[51] = 1; // long loca offsets

    // The file: offset table, table records in tag order, then the tables, each 4-byte aligned.
    const quint32 count = quint32(tables.size());
    quint32 power = 1, log = 0;
    // Finds the largest power of two not above the table count, for the header's search fields.
    // With 9 tables, power is 8 and log 3, giving 128, 3 and 144 - 128 = 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray file;
    put32(file, 0x00010000);
    put16(file, count);
    put16(file, power * 16);
    put16(file, log);
    put16(file, count * 16 - power * 16);
    quint32 offset = 12 + 16 * count;
    qsizetype headOffset = 0;
    for (const auto& [tag, data] : tables) {
        file.append(tag.leftJustified(4, ' ', true));
        put32(file, checksum(data));
        put32(file, offset);
        put32(file, quint32(data.size()));
        if (tag == "head")
            headOffset = offset;
        // Rounds up to a multiple of 4 (54 becomes 56), matching the padding added below, while
        // the record keeps the unpadded length.
        offset += (quint32(data.size()) + 3) & ~3u;
    }
    // Must run in the same order as the loop above, or the recorded offsets would point at the
    // wrong tables.
    for (const auto& [tag, data] : tables) {
        file.append(data);
        while (file.size() % 4 != 0)
            file.append('\0');
    }
    // The sum is taken while the field still holds 0, so with the adjustment in place the finished
    // file sums to 0xB1B0AFBA, modulo 2^32.
    set32(file, headOffset + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

} // namespace tw
