/*
 * Checks that an include path opens a local file only through the bookmark the document keeps
 * under that name. The test creates files and a folder in a temporary directory, stores a map from
 * path to bookmark bytes, and compares the resolver's answer for each path with the expected file
 * or nullopt.
 */
#include "sideboard/model/NavigatorIncludeResolver.h"
#include "documents/Document.h"
#include "platform/Bookmark.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tw;

namespace NavigatorIncludeResolverTests {

TEST(NavigatorIncludeResolverTest, OpensOnlyFilesTheDocumentRecorded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chapter = folder.filePath(u"chapter one.fountain"_qs);
    const QString stranger = folder.filePath(u"stranger.fountain"_qs);
    for (const QString& path : { chapter, stranger })
        ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, "INT. ROOM - DAY\n"));
    // A folder with a script's extension: the name alone must not make it count as a file.
    ASSERT_TRUE(QDir().mkdir(folder.filePath(u"folder.fountain"_qs)));
    const std::optional<QByteArray> chapterMark = Bookmark::create(QUrl::fromLocalFile(chapter));
    // This bookmark may be absent; the folder then gets no map entry, and its row expects nullopt
    // either way.
    const std::optional<QByteArray> folderMark
        = Bookmark::create(QUrl::fromLocalFile(folder.filePath(u"folder.fountain"_qs)));
    ASSERT_TRUE(chapterMark.has_value());

    const auto document = Document::make();
    // The web address carries a working bookmark, so its nullopt must come from the kind of path
    // and not from a missing entry.
    QMap<QString, QByteArray> includes = { { u"chapter one.fountain"_qs, *chapterMark },
        { u"https://example.org/x.fountain"_qs, *chapterMark }, { u"broken.fountain"_qs, "not a bookmark" } };
    if (folderMark)
        includes.insert(u"folder.fountain"_qs, *folderMark);
    document->setIncludes(includes);

    struct Case {
        QString path;
        std::optional<QString> opened;
    };
    // The key holds a plain space, so "chapter%20one.fountain" matches only after
    // percent-decoding, while "chapter%2" ends in the middle of an escape and finds nothing.
    const Case cases[] = {
        { u"chapter one.fountain"_qs, chapter },
        { u"chapter%20one.fountain"_qs, chapter },
        // The text of the document names these; none of them is opened.
        { stranger, std::nullopt },
        { QUrl::fromLocalFile(stranger).toString(), std::nullopt },
        { u"https://example.org/x.fountain"_qs, std::nullopt },
        { u"HTTP://example.org/x.fountain"_qs, std::nullopt },
        { u"chapter%2"_qs, std::nullopt },
        { u"broken.fountain"_qs, std::nullopt },
        { u"folder.fountain"_qs, std::nullopt },
        { QString(), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavigatorIncludeResolver::fileForIncludePath(*document, c.path), c.opened)
            << c.path.toStdString();
}

} // namespace NavigatorIncludeResolverTests
