/*
 * Builds corrected in-memory copies of installed fonts and registers them with Qt.
 * registerCorrectedFaces walks a fixed table of families, finds each face's file by name below the
 * folders from fontFolders, and passes its bytes to relabel. relabel splits the sfnt container
 * into tables, rewrites the naming, weight and style fields, and has SfntFile::write assemble the
 * result. Malformed input gives an empty array at every stage, and the registration loop then
 * skips that face. The only state that lasts between calls is the run-once flag and family list,
 * guarded by a mutex.
 */
#include "platform/FontFaceRegistry.h"

#include "platform/SfntFile.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace tw {

namespace {

// Does no bounds check: callers must first prove that the bytes from `at` lie inside `data`.
quint16 read16(const QByteArray& data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

quint32 read32(const QByteArray& data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

// data() detaches a shared QByteArray, so writing into a table copied out of the font leaves the
// caller's font bytes unchanged.
void put16(QByteArray& data, qsizetype at, quint16 value)
{
    qToBigEndian<quint16>(value, data.data() + at);
}

void put32(QByteArray& data, qsizetype at, quint32 value)
{
    qToBigEndian<quint32>(value, data.data() + at);
}

void append16(QByteArray& data, quint16 value)
{
    const qsizetype at = data.size();
    data.resize(at + 2);
    put16(data, at, value);
}

using SfntFile::tagOf;

// `text` holds the raw bytes in whatever encoding the platform and encoding fields imply, so kept
// records are copied through without decoding.
struct NameRecord {
    quint16 platform;
    quint16 encoding;
    quint16 language;
    quint16 nameId;
    QByteArray text;
};

// Name ids that say which face this is; every other record (copyright, licence, designer) is kept.
bool isFaceNameId(quint16 id)
{
    switch (id) {
    case 1: // family
    case 2: // subfamily
    case 3: // unique id
    case 4: // full name
    case 6: // PostScript name
    case 16: // typographic family
    case 17: // typographic subfamily
    case 18: // compatible full name
    case 20: // PostScript CID findfont name
    case 21: // WWS family
    case 22: // WWS subfamily
        return true;
    default:
        return false;
    }
}

// A name table (format 0) with `face`'s names in Windows Unicode English records and every other
// record of `original` kept; empty when `original` is malformed.
QByteArray rebuildNameTable(const QByteArray& original, const FontFaceRegistry::Face& face)
{
    // Input shorter than the 6-byte header counts as having no records, which is how relabel gets
    // a table for a font without one.
    std::vector<NameRecord> records;
    if (original.size() >= 6) {
        const quint16 count = read16(original, 2);
        const quint16 storage = read16(original, 4);
        // The header takes 6 bytes and each record 12, so a count of 2 needs at least 30 bytes.
        if (6 + qsizetype(count) * 12 > original.size())
            return QByteArray();
        for (quint16 i = 0; i < count; ++i) {
            const qsizetype at = 6 + qsizetype(i) * 12;
            const quint16 id = read16(original, at + 6);
            if (isFaceNameId(id))
                continue;
            const qsizetype length = read16(original, at + 8);
            // A record's offset counts from the string storage, not from the table start. The sum
            // is made in qsizetype because two 16-bit values can exceed 16 bits.
            const qsizetype offset = qsizetype(storage) + read16(original, at + 10);
            if (offset + length > original.size())
                return QByteArray();
            records.push_back({ read16(original, at), read16(original, at + 2), read16(original, at + 4), id,
                original.mid(offset, length) });
        }
    }
    const auto utf16be = [](const QString& text) {
        QByteArray bytes;
        for (const QChar c : text)
            append16(bytes, c.unicode());
        return bytes;
    };
    const QString fullName = face.family + u' ' + face.styleName;
    // Ids 16, 17, 18 and 20 to 22 are dropped above and not written again, so no old typographic
    // or WWS name can contradict these five.
    const std::pair<quint16, QString> names[] = {
        { 1, face.family },
        { 2, face.styleName },
        { 3, face.postScriptName },
        { 4, fullName },
        { 6, face.postScriptName },
    };
    // Platform 3, encoding 1, language 0x409 is Windows, Unicode, US English, whose strings are
    // UTF-16 big-endian.
    for (const auto& [id, text] : names)
        records.push_back({ 3, 1, 0x409, id, utf16be(text) });
    // The name table format requires records in this order; the new ones were appended last and
    // must be merged among the kept ones.
    std::stable_sort(records.begin(), records.end(), [](const NameRecord& a, const NameRecord& b) {
        return std::tie(a.platform, a.encoding, a.language, a.nameId)
            < std::tie(b.platform, b.encoding, b.language, b.nameId);
    });

    QByteArray table;
    append16(table, 0);
    append16(table, quint16(records.size()));
    // Storage starts right after the records: with five records that is 6 + 60 = 66.
    append16(table, quint16(6 + records.size() * 12));
    QByteArray strings;
    for (const NameRecord& record : records) {
        append16(table, record.platform);
        append16(table, record.encoding);
        append16(table, record.language);
        append16(table, record.nameId);
        append16(table, quint16(record.text.size()));
        // Taken before the append, so it is where this text starts. With only the five new names,
        // "Courier Prime" fills bytes 0 to 25 and the style name starts at 26.
        append16(table, quint16(strings.size()));
        strings.append(record.text);
    }
    // Offsets are 16-bit fields, so any that wrapped in the loop are discarded here with the whole
    // table.
    if (strings.size() > 0xffff)
        return QByteArray();
    return table + strings;
}

// The file name alone identifies a face. Weight and slant are not derived from styleName, so the
// fields of an entry must agree with each other.
struct KnownFace {
    const char16_t* fileName; // without extension
    const char16_t* styleName;
    const char16_t* postScriptName;
    int weight;
    bool italic;
};

struct KnownFamily {
    const char16_t* family;
    const char16_t* folder; // below <fonts>/opentype or <fonts>/truetype
    KnownFace faces[4];
};

// Families whose packaged files label every face alike.
constexpr KnownFamily mislabelledFamilies[] = {
    { u"Courier Prime", u"courier-prime",
        {
            { u"Courier Prime", u"Regular", u"CourierPrime-Regular", 400, false },
            { u"Courier Prime Bold", u"Bold", u"CourierPrime-Bold", 700, false },
            { u"Courier Prime Italic", u"Italic", u"CourierPrime-Italic", 400, true },
            { u"Courier Prime Bold Italic", u"Bold Italic", u"CourierPrime-BoldItalic", 700, true },
        } },
};

// Folder order outranks format: a .ttf under the first folder's truetype wins over an .otf in a
// later folder. Within one folder, opentype comes before truetype and .otf before .ttf. Returns a
// null string when nothing matches.
QString findFaceFile(const QStringList& folders, const QString& subfolder, const QString& baseName)
{
    for (const QString& fonts : folders) {
        for (const char16_t* kind : { u"opentype", u"truetype" }) {
            for (const char16_t* extension : { u".otf", u".ttf" }) {
                const QString path = fonts + u'/' + QString::fromUtf16(kind) + u'/' + subfolder + u'/'
                    + baseName + QString::fromUtf16(extension);
                if (QFile::exists(path))
                    return path;
            }
        }
    }
    return QString();
}

} // namespace

QByteArray FontFaceRegistry::relabel(const QByteArray& font, const Face& face)
{
    if (font.size() < 12)
        return QByteArray();
    const quint32 version = read32(font, 0);
    // Accepts TrueType outlines (0x00010000 or "true") and CFF outlines ("OTTO"); a collection
    // starts with another tag and is refused.
    if (version != 0x00010000 && version != tagOf("OTTO") && version != tagOf("true"))
        return QByteArray();
    const quint16 tableCount = read16(font, 4);
    // A 12-byte header precedes 16-byte directory records, so 10 tables need 172 bytes before any
    // table data.
    if (12 + qsizetype(tableCount) * 16 > font.size())
        return QByteArray();

    std::vector<SfntFile::Table> tables;
    bool hasName = false;
    for (quint16 i = 0; i < tableCount; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        const quint32 offset = read32(font, record + 8);
        const quint32 length = read32(font, record + 12);
        if (qsizetype(offset) + qsizetype(length) > font.size())
            return QByteArray();
        const quint32 tag = read32(font, record);
        hasName = hasName || tag == tagOf("name");
        tables.push_back({ tag, font.mid(offset, length) });
    }
    // The empty table makes the loop below build one from `face` alone.
    if (!hasName)
        tables.push_back({ tagOf("name"), QByteArray() });

    for (SfntFile::Table& table : tables) {
        if (table.tag == tagOf("name")) {
            table.data = rebuildNameTable(table.data, face);
            if (table.data.isEmpty())
                return QByteArray();
        } else if (table.tag == tagOf("OS/2") && table.data.size() >= 64) {
            // Bytes 4 and 62 are the weight class and fsSelection; the size test of 64 covers the
            // last byte written.
            put16(table.data, 4, quint16(face.weight));
            // fsSelection: italic (bit 0), bold (bit 5), regular (bit 6).
            quint16 selection = read16(table.data, 62) & ~quint16(0x0061);
            // Regular is set only when neither other bit is: bold italic at 700 gives 0x0021,
            // upright 400 gives 0x0040. Bits outside the mask keep their value.
            if (face.italic)
                selection |= 0x0001;
            if (face.weight >= 600)
                selection |= 0x0020;
            if (!face.italic && face.weight < 600)
                selection |= 0x0040;
            put16(table.data, 62, selection);
        } else if (table.tag == tagOf("head") && table.data.size() >= 54) {
            // macStyle repeats the claim with its own bits, bold 0 and italic 1, and uses the same
            // threshold of 600 so that the two tables agree.
            quint16 style = read16(table.data, 44) & ~quint16(0x0003);
            if (face.weight >= 600)
                style |= 0x0001;
            if (face.italic)
                style |= 0x0002;
            put16(table.data, 44, style);
            // The format computes this checksum with the field itself at zero, and the edits have
            // made the old value stale.
            put32(table.data, 8, 0); // checkSumAdjustment, set below
        }
    }
    return SfntFile::write(version, std::move(tables));
}

QStringList FontFaceRegistry::fontFolders()
{
    QStringList dataFolders = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
    dataFolders += { QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share") };
    QStringList folders;
    for (const QString& folder : std::as_const(dataFolders))
        folders.append(QDir::cleanPath(folder + QStringLiteral("/fonts")));
    // Keeps the first occurrence, so a default folder also named in XDG_DATA_DIRS keeps the place
    // given there. cleanPath has already made "/usr/share/" and "/usr/share" yield the same
    // string.
    folders.removeDuplicates();
    return folders;
}

QStringList FontFaceRegistry::registerCorrectedFaces()
{
    static QMutex mutex;
    static bool done = false;
    static QStringList registered;
    // Held until return, so a concurrent caller waits for the complete list.
    QMutexLocker lock(&mutex);
    if (done)
        return registered;
    // Set before the work, so failed or absent fonts are not tried again in this process.
    done = true;
    const QStringList folders = fontFolders();
    for (const KnownFamily& family : mislabelledFamilies) {
        const QString familyName = QString::fromUtf16(family.family);
        bool any = false;
        for (const KnownFace& known : family.faces) {
            QFile file(
                findFaceFile(folders, QString::fromUtf16(family.folder), QString::fromUtf16(known.fileName)));
            // A face that was not found has an empty file name; the remaining faces are still
            // tried.
            if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
                continue;
            const Face face { familyName, QString::fromUtf16(known.styleName),
                QString::fromUtf16(known.postScriptName), known.weight, known.italic };
            const QByteArray data = relabel(file.readAll(), face);
            // Qt returns -1 for data it cannot load. One registered face is enough for the family
            // to be listed.
            if (!data.isEmpty() && QFontDatabase::addApplicationFontFromData(data) >= 0)
                any = true;
        }
        if (any)
            registered.append(familyName);
    }
    return registered;
}

} // namespace tw
