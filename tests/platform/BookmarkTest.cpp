/*
 * Checks that a local file or folder can be turned into bookmark bytes and found again from them,
 * and that other data is refused with a specific error code. Creating accepts only existing local
 * files, while resolving tells apart malformed bytes, well-formed bytes not made by this
 * installation, and a file that has since gone. The tests work on real files in temporary folders,
 * because both directions look at the file system.
 */
#include "platform/Bookmark.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tw;

namespace {

// Creates the parent folders and the file, and returns the path for use in an expression. The
// check is non-fatal because gtest's fatal assertions only compile in functions returning void.
QString writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    return path;
}

} // namespace

TEST(BookmarkTest, RoundTripsLocalFilesWithAnyCharacters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The characters "%", "#" and "?" have a meaning of their own in URLs, and blanks and
    // non-ASCII letters need encoding, so each name would come back changed if a step skipped or
    // doubled the encoding.
    for (const QString& name : { QStringLiteral("plain.fountain"), QStringLiteral("with blank.md"),
             QStringLiteral("per%cent#hash?.txt"), QStringLiteral("Übersicht – 章.fountain") }) {
        const QString path = writeFile(dir.filePath(name));
        Error error;
        const std::optional<QByteArray> data = Bookmark::create(QUrl::fromLocalFile(path), &error);
        ASSERT_TRUE(data) << error.localizedDescription.toStdString();
        EXPECT_TRUE(data->startsWith("TWBK\x02"));
        const std::optional<QUrl> url = Bookmark::resolve(*data, &error);
        ASSERT_TRUE(url) << error.localizedDescription.toStdString();
        EXPECT_EQ(url->toLocalFile(), path);
    }
    // A folder can be bookmarked too (bundles are folders).
    const std::optional<QByteArray> folder = Bookmark::create(QUrl::fromLocalFile(dir.path()));
    ASSERT_TRUE(folder);
    EXPECT_EQ(Bookmark::resolve(*folder)->toLocalFile(), dir.path());
}

TEST(BookmarkTest, CreatingNeedsAnExistingLocalFile)
{
    QTemporaryDir dir;
    // The first three have no local file path to use and fail on the URL itself. The last is a
    // proper file URL, so it gets as far as the existence check and its own code.
    const struct {
        QUrl url;
        int code;
    } cases[] = {
        { QUrl(QStringLiteral("https://example.org/a.fountain")), Bookmark::NotAFileURL },
        { QUrl(QStringLiteral("relative/a.fountain")), Bookmark::NotAFileURL },
        { QUrl(), Bookmark::NotAFileURL },
        { QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.fountain"))), Bookmark::FileNotFound },
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(Bookmark::create(c.url, &error)) << c.url.toString().toStdString();
        EXPECT_EQ(error.domain, Bookmark::errorDomain());
        EXPECT_EQ(error.code, c.code) << c.url.toString().toStdString();
    }
}

TEST(BookmarkTest, ResolvingRejectsGarbageAndMissingFiles)
{
    QTemporaryDir dir;
    // The file exists, so the entries below that name it can only be refused for the form of their
    // bytes.
    const QString path = writeFile(dir.filePath(QStringLiteral("a.fountain")));
    const QByteArray header = QByteArrayLiteral("TWBK\x01");
    // The last entry needs an explicit length because it contains a zero byte: 4 bytes, the 7 of
    // "garbage" and the literal's closing zero make 12.
    const QByteArray garbage[] = {
        QByteArray(),
        QByteArrayLiteral("TWBK"),
        header,
        QByteArrayLiteral("book\x01") + QUrl::fromLocalFile(path).toEncoded(),
        QByteArrayLiteral("TWBK\x03") + QUrl::fromLocalFile(path).toEncoded(),
        header + QByteArrayLiteral("https://example.org/a.fountain"),
        header + QByteArrayLiteral("file://server/share/a.fountain"),
        header + QByteArrayLiteral("file:relative/a.fountain"),
        header + QByteArrayLiteral("file:///tmp/../etc/passwd"),
        header + QByteArrayLiteral("file:///tmp/a%00b"),
        header + QUrl::fromLocalFile(path).toEncoded() + QByteArrayLiteral("\n"),
        header + QUrl::fromLocalFile(path).toEncoded() + QByteArrayLiteral("?query"),
        header + QByteArray(70000, 'a'),
        QByteArray("\xff\xfe\x00\x01garbage", 12),
    };
    for (const QByteArray& data : garbage) {
        Error error;
        EXPECT_FALSE(Bookmark::resolve(data, &error)) << data.left(60).toStdString();
        EXPECT_EQ(error.code, Bookmark::Malformed) << data.left(60).toStdString();
    }

    const std::optional<QByteArray> data = Bookmark::create(QUrl::fromLocalFile(path));
    ASSERT_TRUE(data);
    // The bytes stay well-formed and made here, so losing the file must be reported as
    // FileNotFound, not as Malformed.
    ASSERT_TRUE(QFile::remove(path));
    Error error;
    EXPECT_FALSE(Bookmark::resolve(*data, &error));
    EXPECT_EQ(error.code, Bookmark::FileNotFound);
}

// Documents travel: data this installation did not make must not open a file, whatever it names.
TEST(BookmarkTest, DataNotMadeHereIsUntrustedAndNamesItsFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("a.fountain")));
    // Must be spelled exactly as inside the bookmark, or the replace below would find nothing and
    // leave a copy that still resolves.
    const QByteArray encoded = QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded);
    const std::optional<QByteArray> made = Bookmark::create(QUrl::fromLocalFile(path));
    ASSERT_TRUE(made);
    QByteArray otherMAC = *made;
    // Changes one bit just after the five-byte header; the XOR guarantees a different value
    // whatever the byte was.
    otherMAC[7] = char(otherMAC.at(7) ^ 0x01);
    QByteArray otherFile = *made;
    // The new target is the temporary folder, which exists, so the refusal cannot come from a
    // missing file.
    otherFile.replace(encoded, QUrl::fromLocalFile(dir.path()).toEncoded(QUrl::FullyEncoded));
    const QByteArray foreign[] = { QByteArrayLiteral("TWBK\x01") + encoded, otherMAC, otherFile };
    for (const QByteArray& data : foreign) {
        Error error;
        EXPECT_FALSE(Bookmark::resolve(data, &error)) << data.toStdString();
        EXPECT_EQ(error.code, Bookmark::Untrusted);
        // The name can be read from data that resolve refuses, so the message can tell the user
        // which file was meant.
        EXPECT_TRUE(error.localizedDescription.contains(
            QFileInfo(Bookmark::namedURL(data)->toLocalFile()).fileName()));
        // The secret kept in the user defaults must not appear in text meant for display.
        EXPECT_FALSE(error.localizedDescription.contains(
            UserDefaults::standard().stringForKey(Bookmark::secretKey())));
    }
}
