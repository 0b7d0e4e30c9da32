/*
 * Writes small files to a temporary folder and checks which kind of preview the loader makes of
 * them. The files in the table share one name without an extension, so the kind has to come from
 * the bytes alone. A second test places a multi-byte character across the size limit to check
 * where a long text is cut.
 */
#include "panels/model/AssetPreviewContent.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace AssetPreviewContentTests {

// Encodes a plain red picture in memory, so the tests need no image file on disk. The buffer must
// be open for writing before save(), and what it writes lands in bytes.
QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(AssetPreviewContentTest, EachFileShowsWhatItHolds)
{
    using Kind = AssetPreviewContent::Kind;
    struct Case {
        const char* name;
        QByteArray data;
        Kind kind;
        QString text;
    };
    // The PDF's second line is not valid UTF-8, so a PDF must be recognised before the text check.
    // The explicit length 5 keeps the NUL and what follows it. The first 40 bytes of a PNG still
    // carry its signature but no complete picture, so nothing is shown.
    const Case cases[] = {
        { "a picture", pngOf(QSize(40, 30)), Kind::image, {} },
        { "a PDF", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", Kind::pdf, {} },
        { "a text", "# Chapter\nIt rained \xe2\x80\x94 again.\n", Kind::text,
            u"# Chapter\nIt rained \u2014 again.\n"_s },
        { "an empty file", "", Kind::text, {} },
        { "data with NUL characters", QByteArray("ab\0cd", 5), Kind::none, {} },
        { "bytes that are no UTF-8", "caf\xe9", Kind::none, {} },
        { "a cut-off picture", pngOf(QSize(40, 30)).left(40), Kind::none, {} },
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(u"item"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.data);
        // Closing flushes the bytes to disk before load() reads the file.
        file.close();
        const AssetPreviewContent content = AssetPreviewContent::load(path);
        EXPECT_EQ(content.kind(), c.kind);
        EXPECT_EQ(content.title(), u"item"_s);
        EXPECT_EQ(content.text(), c.text);
        EXPECT_FALSE(content.isTruncated());
        if (c.kind == Kind::image) {
            EXPECT_EQ(content.image().size(), QSize(40, 30));
        }
    }
    // A missing file and a folder show nothing but their names.
    EXPECT_EQ(AssetPreviewContent::load(folder.filePath(u"gone.md"_s)).kind(), Kind::none);
    EXPECT_EQ(AssetPreviewContent::load(folder.path()).kind(), Kind::none);
}

// A text longer than the preview reads shows its beginning, never half a character.
TEST(AssetPreviewContentTest, ALongTextShowsItsBeginning)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"long.md"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte short of the limit, then a three-byte character across it.
    file.write(QByteArray(AssetPreviewContent::maximumBytes - 1, 'a'));
    // The dash takes bytes maximumBytes - 1 to maximumBytes + 1, counted from 0, so a cut at the
    // limit keeps only its first byte.
    file.write("\xe2\x80\x94 and more");
    file.close();
    const AssetPreviewContent content = AssetPreviewContent::load(path);
    ASSERT_EQ(content.kind(), AssetPreviewContent::Kind::text);
    EXPECT_TRUE(content.isTruncated());
    // The split dash is dropped whole, leaving just the letters, one UTF-16 unit for each byte.
    EXPECT_EQ(content.text().size(), AssetPreviewContent::maximumBytes - 1);
}

} // namespace AssetPreviewContentTests
