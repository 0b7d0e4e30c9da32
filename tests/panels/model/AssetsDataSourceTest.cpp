/*
 * Checks how stored file names become asset items and how a document's assets and includes are
 * merged into one sorted list. An item splits its stored name into name and extension, then builds
 * from them the path and the reference to insert into the text. The last test joins this to the
 * text scanner: a reference counts as resolved only if its scanned target equals the path of a
 * listed item.
 */
#include "panels/model/AssetsDataSource.h"
#include "panels/model/AssetTextScanner.h"

#include "documents/Document.h"
#include "platform/FileWrapper.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace AssetsDataSourceTests {

TEST(AssetItem, DerivesNamePathAndReferenceFromTheStoredName)
{
    // A stored name with its type, and what the item must derive from it. The type decides the
    // folder and the form of the reference; isImage does not depend on it.
    struct Case {
        AssetItemType type;
        QString identifier;
        QString name;
        QString extension;
        QString path;
        QString output;
        bool isImage;
    };
    // The name is split at its last dot, so "Pilot.final.fountain" has the name "Pilot.final".
    // Images get "assets/" in front of their path, while files stand alone.
    const QList<Case> cases = {
        { AssetItemType::image, u"Photo 2.png"_s, u"Photo 2"_s, u"png"_s, u"assets/Photo 2.png"_s,
            u"![Photo 2](assets/Photo 2.png)"_s, true },
        // The path carries the lower-cased extension, not the stored one.
        { AssetItemType::image, u"Scan.PNG"_s, u"Scan"_s, u"png"_s, u"assets/Scan.png"_s,
            u"![Scan](assets/Scan.png)"_s, true },
        { AssetItemType::image, u"notes.txt"_s, u"notes"_s, u"txt"_s, u"assets/notes.txt"_s,
            u"![notes](assets/notes.txt)"_s, false },
        // Without an extension the dot still stands.
        { AssetItemType::file, u"README"_s, u"README"_s, QString(), u"README."_s, u"{{INCLUDE: README.}}"_s,
            false },
        { AssetItemType::file, u"Pilot.final.fountain"_s, u"Pilot.final"_s, u"fountain"_s,
            u"Pilot.final.fountain"_s, u"{{INCLUDE: Pilot.final.fountain}}"_s, false },
        // isImage looks at the extension only.
        { AssetItemType::file, u"map.JPEG"_s, u"map"_s, u"jpeg"_s, u"map.jpeg"_s, u"{{INCLUDE: map.jpeg}}"_s,
            true },
    };
    for (const auto& c : cases) {
        const AssetItem item = AssetItem::fromIdentifier(c.type, c.identifier);
        SCOPED_TRACE(c.identifier.toStdString());
        // The identifier keeps the stored spelling, such as "Scan.PNG", although the path says
        // "Scan.png"; the identifier, not the path, is what matches the stored entry.
        EXPECT_EQ(item.identifier(), c.identifier);
        EXPECT_EQ(item.name(), c.name);
        EXPECT_EQ(item.fileExtension(), c.extension);
        EXPECT_EQ(item.path(), c.path);
        EXPECT_EQ(item.output(), c.output);
        EXPECT_EQ(item.isImage(), c.isImage);
        // A new item starts as unused, because its stored name says nothing about the text.
        EXPECT_FALSE(item.isUsed());
    }
}

TEST(AssetsDataSource, ListsImagesAndIncludesInterleavedByName)
{
    auto document = Document::make();
    AssetsDataSource source;
    // A document with neither assets nor includes gives an empty list.
    source.loadItems(*document);
    EXPECT_TRUE(source.items().isEmpty());

    // Includes only: only file items.
    document->setIncludes({ { u"b.fountain"_s, QByteArray("x") } });
    source.loadItems(*document);
    ASSERT_EQ(source.items().size(), 1);
    EXPECT_EQ(source.items().front().type(), AssetItemType::file);

    // Every child of the assets folder is listed, whatever its extension; upper-case initials
    // sort before lower-case ones.
    document->setAssets(FileWrapper::directory({
        { u"c.txt"_s, FileWrapper::regularFile("c") },
        { u"a.png"_s, FileWrapper::regularFile("a") },
        { u"Zebra.gif"_s, FileWrapper::regularFile("z") },
        { u"\u00e9t\u00e9.png"_s, FileWrapper::regularFile("e") },
    }));
    // Loading again replaces the earlier items: b is listed once below, although it was already
    // there after the previous load.
    source.loadItems(*document);
    QStringList names;
    QList<AssetItemType> types;
    for (const auto& item : source.items()) {
        names << item.name();
        types << item.type();
    }
    // The order follows character codes, so Z comes before a, and the accented letter comes after
    // c. The include b stands between the images a and c, so the two types are sorted together and
    // not one after the other.
    EXPECT_EQ(names, (QStringList { u"Zebra"_s, u"a"_s, u"b"_s, u"c"_s, u"\u00e9t\u00e9"_s }));
    EXPECT_EQ(types,
        (QList<AssetItemType> { AssetItemType::image, AssetItemType::image, AssetItemType::file,
            AssetItemType::image, AssetItemType::image }));
}

// The check the preview makes before it shows a document: every reference resolves to an item.
TEST(AssetsDataSource, ReferencesResolveOnlyThroughTheItemsPaths)
{
    auto document = Document::make();
    document->setAssets(FileWrapper::directory({ { u"Scan.PNG"_s, FileWrapper::regularFile("s") },
        { u"Photo.png"_s, FileWrapper::regularFile("p") } }));
    document->setIncludes({ { u"Act.fountain"_s, QByteArray("x") } });
    AssetsDataSource source;
    source.loadItems(*document);
    // The set compares exactly, so "assets/Scan.PNG" misses the path "assets/Scan.png", and a
    // target with a trailing blank misses "Act.fountain".
    QSet<QString> paths;
    for (const auto& item : source.items())
        paths.insert(item.path());

    const struct {
        const char* label;
        QString reference;
        bool resolves;
    } cases[] = {
        { "image", u"![p](assets/Photo.png)"_s, true },
        { "stored extension spelt as stored", u"![s](assets/Scan.PNG)"_s, false },
        { "stored extension lower-cased", u"![s](assets/Scan.png)"_s, true },
        { "upper-case folder", u"![p](ASSETS/Photo.png)"_s, false },
        { "include", u"{{INCLUDE: Act.fountain}}"_s, true },
        { "include with a blank before the braces", u"{{INCLUDE: Act.fountain }}"_s, false },
    };
    for (const auto& c : cases) {
        AssetTextScanner scanner;
        scanner.scanImages(c.reference);
        scanner.scanIncludedFiles(c.reference);
        // Both scans run over every reference, and only the fitting one finds something, so their
        // union holds a single target.
        const QSet<QString> targets = scanner.imageURLs() + scanner.fileNames();
        // This has to stop the test when the set is empty, since the next line dereferences its
        // first element.
        ASSERT_EQ(targets.size(), 1) << c.label;
        EXPECT_EQ(paths.contains(*targets.cbegin()), c.resolves) << c.label;
    }
}

} // namespace AssetsDataSourceTests
