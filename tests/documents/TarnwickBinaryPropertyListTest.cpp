/*
 * Checks the binary property list that holds a map from strings to bytes. The writer's output goes
 * back through decode() and also through Python's plistlib, so a mistake shared by encode() and
 * decode() would still show. The refusal test starts from one small valid list and damages it in
 * one place per case.
 */
#include "documents/BinaryPropertyList.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

using namespace tw;

namespace {

QMap<QString, QByteArray> sample()
{
    QMap<QString, QByteArray> map;
    // The length is given because the data holds a zero byte, at which a plain C string would end:
    // 29 characters of path plus the two bytes 00 and 01 make 31.
    map.insert(QStringLiteral("Act One.fountain"), QByteArray("/home/writer/Act One.fountain\0\x01", 31));
    // A count above 14 does not fit into the marker byte of the format and is written as a
    // separate integer. These 300 bytes need that, and so does the dictionary with its 23 entries;
    // the "ü" makes the key non-ASCII.
    map.insert(QStringLiteral("Szene ü.md"), QByteArray(300, 'x'));
    map.insert(QStringLiteral("empty"), QByteArray());
    for (int i = 0; i < 20; ++i)
        map.insert(QStringLiteral("file%1.md").arg(i), QByteArray::number(i));
    return map;
}

// Made by another writer: {"a b": b"\x01", "ü": b""}, the last key in UTF-16.
const QByteArray ForeignList
    = QByteArray::fromHex("62706c6973743030d201020304536120626100fc410140080d11141600000000000001010000"
                          "00000000000500000000000000000000000000000017");

} // namespace

TEST(TarnwickBinaryPropertyListTest, RoundTripsAndReadsAnotherWritersList)
{
    const QMap<QString, QByteArray> map = sample();
    EXPECT_EQ(BinaryPropertyList::decode(BinaryPropertyList::encode(map)), map);
    const auto empty = BinaryPropertyList::decode(BinaryPropertyList::encode({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());

    const auto foreign = BinaryPropertyList::decode(ForeignList);
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->value(QStringLiteral("a b")), QByteArray("\x01"));
    // contains() is asked because value() gives an empty array for a missing key too, which could
    // not be told from the empty data stored here.
    EXPECT_TRUE(foreign->contains(QStringLiteral("ü")));
}

TEST(TarnwickBinaryPropertyListTest, PythonPlistlibReadsTheList)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    QProcess process;
    process.start(python,
        { QStringLiteral("-c"),
            QStringLiteral("import plistlib,sys; d=plistlib.loads(sys.stdin.buffer.read()); "
                           "print(len(d), len(d['Szene \\u00fc.md']), d['Act One.fountain'][-2:].hex())") });
    ASSERT_TRUE(process.waitForStarted());
    process.write(BinaryPropertyList::encode(sample()));
    // The script reads its standard input to the end, so it would wait until the timeout if the
    // channel stayed open.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // 23 entries are the three named ones plus 20 files; 0001 is the hex form of the last two
    // bytes of the path entry, so the zero byte came through.
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("23 300 0001"));
}

TEST(TarnwickBinaryPropertyListTest, RejectsAnythingButADictionaryOfStringsToData)
{
    // The list is 50 bytes long: the magic takes 0 to 7, the dictionary starts at 8, the key at
    // 11, the value at 13, the offset table at 15 and the trailer at 18. The indexes below rest on
    // this layout and must follow if the sample entry changes.
    const QByteArray good = BinaryPropertyList::encode({ { QStringLiteral("k"), QByteArray("v") } });
    // good: "bplist00" d1 01 02 51 6b 41 76 | table 08 0b 0d | trailer
    auto patched = [&](int index, char value) {
        QByteArray bytes = good;
        bytes[index] = value;
        return bytes;
    };
    const qsizetype trailer = good.size() - 32;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "wrong magic", patched(7, '1') },
        { "truncated", good.left(good.size() - 1) },
        { "top level is an array", patched(8, '\xa1') },
        { "value is a string", patched(13, '\x51') },
        { "key is data", patched(11, '\x41') },
        { "reference out of range", patched(10, '\x09') },
        { "offset past the objects", patched(static_cast<int>(good.size() - 32 - 1), '\x7f') },
        { "huge dictionary count",
            [&] {
                // The count nibble 15 says that an integer object follows, and 0x13 marks one of
                // eight bytes. The next eight bytes, 02 51 6b 41 76 08 0b 0d, then read as an
                // enormous count that must be refused before anything is sized by it.
                QByteArray bytes = good;
                bytes[8] = '\xdf';
                bytes[9] = '\x13';
                return bytes;
            }() },
        { "object count beyond the table", patched(static_cast<int>(trailer + 15), '\x40') },
        { "bad offset size", patched(static_cast<int>(trailer + 6), '\x03') },
    };
    // The undamaged list has to decode, otherwise the refusals below would prove nothing about the
    // patched bytes.
    ASSERT_TRUE(BinaryPropertyList::decode(good));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(BinaryPropertyList::decode(c.bytes));
    }
}
