/*
 * Builds a big-endian font file in memory. write() sorts the tables, emits the header and the
 * records with offsets worked out ahead, then appends the padded data. The head table is patched
 * last, because its value depends on the sum over the whole file.
 */
#include "platform/SfntFile.h"

#include <QtEndian>

#include <algorithm>

namespace tw::SfntFile {

namespace {

void append16(QByteArray& data, quint16 value)
{
    const qsizetype at = data.size();
    data.resize(at + 2);
    qToBigEndian<quint16>(value, data.data() + at);
}

void append32(QByteArray& data, quint32 value)
{
    const qsizetype at = data.size();
    data.resize(at + 4);
    qToBigEndian<quint32>(value, data.data() + at);
}

} // namespace

quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype at = 0; at < whole; at += 4)
        sum += qFromBigEndian<quint32>(data.constData() + at);
    // The tail is padded in a copy so that the four-byte read stays in bounds; leftover bytes 01
    // 02 add 0x01020000.
    if (whole < data.size()) {
        QByteArray tail = data.mid(whole);
        tail.append(QByteArray(4 - tail.size(), '\0'));
        sum += qFromBigEndian<quint32>(tail.constData());
    }
    return sum;
}

QByteArray write(quint32 version, std::vector<Table> tables)
{
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const quint16 count = quint16(tables.size());
    quint16 entrySelector = 0;
    // Stops at the largest power of two not above the count: 10 tables give selector 3, search
    // range 128 and a remainder of 160 - 128 = 32.
    while ((2u << entrySelector) <= count)
        ++entrySelector;
    const quint16 searchRange = quint16(16u << entrySelector);
    QByteArray result;
    append32(result, version);
    append16(result, count);
    append16(result, searchRange);
    append16(result, entrySelector);
    append16(result, quint16(count * 16 - searchRange));
    quint32 offset = 12 + quint32(count) * 16;
    qsizetype headOffset = -1;
    for (const Table& table : tables) {
        append32(result, table.tag);
        append32(result, checksum(table.data));
        append32(result, offset);
        append32(result, quint32(table.data.size()));
        // The size check guarantees that the four bytes patched at offset 8 exist.
        if (table.tag == tagOf("head") && table.data.size() >= 12)
            headOffset = offset;
        // This rounding must match the padding appended below: a 5-byte table advances the offset
        // by 8 and gets 3 zero bytes.
        offset += quint32((table.data.size() + 3) / 4 * 4);
    }
    for (const Table& table : tables) {
        result.append(table.data);
        result.append(QByteArray((4 - table.data.size() % 4) % 4, '\0'));
    }
    // Summed while the field is still zero, so that the finished file sums to 0xB1B0AFBA; the head
    // record keeps the checksum taken before the patch.
    if (headOffset >= 0)
        qToBigEndian<quint32>(0xB1B0AFBAu - checksum(result), result.data() + headOffset + 8);
    return result;
}

} // namespace tw::SfntFile
