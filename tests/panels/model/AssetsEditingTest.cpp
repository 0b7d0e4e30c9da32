/*
 * Runs the operations that change a document's assets and includes: dropping a file in, renaming,
 * deleting and writing a preview copy. Images are stored in the document's assets folder, whereas
 * text documents are kept as bookmarks under a name. A rename has to change the stored entry and
 * the references in the text together and as one undo step, while a deletion leaves the text
 * alone. The tests use real files in temporary folders where a URL is needed and otherwise build
 * the document's contents in memory.
 */
#include "panels/model/AssetsEditing.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/Bookmark.h"
#include "platform/FileWrapper.h"
#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace AssetsEditingTests {

namespace {

// Creates the folder if needed and overwrites a file of the same name. The file is closed, and so
// flushed, when the function returns. EXPECT_TRUE is used because the ASSERT macros cannot stand
// in a function that returns a value.
QUrl writeFile(const QString& folder, const QString& name, const QByteArray& contents)
{
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return QUrl::fromLocalFile(file.fileName());
}

// Gives each file its own name as contents, so that after a rename a test can still tell which
// file it has.
FileWrapper assetsWith(const QStringList& names)
{
    QMap<QString, FileWrapper> children;
    for (const QString& name : names)
        children.insert(name, FileWrapper::regularFile(name.toUtf8(), name));
    return FileWrapper::directory(children, u"assets"_s);
}

// Lists the stored names in sorted order, as the keys of a map, and gives an empty list for a
// document without assets.
QStringList assetNames(const Document& document)
{
    return document.assets() ? document.assets()->fileWrappers().keys() : QStringList();
}

} // namespace

TEST(AssetsEditing, DroppedImagesGetAFreeNameWithTheLowerCasedExtension)
{
    QTemporaryDir dir;
    struct Case {
        QString dropped;
        QStringList present;
        QString stored;
    };
    // A number is added only when the exact name is taken: with Photo.png and Photo 2.png present
    // the next free one is Photo 3.png. The parentheses in "Shot (1)" are dropped. A stored "Shot
    // 1.PNG" does not block "Shot 1.png", because case counts, but a stored "Shot 1.png" does and
    // leads to "Shot 1 2.png".
    const QList<Case> cases = {
        { u"Photo.png"_s, { u"Photo.png"_s, u"Photo 2.png"_s }, u"Photo 3.png"_s },
        { u"Photo.PNG"_s, {}, u"Photo.png"_s },
        { u"Shot (1).png"_s, { u"Shot 1.PNG"_s }, u"Shot 1.png"_s },
        { u"Shot (1).png"_s, { u"Shot 1.png"_s }, u"Shot 1 2.png"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped.toStdString() + " over " + c.present.join(u',').toStdString());
        const auto document = Document::make();
        if (!c.present.isEmpty())
            document->setAssets(assetsWith(c.present));
        const QUrl url = writeFile(dir.path(), c.dropped, "pixels");
        EXPECT_EQ(AssetsEditing::includeFile(*document, url), c.stored);
        EXPECT_EQ(document->assets()->fileWrapper(c.stored).regularFileContents(), "pixels");
        // Holds as well for the case that starts without assets, where the drop itself has to
        // create the folder under this name.
        EXPECT_EQ(document->assets()->preferredFilename(), u"assets"_s);
        // The edited mark comes from the drop: setting up the assets does not raise it, as the
        // refused rename in a later test shows.
        EXPECT_TRUE(document->isDocumentEdited());
    }
}

TEST(AssetsEditing, DroppedDocumentsAreIncludedUnderTheirOwnNameAndOthersAreIgnored)
{
    QTemporaryDir dir;
    const auto document = Document::make();
    // Unlike an image, an included document keeps the case of its extension.
    EXPECT_EQ(AssetsEditing::includeFile(*document, writeFile(dir.path(), u"Notes.MD"_s, "# Notes")),
        u"Notes.MD"_s);
    // An extension of neither kind gives no name and leaves no entry behind.
    EXPECT_EQ(AssetsEditing::includeFile(*document, writeFile(dir.path(), u"data.xyz"_s, "x")), std::nullopt);
    EXPECT_EQ(document->includes().keys(), QStringList { u"Notes.MD"_s });
    EXPECT_FALSE(document->assets().has_value());
}

TEST(AssetsEditing, TheSameDocumentDroppedTwiceKeepsOneEntryAndAnotherOfThatNameGetsAFreeName)
{
    QTemporaryDir dir;
    const auto document = Document::make();
    // Two folders allow two different files with the same name, so only their locations can tell
    // them apart.
    const QUrl first = writeFile(dir.path() + u"/a"_s, u"Chapter.md"_s, "one");
    const QUrl other = writeFile(dir.path() + u"/b"_s, u"Chapter.md"_s, "two");

    EXPECT_EQ(AssetsEditing::addToIncludes(*document, first), u"Chapter.md"_s);
    EXPECT_EQ(AssetsEditing::addToIncludes(*document, first), u"Chapter.md"_s);
    EXPECT_EQ(document->includes().size(), 1);

    // A different file must not take over the entry the text already refers to.
    EXPECT_EQ(AssetsEditing::addToIncludes(*document, other), u"Chapter 2.md"_s);
    // Both entries must lead back to their own file, so the second drop has neither replaced nor
    // redirected the first bookmark.
    EXPECT_EQ(Bookmark::resolve(document->includes().value(u"Chapter.md"_s)), first);
    EXPECT_EQ(Bookmark::resolve(document->includes().value(u"Chapter 2.md"_s)), other);
}

TEST(AssetsEditing, NamesThatCannotNameAFileAreRefused)
{
    // Covers an empty name, blanks only, both kinds of path separator and a leading dot.
    for (const QString& name : { QString(), u"  "_s, u"a/b"_s, u"/"_s, u".hidden"_s, u"a\\b"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(AssetsEditing::nameProblem(name).has_value());
    }
    EXPECT_FALSE(AssetsEditing::nameProblem(u"Cover 2"_s).has_value());

    // A refused name leaves the document and its text as they were.
    const auto document = Document::make();
    document->setAssets(assetsWith({ u"Photo.png"_s }));
    document->textStorage()->setString(u"![Photo](assets/Photo.png)"_s);
    const auto result = AssetsEditing::rename(
        *document, AssetItem::fromIdentifier(AssetItemType::image, u"Photo.png"_s), u"x/y"_s, nullptr);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(result.identifier.isEmpty());
    EXPECT_EQ(assetNames(*document), QStringList { u"Photo.png"_s });
    EXPECT_EQ(document->textStorage()->string(), u"![Photo](assets/Photo.png)"_s);
    // None of the setup calls marks the document as edited, so a mark here could only come from
    // the rename.
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST(AssetsEditing, ANewImageNameRewritesTheReferencesAndUndoesInOneStep)
{
    const auto document = Document::make();
    document->setAssets(assetsWith({ u"Photo.png"_s, u"Cover.png"_s }));
    // The three references differ in form: plain, with a blank before the path, and with a title
    // after it. Only the first two may change.
    const QString text
        = u"![Photo](assets/Photo.png)\nSee ![p]( assets/Photo.png) and ![q](assets/Photo.png \"t\").\n"_s;
    document->textStorage()->setString(text);
    TextEngine engine(document->textStorage(), document->undoManager());

    const auto result = AssetsEditing::rename(
        *document, AssetItem::fromIdentifier(AssetItemType::image, u"Photo.png"_s), u"Cover"_s, &engine);
    // The new name is given without an extension, and the item's own is added. Cover.png is taken,
    // so the result is Cover 2.png.
    EXPECT_EQ(result.identifier, u"Cover 2.png"_s);
    // "Cover 2.png" sorts before "Cover.png" because a blank has a lower code than a dot.
    EXPECT_EQ(assetNames(*document), (QStringList { u"Cover 2.png"_s, u"Cover.png"_s }));
    // The contents are still the old name, which shows that the file was moved and not replaced by
    // Cover.png.
    EXPECT_EQ(document->assets()->fileWrapper(u"Cover 2.png"_s).regularFileContents(), "Photo.png");
    // The alternative text stays; a target with a title is not a reference to the file.
    EXPECT_EQ(document->textStorage()->string(),
        u"![Photo](assets/Cover 2.png)\nSee ![p]( assets/Cover 2.png) and ![q](assets/Photo.png \"t\").\n"_s);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->isBuildPending());

    // A single undo must bring back both the text and the stored name; if they were separate
    // steps, canUndo() would still be true afterwards.
    document->undoManager()->undo();
    EXPECT_EQ(document->textStorage()->string(), text);
    EXPECT_EQ(assetNames(*document), (QStringList { u"Cover.png"_s, u"Photo.png"_s }));
    EXPECT_FALSE(document->undoManager()->canUndo());

    document->undoManager()->redo();
    EXPECT_EQ(assetNames(*document), (QStringList { u"Cover 2.png"_s, u"Cover.png"_s }));
    EXPECT_TRUE(document->textStorage()->string().startsWith(u"![Photo](assets/Cover 2.png)"_s));
}

TEST(AssetsEditing, ANewIncludeNameKeepsTheBookmarkAndRewritesExactDirectivesOnly)
{
    const auto document = Document::make();
    // The value need not be a usable bookmark here, since a rename only moves it to another key
    // without changing it.
    document->setIncludes({ { u"Chapter.md"_s, "bookmark" } });
    document->textStorage()->setString(
        u"{{INCLUDE: Chapter.md}}\n{{include:Chapter.md}}\n{{INCLUDE: Chapter.md }}\n"_s);

    // Without an editor the change still forms one undo step.
    const auto result = AssetsEditing::rename(
        *document, AssetItem::fromIdentifier(AssetItemType::file, u"Chapter.md"_s), u"Part One"_s, nullptr);
    EXPECT_EQ(result.identifier, u"Part One.md"_s);
    // Comparing the whole map also shows that the old key is gone.
    EXPECT_EQ(document->includes(), (QMap<QString, QByteArray> { { u"Part One.md"_s, "bookmark" } }));
    // The third directive has a blank before its braces, so its target is "Chapter.md " and names
    // something else.
    EXPECT_EQ(document->textStorage()->string(),
        u"{{INCLUDE: Part One.md}}\n{{include:Part One.md}}\n{{INCLUDE: Chapter.md }}\n"_s);

    document->undoManager()->undo();
    EXPECT_EQ(document->includes(), (QMap<QString, QByteArray> { { u"Chapter.md"_s, "bookmark" } }));
    EXPECT_TRUE(document->textStorage()->string().startsWith(u"{{INCLUDE: Chapter.md}}"_s));
}

TEST(AssetsEditing, DeletingKeepsTheReferencesInTheText)
{
    const auto document = Document::make();
    document->setAssets(assetsWith({ u"Photo.png"_s, u"Map.gif"_s }));
    document->setIncludes({ { u"Chapter.md"_s, "bookmark" } });
    document->textStorage()->setString(u"![Photo](assets/Photo.png)"_s);

    EXPECT_TRUE(AssetsEditing::deleteItem(
        *document, AssetItem::fromIdentifier(AssetItemType::image, u"Photo.png"_s)));
    EXPECT_TRUE(AssetsEditing::deleteItem(
        *document, AssetItem::fromIdentifier(AssetItemType::file, u"Chapter.md"_s)));
    // Deleting something that is not there reports false and leaves the rest as it is.
    EXPECT_FALSE(
        AssetsEditing::deleteItem(*document, AssetItem::fromIdentifier(AssetItemType::image, u"Gone.png"_s)));
    EXPECT_EQ(assetNames(*document), QStringList { u"Map.gif"_s });
    EXPECT_TRUE(document->includes().isEmpty());
    // The reference to the deleted picture stays in the text, so it no longer resolves until such
    // a file is added again.
    EXPECT_EQ(document->textStorage()->string(), u"![Photo](assets/Photo.png)"_s);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->isBuildPending());
}

TEST(AssetsEditing, PreviewWritesTheCurrentImageIntoThePrivateFolderOnly)
{
    QTemporaryDir dir;
    const auto document = Document::make();
    document->setAssets(assetsWith({ u"Photo.png"_s }));
    const AssetItem photo = AssetItem::fromIdentifier(AssetItemType::image, u"Photo.png"_s);

    const auto url = AssetsEditing::previewURL(*document, photo, dir.path());
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toLocalFile(), dir.path() + u"/Photo.png"_s);

    // A changed asset is shown as it is now, not as the earlier copy.
    FileWrapper assets = *document->assets();
    assets.removeFileWrapper(u"Photo.png"_s);
    assets.addRegularFile("changed", u"Photo.png"_s);
    document->setAssets(assets);
    // The first copy still lies in the folder at this point, so this call has to overwrite it
    // rather than reuse it.
    ASSERT_TRUE(AssetsEditing::previewURL(*document, photo, dir.path()).has_value());
    QFile copy(dir.path() + u"/Photo.png"_s);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "changed");

    // Nothing resolves to a path relative to the current folder.
    const auto missing = AssetItem::fromIdentifier(AssetItemType::image, u"Gone.png"_s);
    EXPECT_EQ(AssetsEditing::previewURL(*document, missing, dir.path()), std::nullopt);
    EXPECT_EQ(AssetsEditing::previewURL(*document, photo, u"relative"_s), std::nullopt);
    // The document has no includes, so this item finds nothing to show.
    const auto include = AssetItem::fromIdentifier(AssetItemType::file, u"Chapter.md"_s);
    EXPECT_EQ(AssetsEditing::previewURL(*document, include, dir.path()), std::nullopt);

    // A stored name that is no plain leaf name is never written.
    document->setAssets(FileWrapper::directory({ { u"../escape.png"_s, FileWrapper::regularFile("x") } }));
    const auto escaping = AssetItem::fromIdentifier(AssetItemType::image, u"../escape.png"_s);
    // Joined to the folder "sub", the stored name would lead one level up, to escape.png in the
    // temporary folder itself. That is why the next check looks there.
    EXPECT_EQ(AssetsEditing::previewURL(*document, escaping, dir.path() + u"/sub"_s), std::nullopt);
    EXPECT_FALSE(QFile::exists(dir.path() + u"/escape.png"_s));
}

} // namespace AssetsEditingTests
