/*
 * Writes and reads a property list holding one dictionary of strings to byte arrays. Encoding
 * appends the header, the objects, the offset table and the trailer in one go, noting where each
 * object starts. Decoding runs the other way: Reader::read takes the sizes and counts from the
 * trailer, then finds the top dictionary through the offset table and follows its references to
 * keys and values. The Reader's helpers depend on members that read() sets, so they can run only
 * after the trailer has passed its checks.
 */
#include "documents/BinaryPropertyList.h"

#include <QList>

#include <limits>

namespace tw {

namespace {

const QByteArray Magic = QByteArrayLiteral("bplist00");
// Six padding bytes, two one-byte sizes and three eight-byte integers: 6 + 2 + 24 = 32.
constexpr int TrailerSize = 32;

void appendBigEndian(QByteArray& out, quint64 value, int size)
{
    // The most significant byte goes first: 0x1234 with size 2 appends 0x12, then 0x34.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xff));
}

// Only widths that are powers of two are returned, because an integer object's marker stores its
// width as an exponent. 70000 would fit in three bytes but gets 4.
int byteSizeFor(quint64 value)
{
    if (value <= 0xff)
        return 1;
    if (value <= 0xffff)
        return 2;
    if (value <= 0xffffffffULL)
        return 4;
    return 8;
}

// An object header: a marker nibble and a count, the count spilling into an integer object when
// it does not fit in four bits.
void appendHeader(QByteArray& out, quint8 marker, quint64 count)
{
    // A count of exactly 15 spills too, since the nibble 0xf is the sign of a spilled count. With
    // marker 0x40, a count of 3 gives the single byte 0x43, while 300 gives 0x4f, 0x11, 0x01,
    // 0x2c.
    if (count < 15) {
        out.append(static_cast<char>(marker | count));
        return;
    }
    out.append(static_cast<char>(marker | 0x0f));
    const int size = byteSizeFor(count);
    const quint8 power = size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3;
    out.append(static_cast<char>(0x10 | power));
    appendBigEndian(out, count, size);
}

// Pure ASCII is stored with one byte per character under marker 0x50. A single character above
// 0x7f switches the whole string to marker 0x60 and two bytes per UTF-16 unit; the count in the
// header is then units, not bytes.
void appendString(QByteArray& out, const QString& string)
{
    bool ascii = true;
    for (const QChar c : string) {
        if (c.unicode() > 0x7f) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        appendHeader(out, 0x50, static_cast<quint64>(string.size()));
        out.append(string.toLatin1());
        return;
    }
    appendHeader(out, 0x60, static_cast<quint64>(string.size()));
    for (const QChar c : string)
        appendBigEndian(out, c.unicode(), 2);
}

// Decodes one buffer. Only a reference to the bytes is kept, so they must outlive the reader.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    std::optional<QMap<QString, QByteArray>> read()
    {
        const qint64 size = m_bytes.size();
        // The length test has to come first: the trailer reads below are in bounds only when the
        // buffer holds at least 8 + 32 = 40 bytes.
        if (size < Magic.size() + TrailerSize || !m_bytes.startsWith(Magic))
            return std::nullopt;
        const qint64 trailer = size - TrailerSize;
        m_offsetSize = byte(trailer + 6);
        m_refSize = byte(trailer + 7);
        const quint64 objectCount = readUInt(trailer + 8, 8);
        const quint64 topObject = readUInt(trailer + 16, 8);
        const quint64 tableOffset = readUInt(trailer + 24, 8);
        // The sizes are checked before the table test divides by m_offsetSize, which keeps zero
        // out of the division. Dividing the available room, rather than multiplying the object
        // count, also keeps a huge count from overflowing.
        if (!validSize(m_offsetSize) || !validSize(m_refSize) || objectCount == 0 || topObject >= objectCount)
            return std::nullopt;
        // The offset table lies between the header and the trailer.
        if (tableOffset < static_cast<quint64>(Magic.size()) || tableOffset > static_cast<quint64>(trailer)
            || objectCount
                > (static_cast<quint64>(trailer) - tableOffset) / static_cast<quint64>(m_offsetSize))
            return std::nullopt;
        m_objectCount = objectCount;
        m_tableOffset = static_cast<qint64>(tableOffset);
        // Objects must end where the offset table begins, so no payload can reach into the table
        // or the trailer.
        m_objectsEnd = m_tableOffset;

        const std::optional<qint64> top = objectOffset(topObject);
        if (!top)
            return std::nullopt;
        const quint8 marker = byte(*top);
        if ((marker & 0xf0) != 0xd0)
            return std::nullopt;
        qint64 position = *top + 1;
        // readCount moves the position past a spilled count, leaving it on the first key
        // reference.
        const std::optional<quint64> count = readCount(marker, position);
        if (!count
            || *count
                > (static_cast<quint64>(m_objectsEnd - position)) / (2 * static_cast<quint64>(m_refSize)))
            return std::nullopt;
        QMap<QString, QByteArray> result;
        // All key references come before all value references. With three entries, one-byte
        // references and position 20, the keys are at 20 to 22 and the values at 23 to 25.
        const qint64 valuesStart = position + static_cast<qint64>(*count) * m_refSize;
        for (quint64 i = 0; i < *count; ++i) {
            const quint64 keyRef = readUInt(position + static_cast<qint64>(i) * m_refSize, m_refSize);
            const quint64 valueRef = readUInt(valuesStart + static_cast<qint64>(i) * m_refSize, m_refSize);
            const std::optional<QString> key = readString(keyRef);
            const std::optional<QByteArray> value = readData(valueRef);
            if (!key || !value)
                return std::nullopt;
            // When a key occurs twice in the input, the later pair replaces the earlier one.
            result.insert(*key, *value);
        }
        return result;
    }

private:
    static bool validSize(int size) { return size == 1 || size == 2 || size == 4 || size == 8; }

    // Without the unsigned cast, a byte such as 0xf0 could become negative when widened and spoil
    // the values built from it in readUInt.
    quint8 byte(qint64 position) const { return static_cast<quint8>(m_bytes.at(position)); }

    // Callers have checked that [position, position + size) lies inside the buffer.
    quint64 readUInt(qint64 position, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | byte(position + i);
        return value;
    }

    std::optional<qint64> objectOffset(quint64 ref) const
    {
        if (ref >= m_objectCount)
            return std::nullopt;
        const quint64 offset
            = readUInt(m_tableOffset + static_cast<qint64>(ref) * m_offsetSize, m_offsetSize);
        // An accepted offset lies behind the header and before the table, so callers can read the
        // marker byte there without another check.
        if (offset < static_cast<quint64>(Magic.size()) || offset >= static_cast<quint64>(m_objectsEnd))
            return std::nullopt;
        return static_cast<qint64>(offset);
    }

    // The count of the object whose marker was read; `position` moves past a spilled count.
    std::optional<quint64> readCount(quint8 marker, qint64& position) const
    {
        const quint8 low = marker & 0x0f;
        if (low != 0x0f)
            return low;
        if (position >= m_objectsEnd)
            return std::nullopt;
        const quint8 intMarker = byte(position);
        // Only integer objects of 1, 2, 4 or 8 bytes are accepted; the low nibble is the exponent,
        // so 0x11 means two bytes.
        if ((intMarker & 0xf0) != 0x10 || (intMarker & 0x0f) > 3)
            return std::nullopt;
        const int size = 1 << (intMarker & 0x0f);
        // The count may end exactly at the end of the object area, which suits an empty payload.
        if (position + 1 + size > m_objectsEnd)
            return std::nullopt;
        const quint64 count = readUInt(position + 1, size);
        position += 1 + size;
        return count;
    }

    // The payload of the object `ref` when its marker nibble is `kind`: start and count.
    std::optional<std::pair<qint64, quint64>> payload(quint64 ref, quint8 kind) const
    {
        const std::optional<qint64> offset = objectOffset(ref);
        if (!offset)
            return std::nullopt;
        const quint8 marker = byte(*offset);
        if ((marker & 0xf0) != kind)
            return std::nullopt;
        qint64 position = *offset + 1;
        const std::optional<quint64> count = readCount(marker, position);
        if (!count)
            return std::nullopt;
        // The count has not been compared with the buffer yet, because its unit depends on the
        // kind: one byte for ASCII and data, two for UTF-16. readString and readData must make
        // that check before using it.
        return std::make_pair(position, *count);
    }

    std::optional<QString> readString(quint64 ref) const
    {
        // An object that is not ASCII falls through to the UTF-16 attempt below, which also
        // rejects references of other kinds.
        if (const auto ascii = payload(ref, 0x50)) {
            if (ascii->second > static_cast<quint64>(m_objectsEnd - ascii->first))
                return std::nullopt;
            const QByteArray bytes = m_bytes.mid(ascii->first, static_cast<qsizetype>(ascii->second));
            // A byte above 0x7f contradicts the ASCII marker and fails the string instead of being
            // taken as Latin-1.
            for (const char c : bytes) {
                if (static_cast<quint8>(c) > 0x7f)
                    return std::nullopt;
            }
            return QString::fromLatin1(bytes);
        }
        const auto utf16 = payload(ref, 0x60);
        // Halving the room instead of doubling the count avoids an overflow with a very large
        // count.
        if (!utf16 || utf16->second > static_cast<quint64>(m_objectsEnd - utf16->first) / 2)
            return std::nullopt;
        QString string;
        string.reserve(static_cast<qsizetype>(utf16->second));
        // Units are appended unchanged, so the two halves of a surrogate pair come together again
        // in the string.
        for (quint64 i = 0; i < utf16->second; ++i)
            string.append(
                QChar(static_cast<char16_t>(readUInt(utf16->first + static_cast<qint64>(i) * 2, 2))));
        return string;
    }

    std::optional<QByteArray> readData(quint64 ref) const
    {
        const auto data = payload(ref, 0x40);
        if (!data || data->second > static_cast<quint64>(m_objectsEnd - data->first))
            return std::nullopt;
        return m_bytes.mid(data->first, static_cast<qsizetype>(data->second));
    }

    const QByteArray& m_bytes;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    qint64 m_tableOffset = 0;
    qint64 m_objectsEnd = 0;
};

} // namespace

QByteArray BinaryPropertyList::encode(const QMap<QString, QByteArray>& dictionary)
{
    // Object 0 is the dictionary, then the keys, then the values.
    const quint64 count = static_cast<quint64>(dictionary.size());
    // Two entries make five objects: dictionary 0, keys 1 and 2, values 3 and 4. The reference
    // width is taken from the object count, one above the highest reference, so every reference
    // fits.
    const quint64 objectCount = 1 + 2 * count;
    const int refSize = byteSizeFor(objectCount);

    QByteArray out = Magic;
    QList<quint64> offsets;
    offsets.reserve(static_cast<qsizetype>(objectCount));
    // Each offset is noted just before its object is written and in object order, because the
    // reader uses a reference as an index into this table.
    offsets.append(static_cast<quint64>(out.size()));
    appendHeader(out, 0xd0, count);
    for (quint64 i = 0; i < count; ++i)
        appendBigEndian(out, 1 + i, refSize);
    for (quint64 i = 0; i < count; ++i)
        appendBigEndian(out, 1 + count + i, refSize);
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        offsets.append(static_cast<quint64>(out.size()));
        appendString(out, it.key());
    }
    // This second pass visits the map in the same sorted order as the first, which is what pairs
    // key i with value i.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        offsets.append(static_cast<quint64>(out.size()));
        appendHeader(out, 0x40, static_cast<quint64>(it.value().size()));
        out.append(it.value());
    }
    const quint64 tableOffset = static_cast<quint64>(out.size());
    // Offsets only grow, so the last one decides the width for the whole table. A last offset of
    // 300 makes every entry two bytes, even the dictionary's 8.
    const int offsetSize = byteSizeFor(offsets.isEmpty() ? 0 : offsets.last());
    for (const quint64 offset : offsets)
        appendBigEndian(out, offset, offsetSize);
    // The trailer's order must match the positions read() uses: sizes at bytes 6 and 7, then the
    // object count at 8, the top object at 16 and the table offset at 24.
    out.append(QByteArray(6, '\0'));
    out.append(static_cast<char>(offsetSize));
    out.append(static_cast<char>(refSize));
    appendBigEndian(out, objectCount, 8);
    // The top object is number 0, the dictionary written first.
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

std::optional<QMap<QString, QByteArray>> BinaryPropertyList::decode(const QByteArray& bytes)
{
    return Reader(bytes).read();
}

} // namespace tw
