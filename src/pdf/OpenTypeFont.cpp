/*
 * Turns the raw tables of a TrueType or CFF font into metrics, a glyph-to-character map and
 * smaller font files holding the outlines a caller marks as used. Tables taken from a QRawFont or
 * passed in directly go through one validation, which returns null for a font it cannot read; the
 * later methods index the tables on the strength of it. For CFF outlines it also records where the
 * pieces of the table lie, and subsetting rebuilds the table from those positions. A subset keeps
 * the glyph numbers, leaving an empty outline for each dropped glyph. The character map is built
 * on first request.
 */
#include "pdf/OpenTypeFont.h"

#include "platform/SfntFile.h"

#include <QRawFont>

#include <algorithm>
#include <array>

namespace tw {

namespace {

// Big-endian reads that treat anything past the end as 0: the tables come from font files we
// do not control, so no read may leave its table.
quint32 u16(const QByteArray& data, qsizetype at)
{
    // Both bytes must be there: at position 9 of a 10-byte table 11 > 10, so the result is 0 and
    // not half a value.
    if (at < 0 || at + 2 > data.size())
        return 0;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData()) + at;
    return quint32(bytes[0]) << 8 | bytes[1];
}

// Narrowing to 16 bits brings out the sign: 0xFF38 is read as 65336 and becomes -200.
qint32 s16(const QByteArray& data, qsizetype at)
{
    return qint16(quint16(u16(data, at)));
}

// Made of two separate reads, so a value cut off after its first half keeps that half; callers
// that must notice a cut compare positions with the size themselves.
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

// Overwrites four bytes in place and, unlike the readers, checks no bounds: `data` must already
// reach at + 4. Both subset methods test or grow `head` for this.
void set32(QByteArray& data, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char(value >> (24 - 8 * i) & 0xFF);
}

// The PostScript name (name 6): Windows Unicode records first, then Macintosh Roman ones.
QString readPostScriptName(const QByteArray& name)
{
    // Records of 12 bytes follow a 6-byte header. An empty table reads as a count of 0 and gives
    // an empty name.
    const quint32 count = u16(name, 2);
    const quint32 storage = u16(name, 4);
    QString mac;
    for (quint32 record = 0; record < count; ++record) {
        const qsizetype at = 6 + 12 * qsizetype(record);
        const quint32 platform = u16(name, at);
        const quint32 nameID = u16(name, at + 6);
        const quint32 length = u16(name, at + 8);
        const qsizetype offset = qsizetype(storage) + u16(name, at + 10);
        // A string that would run over the end of the table is passed over whole, not shortened.
        if (nameID != 6 || offset + length > name.size())
            continue;
        // These platforms store UTF-16, and the first such record ends the search. A Macintosh
        // name is only remembered, because a Unicode one may still follow.
        if (platform == 3 || platform == 0) {
            QString text;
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
    // The header stores twice the segment count. Four parallel arrays follow, with two padding
    // bytes after the first: for 3 segments and `at` 0 they start at 14, 22, 28 and 34.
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
        // 0xFFFF is left out because the closing segment of the format covers it without naming a
        // real character.
        for (quint32 character = start; character <= end && character < 0xFFFF; ++character) {
            quint32 glyph;
            if (rangeOffset == 0) {
                // The sum wraps at 16 bits, which is how a delta lowers a number: character 0x41
                // with delta 0xFFE4 gives glyph 0x25.
                glyph = (character + delta) & 0xFFFF;
            } else {
                // A range offset counts from its own place in the array, so that place is the base
                // of the address. A 0 found there means the missing glyph and must not get the
                // delta.
                const qsizetype address
                    = rangeOffsets + 2 * segment + rangeOffset + 2 * qsizetype(character - start);
                glyph = u16(cmap, address);
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xFFFF;
            }
            map(char32_t(character), glyph);
        }
    }
}

// Calls `map(character, glyph)` for the entries of a format 12 subtable at `at`. Glyphs rise along
// with the characters of a group: 0x41 to 0x43 starting at glyph 5 give 5, 6 and 7.
template <typename Map> void readFormat12(const QByteArray& cmap, qsizetype at, Map&& map)
{
    const quint32 groups = u32(cmap, at + 12);
    for (quint32 group = 0; group < groups; ++group) {
        const qsizetype entry = at + 16 + 12 * qsizetype(group);
        // The group count comes from the font and can be far too large; stopping at the first
        // entry that does not fit bounds the loop by the table's size.
        if (entry + 12 > cmap.size())
            return;
        const quint32 start = u32(cmap, entry);
        // The clamp to the last Unicode character also lets the inner loop end: with an end of
        // 0xFFFFFFFF its counter would wrap and never pass it.
        const quint32 end = std::min<quint32>(u32(cmap, entry + 4), 0x10FFFF);
        const quint32 glyph = u32(cmap, entry + 8);
        for (quint32 character = start; character <= end; ++character)
            map(char32_t(character), glyph + (character - start));
    }
}

// --- CFF -------------------------------------------------------------------------------------

// An INDEX of a CFF table: `count` items, item i at [offsets[i], offsets[i + 1]).
struct CFFIndex {
    // Positions from the start of the table, one more than there are items and never decreasing,
    // so an item's size is the difference of two neighbours. An empty INDEX has one position and
    // counts 0.
    std::vector<qsizetype> offsets;
    // The first byte after the INDEX, which is how readCFF finds the structure that follows.
    qsizetype end = 0;
    qsizetype count() const { return qsizetype(offsets.size()) - 1; }
};

// Returns nothing when the header or an item leaves the table or an offset goes backwards, so
// callers can slice by the result without checks of their own.
std::optional<CFFIndex> readIndex(const QByteArray& cff, qsizetype at)
{
    CFFIndex index;
    const quint32 count = u16(cff, at);
    if (at < 0 || at + 2 > cff.size())
        return std::nullopt;
    // An empty INDEX is its two count bytes alone, with no offset size and no offsets.
    if (count == 0) {
        index.offsets = { at + 2 };
        index.end = at + 2;
        return index;
    }
    const int offsetSize = at + 3 <= cff.size() ? uchar(cff.at(at + 2)) : 0;
    if (offsetSize < 1 || offsetSize > 4)
        return std::nullopt;
    const qsizetype offsets = at + 3;
    // Stored offsets start at 1, so the base lies one byte before the data. With `at` 100, 2 items
    // and one-byte offsets, the offsets fill 103 to 105, the data begins at 106 and the base is
    // 105.
    const qsizetype data = offsets + qsizetype(count + 1) * offsetSize - 1;
    // The base is also the last byte of the offset array, so this one test covers the unchecked
    // reads in the loop below.
    if (data >= cff.size())
        return std::nullopt;
    index.offsets.reserve(count + 1);
    for (quint32 item = 0; item <= count; ++item) {
        quint32 offset = 0;
        for (int byte = 0; byte < offsetSize; ++byte)
            offset = offset << 8 | uchar(cff.at(offsets + qsizetype(item) * offsetSize + byte));
        const qsizetype position = data + offset;
        if (position > cff.size() || (!index.offsets.empty() && position < index.offsets.back()))
            return std::nullopt;
        index.offsets.push_back(position);
    }
    index.end = index.offsets.back();
    return index;
}

// One operator of a DICT with its integer operands (reals count as 0) and where it lies.
struct DictEntry {
    int op = 0; // 0..21, or 1200 + the second byte of an escaped operator
    std::vector<qint64> operands;
    // Where the first operand starts, not the operator, so that copying [begin, end) carries the
    // entire entry; subsetCFF relies on it.
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Operands gather in `entry` until an operator closes it. Returns nothing for an unknown byte or a
// value that runs past `end`; the range itself must lie inside `data`.
std::optional<std::vector<DictEntry>> readDict(const QByteArray& data, qsizetype begin, qsizetype end)
{
    std::vector<DictEntry> entries;
    DictEntry entry;
    entry.begin = begin;
    qsizetype at = begin;
    while (at < end) {
        const int b0 = uchar(data.at(at));
        if (b0 <= 21) {
            entry.op = b0;
            ++at;
            if (b0 == 12) {
                if (at >= end)
                    return std::nullopt;
                entry.op = 1200 + uchar(data.at(at++));
            }
            entry.end = at;
            entries.push_back(std::move(entry));
            entry = DictEntry();
            entry.begin = at;
        } else if (b0 >= 32 && b0 <= 246) {
            // One byte holds -107 to 107: 32 is -107, 139 is 0 and 246 is 107.
            entry.operands.push_back(b0 - 139);
            at += 1;
        } else if (b0 >= 247 && b0 <= 254) {
            if (at + 2 > end)
                return std::nullopt;
            const int b1 = uchar(data.at(at + 1));
            // Two bytes go on where one byte stops: 247 0 is 108, 250 255 is 1131, 251 0 is -108
            // and 254 255 is -1131.
            entry.operands.push_back(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
            at += 2;
        } else if (b0 == 28) {
            // This step and the five-byte one below may carry `at` past `end`; the test after the
            // loop then rejects the DICT.
            entry.operands.push_back(s16(data, at + 1));
            at += 3;
        } else if (b0 == 29) {
            entry.operands.push_back(qint32(u32(data, at + 1)));
            at += 5;
        } else if (b0 == 30) {
            ++at;
            while (at < end) {
                // Only the length of a real number matters here. Its digits are half bytes closed
                // by 0xF in either half, and the 0 pushed afterwards keeps the operand count
                // right.
                const int nibbles = uchar(data.at(at++));
                if ((nibbles & 0xF) == 0xF || (nibbles >> 4) == 0xF)
                    break;
            }
            entry.operands.push_back(0);
        } else {
            return std::nullopt;
        }
    }
    if (at > end)
        return std::nullopt;
    return entries;
}

// The first entry with this operator, or null. The pointer leads into `entries` and is good only
// as long as that vector is unchanged.
const DictEntry* findEntry(const std::vector<DictEntry>& entries, int op)
{
    const auto found = std::find_if(
        entries.begin(), entries.end(), [op](const DictEntry& entry) { return entry.op == op; });
    return found == entries.end() ? nullptr : &*found;
}

// Takes five bytes even for a small number: 5 becomes 29 0 0 0 5. The entry sizes added up in
// subsetCFF count on this.
void putDictInteger(QByteArray& data, qint64 value)
{
    data.append(char(29));
    put32(data, quint32(qint32(value)));
}

// Writes an INDEX in the form readIndex takes. The items are views, so the bytes behind them must
// live until the call returns.
QByteArray indexBytes(const std::vector<QByteArrayView>& items)
{
    QByteArray data;
    put16(data, quint32(items.size()));
    if (items.empty())
        return data;
    // Begins at 1 like the stored offsets, so the total equals the last offset and decides the
    // width of all of them: 254 bytes of items need one byte per offset, 255 bytes make 256 and
    // need two.
    qsizetype total = 1;
    for (const QByteArrayView item : items)
        total += item.size();
    const int offsetSize = total <= 0xFF ? 1 : total <= 0xFFFF ? 2 : total <= 0xFFFFFF ? 3 : 4;
    data.append(char(offsetSize));
    qsizetype offset = 1;
    const auto putOffset = [&](qsizetype value) {
        for (int byte = offsetSize - 1; byte >= 0; --byte)
            data.append(char(value >> (8 * byte) & 0xFF));
    };
    putOffset(offset);
    for (const QByteArrayView item : items) {
        offset += item.size();
        putOffset(offset);
    }
    for (const QByteArrayView item : items)
        data.append(item);
    return data;
}

// Walks a Type 2 charstring far enough to learn whether it borrows other glyphs: an endchar with
// accent arguments. Anything it cannot follow counts as borrowing, so that nothing is dropped.
class CharstringScan {
public:
    // Keeps references to the table and its indexes, which must outlive the scan. `locals` is null
    // for a font without local subroutines; a glyph that calls one then fails.
    CharstringScan(const QByteArray& cff, const CFFIndex& globals, const CFFIndex* locals)
        : m_cff(cff)
        , m_globals(globals)
        , m_locals(locals)
    {
    }

    // True when the glyph at [begin, end) is drawn from its own outline alone.
    bool isSelfContained(qsizetype begin, qsizetype end)
    {
        // One scan serves many glyphs, and stems or operands left from the one before would
        // falsify mask lengths and argument counts.
        m_stems = 0;
        m_stack.clear();
        return run(begin, end, 0) != Result::Failed;
    }

private:
    // Continue lets the caller of a subroutine go on after it. Ended and Failed pass up through
    // every level, since an endchar inside a subroutine ends the whole glyph.
    enum class Result { Continue, Ended, Failed };

    // Subroutine numbers are stored less this bias, which depends on how many there are: among 200
    // subroutines the operand -107 calls number 0.
    static qint64 bias(qsizetype count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

    Result run(qsizetype at, qsizetype end, int depth)
    {
        // Ten nested calls are followed; a subroutine that calls itself therefore ends as Failed
        // instead of recursing without limit.
        if (depth > 10)
            return Result::Failed;
        while (at < end) {
            const int b0 = uchar(m_cff.at(at));
            if (b0 >= 32 || b0 == 28) {
                if (b0 <= 246) {
                    m_stack.push_back(b0 - 139);
                    at += 1;
                } else if (b0 <= 254) {
                    if (at + 1 >= end)
                        return Result::Failed;
                    const int b1 = uchar(m_cff.at(at + 1));
                    m_stack.push_back(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
                    at += 2;
                } else if (b0 == 255) {
                    // A 16.16 fixed-point number, of which the whole part is kept: 00 01 80 00
                    // counts as 1.
                    m_stack.push_back(qint32(u32(m_cff, at + 1)) >> 16);
                    at += 5;
                } else {
                    m_stack.push_back(s16(m_cff, at + 1));
                    at += 3;
                }
                // A Type 2 charstring may hold at most 48 arguments on its stack.
                if (m_stack.size() > 48)
                    return Result::Failed;
                continue;
            }
            ++at;
            switch (b0) {
            case 1: // hstem
            case 3: // vstem
            case 18: // hstemhm
            case 23: // vstemhm
                // A stem takes two arguments. An odd one is the glyph's width, which the division
                // drops: 5 values make 2 stems.
                m_stems += int(m_stack.size() / 2);
                m_stack.clear();
                break;
            case 19: // hintmask
            case 20: // cntrmask
                // Values waiting before a mask are stems whose operator was left out, so they are
                // counted first. The mask has one bit per stem, 2 bytes for 10 stems, and must be
                // skipped or its bytes would be read as operators.
                m_stems += int(m_stack.size() / 2);
                m_stack.clear();
                at += (m_stems + 7) / 8;
                break;
            case 10: // callsubr
            case 29: { // callgsubr
                const CFFIndex* subrs = b0 == 10 ? m_locals : &m_globals;
                if (!subrs || m_stack.empty())
                    return Result::Failed;
                // Only the subroutine's number is popped; the operands below it stay for the
                // subroutine, which shares the stack and the stem count.
                const qint64 number = m_stack.back() + bias(subrs->count());
                m_stack.pop_back();
                if (number < 0 || number >= subrs->count())
                    return Result::Failed;
                const Result result
                    = run(subrs->offsets[size_t(number)], subrs->offsets[size_t(number) + 1], depth + 1);
                if (result != Result::Continue)
                    return result;
                break;
            }
            case 11: // return
                return Result::Continue;
            case 14: // endchar; four arguments (after an optional width) name an accented glyph
                return m_stack.size() >= 4 ? Result::Failed : Result::Ended;
            case 12: {
                if (at >= end)
                    return Result::Failed;
                const int b1 = uchar(m_cff.at(at++));
                if (b1 < 34 || b1 > 37) // only the flex operators; arithmetic is not followed
                    return Result::Failed;
                m_stack.clear();
                break;
            }
            // Moves, lines and curves use up the stack. Their coordinates do not matter to the
            // question asked here.
            case 4:
            case 5:
            case 6:
            case 7:
            case 8:
            case 21:
            case 22:
            case 24:
            case 25:
            case 26:
            case 27:
            case 30:
            case 31:
                m_stack.clear();
                break;
            default:
                return Result::Failed;
            }
        }
        return Result::Continue;
    }

    const QByteArray& m_cff;
    const CFFIndex& m_globals;
    const CFFIndex* m_locals;
    // Stems declared so far in the glyph, those in its subroutines included; sets the length of
    // each mask.
    int m_stems = 0;
    std::vector<qint64> m_stack;
};

} // namespace

// Gathers the tables the readers and the subsets use and leaves out those the font lacks;
// fromTables decides whether the rest is enough.
std::shared_ptr<const OpenTypeFont> OpenTypeFont::fromRawFont(const QRawFont& font)
{
    if (!font.isValid())
        return nullptr;
    Tables tables;
    // Tags have four characters, so the shorter names end in a space.
    for (const char* tag : { "head", "hhea", "hmtx", "maxp", "loca", "glyf", "cvt ", "fpgm", "prep", "cmap",
             "OS/2", "post", "name", "CFF " }) {
        QByteArray table = font.fontTable(tag);
        if (!table.isEmpty())
            tables.emplace(QByteArray(tag), std::move(table));
    }
    return fromTables(std::move(tables));
}

// Returns null when a required table is missing, when there are neither TrueType nor readable CFF
// outlines, or when sizes disagree. The other methods depend on what is established here: at least
// one glyph and one metric, and outline ranges inside their table.
std::shared_ptr<const OpenTypeFont> OpenTypeFont::fromTables(Tables tables)
{
    for (const char* tag : { "head", "hhea", "hmtx", "maxp" }) {
        // Looking a tag up this way leaves an empty entry for a missing table, so emptiness, not
        // presence, tells whether the font has it.
        if (tables[tag].isEmpty())
            return nullptr;
    }
    const bool trueType = !tables["glyf"].isEmpty() && !tables["loca"].isEmpty();
    std::optional<CFF> cff;
    if (!trueType) {
        cff = readCFF(tables["CFF "], int(u16(tables["maxp"], 4)));
        if (!cff)
            return nullptr;
    }
    std::shared_ptr<OpenTypeFont> font(new OpenTypeFont);
    font->m_cff = std::move(cff);
    const QByteArray& head = tables["head"];
    const QByteArray& hhea = tables["hhea"];
    font->m_glyphCount = int(u16(tables["maxp"], 4));
    font->m_unitsPerEm = int(u16(head, 18));
    font->m_longOffsets = s16(head, 50) == 1;
    font->m_metricCount = int(u16(hhea, 34));
    // Fields past the end of a short table read as 0, so the zero tests also turn away cut-off
    // headers. `loca` holds one entry more than there are glyphs, as each glyph ends where the
    // next begins: 100 glyphs with short offsets need 202 bytes.
    if (font->m_glyphCount == 0 || font->m_unitsPerEm == 0 || font->m_metricCount == 0
        || tables["hmtx"].size() < 4 * qsizetype(font->m_metricCount)
        || (trueType
            && tables["loca"].size() < (font->m_longOffsets ? 4 : 2) * qsizetype(font->m_glyphCount + 1)))
        return nullptr;
    font->m_tables = std::move(tables);
    const QByteArray& hmtx = font->m_tables["hmtx"];
    font->m_advances.reserve(std::size_t(font->m_metricCount));
    for (int metric = 0; metric < font->m_metricCount; ++metric)
        font->m_advances.push_back(quint16(u16(hmtx, 4 * qsizetype(metric))));
    for (int glyph = 0; trueType && glyph < font->m_glyphCount; ++glyph) {
        const quint32 begin = font->glyphOffset(glyph);
        const quint32 end = font->glyphOffset(glyph + 1);
        // Tested here for each glyph so that subset can copy any outline straight out of `glyf`.
        if (begin > end || end > quint32(font->m_tables["glyf"].size()))
            return nullptr;
    }
    font->m_xMin = s16(head, 36);
    font->m_yMin = s16(head, 38);
    font->m_xMax = s16(head, 40);
    font->m_yMax = s16(head, 42);
    font->m_ascent = s16(hhea, 4);
    font->m_descent = s16(hhea, 6);
    const QByteArray& os2 = font->m_tables["OS/2"];
    // The typographic metrics replace the horizontal header's when the font asks for them
    // (USE_TYPO_METRICS), as Qt's font engine takes them, or when the header has none.
    const bool typographic = os2.size() >= 72 && (u16(os2, 62) & 0x80) != 0;
    if (typographic || (font->m_ascent == 0 && font->m_descent == 0 && !os2.isEmpty())) {
        font->m_ascent = s16(os2, 68);
        font->m_descent = s16(os2, 70);
    }
    // The capital height exists from version 2 of the table on and ends at byte 90; the ascent
    // stands in for it otherwise.
    font->m_capHeight = os2.size() >= 90 && u16(os2, 0) >= 2 ? s16(os2, 88) : font->m_ascent;
    const QByteArray& post = font->m_tables["post"];
    // A signed 16.16 number of degrees: 0xFFF40000 is -12. Without a `post` table this and the
    // underline thickness are 0.
    font->m_italicAngle = double(qint32(u32(post, 4))) / 65536.0;
    font->m_underlineThickness = s16(post, 10);
    font->m_postScriptName = readPostScriptName(font->m_tables["name"]);
    return font;
}

// Short offsets are stored halved, so a stored 150 means byte 300. `glyph` may equal the glyph
// count, which gives the end of the last outline.
quint32 OpenTypeFont::glyphOffset(int glyph) const
{
    const QByteArray& loca = m_tables.at("loca");
    return m_longOffsets ? u32(loca, 4 * qsizetype(glyph)) : 2 * u16(loca, 2 * qsizetype(glyph));
}

// Glyphs beyond the last metric share its advance: with 3 metrics, glyph 10 takes entry 2. A
// number outside the font gives 0.
int OpenTypeFont::advance(quint32 glyph) const
{
    if (glyph >= quint32(m_glyphCount))
        return 0;
    return int(m_advances[std::min<std::size_t>(glyph, m_advances.size() - 1)]);
}

bool OpenTypeFont::isMonospaced() const
{
    // Monospaced faces keep a few glyphs of other widths (a double-width dash, the missing
    // glyph), so one advance shared by nearly all of them is enough.
    const QByteArray& hmtx = m_tables.at("hmtx");
    // Counts the metrics per advance. Those of width 0 are left out, as glyphs that take no room
    // say nothing about the pitch.
    std::map<quint32, int> advances;
    int advancing = 0;
    for (int metric = 0; metric < m_metricCount; ++metric) {
        const quint32 advance = u16(hmtx, 4 * qsizetype(metric));
        if (advance == 0)
            continue;
        ++advances[advance];
        ++advancing;
    }
    int common = 0;
    for (const auto& [advance, count] : advances)
        common = std::max(common, count);
    // Compares in whole numbers whether at least 95% agree: 19 of 20 pass with 1900 against 1900,
    // 18 of 20 fail with 1800.
    return common * 100 >= advancing * 95;
}

// One character per glyph number, 0 for a glyph no character maps to. Threads that ask at the same
// time wait for the one building the list.
const std::vector<char32_t>& OpenTypeFont::characters() const
{
    std::call_once(m_charactersOnce, [this] {
        // Sized before the early return, so that a font without a `cmap` still has an entry for
        // each glyph.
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
            // For platform 3, encoding 1 covers the first plane and 10 all of Unicode; its other
            // encodings do not number characters by Unicode.
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (!unicode || offset >= cmap.size())
                continue;
            const quint32 format = u16(cmap, offset);
            if (format == 12 && format12 < 0)
                format12 = offset;
            else if (format == 4 && format4 < 0)
                format4 = offset;
        }
        // When several characters share a glyph the lowest wins, whatever the order of the
        // entries: 0x20 and 0xA0 on one glyph give 0x20. Glyph 0 is the missing glyph and stands
        // for no character.
        const auto map = [this](char32_t character, quint32 glyph) {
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

// Since glyph numbers do not change, `hmtx` and `maxp` can be copied as they are. `used` is
// indexed by glyph number; it may be shorter than the font, and entries beyond the font are
// ignored.
QByteArray OpenTypeFont::subset(const std::vector<bool>& used) const
{
    if (m_cff)
        return subsetCFF(used);
    const QByteArray& glyf = m_tables.at("glyf");
    // The glyphs to keep: the used ones, glyph 0 and every component they are built of.
    std::vector<bool> keep(size_t(m_glyphCount), false);
    // Marked glyphs whose components are still to be looked at. A glyph is pushed only when first
    // marked, so components that refer to each other in a circle cannot loop forever.
    std::vector<quint32> pending;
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
        // An outline starts with a 10-byte header whose first field is negative for a composite
        // glyph; simple and empty glyphs need no others.
        if (end - begin < 10 || s16(glyf, begin) >= 0)
            continue;
        // A composite glyph: a list of components, each with flags and a glyph number.
        constexpr quint32 ArgumentsAreWords = 0x1, HasScale = 0x8, MoreComponents = 0x20, HasXYScale = 0x40,
                          HasTwoByTwo = 0x80;
        qsizetype at = begin + 10;
        quint32 flags = MoreComponents;
        while ((flags & MoreComponents) && at + 4 <= end) {
            flags = u16(glyf, at);
            mark(u16(glyf, at + 2));
            // The step must match the component's exact size or the next flags are read from the
            // wrong place. Flags 0x29 mean word arguments, a scale and more to come: 4 + 4 + 2 =
            // 10 bytes.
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
        // Written before the outline is appended, and for dropped glyphs too: such a glyph starts
        // where the next one does, and a length of 0 means an empty glyph.
        put32(newLoca, quint32(newGlyf.size()));
        if (!keep[size_t(glyph)])
            continue;
        const qsizetype begin = glyphOffset(glyph);
        newGlyf.append(glyf.constData() + begin, glyphOffset(glyph + 1) - begin);
        // Keeps each outline on a four-byte boundary: one of 37 bytes takes 40.
        while (newGlyf.size() % 4 != 0)
            newGlyf.append('\0');
    }
    put32(newLoca, quint32(newGlyf.size()));

    Tables tables;
    // The last three serve the hinting instructions, which are copied along inside the outlines.
    for (const char* tag : { "head", "hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep" }) {
        const auto found = m_tables.find(tag);
        if (found != m_tables.end())
            tables.emplace(found->first, found->second);
    }
    tables["loca"] = newLoca;
    tables["glyf"] = newGlyf;
    QByteArray& head = tables["head"];
    if (head.size() < 54)
        head.resize(54, '\0');
    set32(head, 8, 0); // the whole-file checksum adjustment, set below
    // The new `loca` has four-byte entries whatever the source font used, so this field has to say
    // so or every offset would be misread.
    head[50] = 0;
    head[51] = 1; // long loca offsets
    return sfnt(tables);
}

QByteArray OpenTypeFont::sfnt(const Tables& tables)
{
    std::vector<SfntFile::Table> records;
    records.reserve(tables.size());
    for (const auto& [tag, data] : tables) {
        // Pads or cuts the tag to four characters, so that u32 finds all its bytes and they make
        // the table's number.
        const QByteArray name = tag.leftJustified(4, ' ', true);
        records.push_back({ u32(name, 0), data });
    }
    // 'OTTO' for CFF outlines.
    return SfntFile::write(tables.count("CFF ") ? SfntFile::tagOf("OTTO") : 0x00010000, std::move(records));
}

// Follows the header, names, Top DICT, strings and global subroutines, each starting where the one
// before ends, and notes the positions subsetCFF needs. Returns nothing for a table it cannot take
// apart, CID-keyed fonts included.
std::optional<OpenTypeFont::CFF> OpenTypeFont::readCFF(const QByteArray& data, int glyphCount)
{
    if (data.size() < 4 || uchar(data.at(0)) != 1)
        return std::nullopt;
    const std::optional<CFFIndex> names = readIndex(data, uchar(data.at(2)));
    if (!names || names->count() != 1)
        return std::nullopt;
    const std::optional<CFFIndex> topDicts = readIndex(data, names->end);
    if (!topDicts || topDicts->count() != 1)
        return std::nullopt;
    const std::optional<CFFIndex> strings = readIndex(data, topDicts->end);
    const std::optional<CFFIndex> globals = strings ? readIndex(data, strings->end) : std::nullopt;
    if (!globals)
        return std::nullopt;
    const std::optional<std::vector<DictEntry>> top
        = readDict(data, topDicts->offsets[0], topDicts->offsets[1]);
    if (!top || findEntry(*top, 1230) /* ROS: CID-keyed */)
        return std::nullopt;
    // Without this entry the charstrings are Type 2, the one kind CharstringScan can follow; any
    // other value is refused.
    if (const DictEntry* type = findEntry(*top, 1206);
        type && (type->operands.size() != 1 || type->operands[0] != 2))
        return std::nullopt;
    const DictEntry* charStrings = findEntry(*top, 17);
    const DictEntry* privateDict = findEntry(*top, 18);
    if (!charStrings || charStrings->operands.size() != 1 || !privateDict
        || privateDict->operands.size() != 2)
        return std::nullopt;

    CFF cff;
    cff.topDictIndex = names->end;
    cff.afterTopDict = topDicts->end;
    cff.afterGlobalSubrs = globals->end;
    cff.topDict = data.mid(topDicts->offsets[0], topDicts->offsets[1] - topDicts->offsets[0]);
    const std::optional<CFFIndex> glyphs = readIndex(data, charStrings->operands[0]);
    // The count has to agree with `maxp`, because the same glyph numbers index both.
    if (!glyphs || glyphs->count() != glyphCount)
        return std::nullopt;
    cff.charStrings = charStrings->operands[0];
    cff.glyphs = glyphs->offsets;

    cff.privateSize = privateDict->operands[0];
    cff.privateOffset = privateDict->operands[1];
    cff.privateEnd = cff.privateOffset + cff.privateSize;
    if (cff.privateSize < 0 || cff.privateOffset < 0 || cff.privateEnd > data.size())
        return std::nullopt;
    const std::optional<std::vector<DictEntry>> privateEntries
        = readDict(data, cff.privateOffset, cff.privateEnd);
    if (!privateEntries)
        return std::nullopt;
    // The offset counts from the start of the Private DICT: 40 in a DICT at 500 means 540. As the
    // subroutines must lie behind the DICT, moving `privateEnd` to their end lets both be copied
    // as one block, in which the relative offset stays right.
    if (const DictEntry* subrs = findEntry(*privateEntries, 19); subrs && subrs->operands.size() == 1) {
        cff.localSubrs = cff.privateOffset + subrs->operands[0];
        const std::optional<CFFIndex> locals = readIndex(data, cff.localSubrs);
        if (!locals || cff.localSubrs < cff.privateEnd)
            return std::nullopt;
        cff.privateEnd = locals->end;
    }

    // 0, 1 and 2 name predefined charsets; a larger value is the position of the font's own.
    cff.charset = 0;
    if (const DictEntry* charset = findEntry(*top, 15); charset && charset->operands.size() == 1)
        cff.charset = charset->operands[0];
    if (cff.charset > 2) {
        const int format = cff.charset < data.size() ? uchar(data.at(cff.charset)) : -1;
        qsizetype at = cff.charset + 1;
        if (format == 0) {
            // Two bytes for each glyph but glyph 0, which a charset does not list.
            at += 2 * qsizetype(glyphCount - 1);
        } else if (format == 1 || format == 2) {
            for (qint64 covered = 0; covered < glyphCount - 1 && at < data.size();) {
                covered += 1 + (format == 1 ? uchar(data.at(at + 2)) : u16(data, at + 2));
                at += format == 1 ? 3 : 4;
            }
        } else {
            return std::nullopt;
        }
        if (at > data.size())
            return std::nullopt;
        cff.charsetEnd = at;
    }
    return cff;
}

// Writes the table in the order header and names, Top DICT, strings and global subroutines,
// charset, charstrings, Private DICT with its local subroutines. The Top DICT holds offsets to
// what comes after it, so all sizes are worked out before it is written.
QByteArray OpenTypeFont::subsetCFF(const std::vector<bool>& used) const
{
    const CFF& cff = *m_cff;
    const QByteArray& data = m_tables.at("CFF ");
    std::vector<bool> keep(size_t(m_glyphCount), false);
    keep[0] = true;
    for (size_t glyph = 0; glyph < used.size() && glyph < keep.size(); ++glyph)
        keep[glyph] = keep[glyph] || used[glyph];

    // A glyph made of others keeps the whole font: which glyphs it names depends on the
    // charset, and fonts that do this are rare.
    const std::optional<CFFIndex> strings = readIndex(data, cff.afterTopDict);
    const std::optional<CFFIndex> globals = strings ? readIndex(data, strings->end) : std::nullopt;
    const std::optional<CFFIndex> locals
        = cff.localSubrs > 0 ? readIndex(data, cff.localSubrs) : std::optional<CFFIndex>();
    bool selfContained = globals.has_value();
    if (selfContained) {
        CharstringScan scan(data, *globals, locals ? &*locals : nullptr);
        for (size_t glyph = 0; glyph < keep.size() && selfContained; ++glyph) {
            if (keep[glyph])
                selfContained = scan.isSelfContained(cff.glyphs[glyph], cff.glyphs[glyph + 1]);
        }
    }
    if (!selfContained)
        keep.assign(keep.size(), true);

    // A dropped glyph becomes a lone endchar, which draws nothing but keeps the count and the
    // numbering in step with the charset and `hmtx`.
    static const char EndChar = 14;
    std::vector<QByteArrayView> charStrings;
    charStrings.reserve(keep.size());
    for (size_t glyph = 0; glyph < keep.size(); ++glyph) {
        if (keep[glyph])
            charStrings.emplace_back(
                data.constData() + cff.glyphs[glyph], cff.glyphs[glyph + 1] - cff.glyphs[glyph]);
        else
            charStrings.emplace_back(&EndChar, 1);
    }
    const QByteArray charStringIndex = indexBytes(charStrings);

    // The Top DICT without the entries that point into the table, which follow with offsets
    // written in five bytes each, so that its size is known before the offsets are.
    const std::optional<std::vector<DictEntry>> top = readDict(cff.topDict, 0, cff.topDict.size());
    QByteArray topDict;
    // The result can be used untested: readCFF has already decoded these same bytes.
    for (const DictEntry& entry : *top) {
        // Charset (15), CharStrings (17) and Private (18) are added again below. Encoding (16) is
        // not, so no old offset stays behind.
        if (entry.op != 15 && entry.op != 16 && entry.op != 17 && entry.op != 18)
            topDict.append(cff.topDict.mid(entry.begin, entry.end - entry.begin));
    }
    const bool customCharset = cff.charset > 2;
    const qsizetype charsetSize = customCharset ? cff.charsetEnd - cff.charset : 0;
    // Five bytes per number and one per operator: 6 for a charset of the font's own, 6 for the
    // charstrings, 11 for the size and offset of the Private DICT. A predefined charset takes 2.
    const qsizetype fixedEntries = (customCharset ? 6 : cff.charset > 0 ? 2 : 0) + 6 + 11;
    // The zeros only stand in for the finished DICT to measure its INDEX: 40 kept bytes and 23
    // added ones make 63, and 68 with the count, offset size and two offsets.
    const qsizetype topIndexSize
        = indexBytes({ QByteArrayView(QByteArray(topDict.size() + fixedEntries, '\0')) }).size();
    const qsizetype charsetOffset
        = cff.topDictIndex + topIndexSize + (cff.afterGlobalSubrs - cff.afterTopDict);
    const qsizetype charStringsOffset = charsetOffset + charsetSize;
    const qsizetype privateOffset = charStringsOffset + charStringIndex.size();
    if (customCharset) {
        putDictInteger(topDict, charsetOffset);
        topDict.append(char(15));
    } else if (cff.charset > 0) {
        // A one-byte number, as the size above assumes: charset 1 is written as 140.
        topDict.append(char(139 + cff.charset)).append(char(15));
    }
    putDictInteger(topDict, charStringsOffset);
    topDict.append(char(17));
    // The size comes before the offset, and it is that of the DICT alone although its local
    // subroutines are copied with it.
    putDictInteger(topDict, cff.privateSize);
    putDictInteger(topDict, privateOffset);
    topDict.append(char(18));

    QByteArray table = data.left(cff.topDictIndex);
    table.append(indexBytes({ QByteArrayView(topDict) }));
    table.append(data.mid(cff.afterTopDict, cff.afterGlobalSubrs - cff.afterTopDict));
    // The offsets already in the Top DICT assume this position. If it differs they would all point
    // wrong, so the result is empty.
    if (table.size() != charsetOffset)
        return QByteArray();
    if (customCharset)
        table.append(data.mid(cff.charset, charsetSize));
    // From here the order has to follow the sums above: charstrings right after the charset, the
    // Private DICT right after them.
    table.append(charStringIndex);
    table.append(data.mid(cff.privateOffset, cff.privateEnd - cff.privateOffset));

    Tables tables;
    for (const char* tag : { "head", "hhea", "hmtx", "maxp", "OS/2", "post", "cmap", "name" }) {
        const auto found = m_tables.find(tag);
        // The emptiness test leaves out the blank entries that fromTables creates when it looks up
        // optional tables.
        if (found != m_tables.end() && !found->second.isEmpty())
            tables.emplace(found->first, found->second);
    }
    tables["CFF "] = table;
    QByteArray& head = tables["head"];
    if (head.size() >= 12)
        set32(head, 8, 0);
    return sfnt(tables);
}

} // namespace tw
