#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace tw {

// Writing sfnt font files (TrueType and OpenType) from their tables.
namespace SfntFile {

struct Table {
    quint32 tag;
    QByteArray data;
};

// The tag "abcd" as the number a font file stores.
constexpr quint32 tagOf(const char (&name)[5])
{
    return (quint32(quint8(name[0])) << 24) | (quint32(quint8(name[1])) << 16)
        | (quint32(quint8(name[2])) << 8) | quint32(quint8(name[3]));
}

// The sfnt checksum: the sum of the big-endian 32-bit words, the last one zero-padded.
quint32 checksum(const QByteArray& data);

// The file of `version` (0x00010000, "OTTO", "true") with `tables` in tag order: the offset
// table, one record per table with its checksum, then the tables on four-byte boundaries. The
// head table's whole-file checksum adjustment is set; the table must hold zero there.
QByteArray write(quint32 version, std::vector<Table> tables);

} // namespace SfntFile

} // namespace tw
