/*
 * Opens real folders from temporary directories as FolderDocument and checks the tree of
 * BinderItem nodes that its Binder holds: the order of names, packages, symbolic links and paths
 * that cannot be listed. From a node, documentForItem leads to a Document, or to null with an
 * error code that tells a missing file from an unreadable one. The last test goes through
 * DocumentController instead, which first has to choose a type for the path. Nodes are reached by
 * pointer or reference into the tree, so each test keeps the folder document alive while it uses
 * them.
 */
#include "documents/Binder.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/FolderDocument.h"
#include "platform/DocumentController.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    TestSupport::writeFileMakingFolders(path, bytes);
}

// Gives the direct children in the order of the tree, without sorting, so that comparing the list
// also checks the order.
QStringList names(const BinderItem& item)
{
    QStringList result;
    for (const BinderItem* child : item.childItems())
        result.append(child->name);
    return result;
}

// Looks at direct children only and compares names exactly, case included; null if there is none.
// The result points into the tree and is not the caller's to delete.
const BinderItem* child(const BinderItem& item, const QString& name)
{
    for (const BinderItem* c : item.childItems()) {
        if (c->name == name)
            return c;
    }
    return nullptr;
}

// Reads the folder without a controller. The checks apply to every caller, so even a path that
// cannot be listed must read without an error and still give a binder.
std::unique_ptr<FolderDocument> openFolder(const QString& path)
{
    auto document = std::make_unique<FolderDocument>();
    Error error;
    EXPECT_TRUE(document->readFromPath(path, FolderDocument::typeName(), &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_NE(document->binder(), nullptr);
    return document;
}

} // namespace

TEST(FolderBinder, ListsByNameSkippingHiddenAndReadsPackagesAsFolders)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"b.fountain"_s), "INT. HOUSE - DAY\n");
    writeFile(dir.filePath(u"a.md"_s), "# A\n");
    // By character codes "Scene 10.txt" would come first, as "S" sorts before "s" and "1" before
    // "2". The expected order ignores case and compares 2 with 10 as numbers.
    writeFile(dir.filePath(u"Notes/Scene 10.txt"_s), "ten");
    writeFile(dir.filePath(u"Notes/scene 2.txt"_s), "two");
    writeFile(dir.filePath(u".hidden.fountain"_s), "x");
    writeFile(dir.filePath(u"Draft.textbundle/text.md"_s), "# Draft\n");
    writeFile(dir.filePath(u"Draft.textbundle/info.json"_s), "{}");
    QDir().mkpath(dir.filePath(u"Draft.textbundle/assets"_s));
    QDir().mkpath(dir.filePath(u"Empty"_s));

    auto document = openFolder(dir.path());
    const BinderItem& root = document->binder()->rootItem();
    EXPECT_EQ(root.type, BinderItemType::folder);
    // Files and folders are mixed in one order: "Draft.textbundle" stands between "b.fountain" and
    // "Empty". The hidden file is absent.
    EXPECT_EQ(names(root),
        (QStringList { u"a.md"_s, u"b.fountain"_s, u"Draft.textbundle"_s, u"Empty"_s, u"Notes"_s }));

    const BinderItem* notes = child(root, u"Notes"_s);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->type, BinderItemType::folder);
    EXPECT_EQ(notes->parent, &root);
    EXPECT_EQ(names(*notes), (QStringList { u"scene 2.txt"_s, u"Scene 10.txt"_s }));

    const BinderItem* bundle = child(root, u"Draft.textbundle"_s);
    ASSERT_NE(bundle, nullptr);
    // A package is listed like any folder, with its inner files as children; only the document
    // type name tells it apart.
    EXPECT_EQ(bundle->type, BinderItemType::folder);
    EXPECT_EQ(bundle->documentTypeName, u"TextBundle"_s);
    EXPECT_EQ(names(*bundle), (QStringList { u"assets"_s, u"info.json"_s, u"text.md"_s }));

    EXPECT_TRUE(child(root, u"Empty"_s)->childItems().isEmpty());
    // A plain folder gets the same name as an unknown extension.
    EXPECT_EQ(child(root, u"Empty"_s)->documentTypeName, u"Document"_s);
    // Checked first because an empty id would also equal its own upper-case form in the next line.
    EXPECT_FALSE(root.childItems().first()->id.isEmpty());
    EXPECT_EQ(root.childItems().first()->id, root.childItems().first()->id.toUpper());
}

// The lookup ignores case, and an unknown or empty extension falls back to "Document" instead of
// an empty name.
TEST(FolderBinder, TypeNamesByExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        { "fountain", "Fountain" },
        { "FOUNTAIN", "Fountain" },
        { "tarnwick", "TarnwickZipDocument" },
        { "md", "Markdown" },
        { "mdown", "Markdown" },
        { "markdown", "Markdown" },
        { "txt", "Plain Text" },
        { "pdf", "PDF Document" },
        { "FDX", "Final Draft" },
        { "textbundle", "TextBundle" },
        { "docx", "Document" },
        { "", "Document" },
    };
    for (const auto& [extension, typeName] : cases) {
        EXPECT_EQ(BinderItem::documentTypeNameForExtension(QString::fromLatin1(extension)),
            QString::fromLatin1(typeName))
            << extension;
    }
}

TEST(FolderBinder, OpensItemsAndReportsMissingOrUnreadableFiles)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"b.fountain"_s), "INT. HOUSE - DAY\n");
    writeFile(dir.filePath(u"gone.md"_s), "# Gone\n");
    // These bytes are not valid UTF-8: 0xff never occurs in it, and the last byte begins a
    // sequence that is not finished.
    writeFile(dir.filePath(u"broken.fountain"_s), QByteArrayLiteral("\xff\xfe\xfd not text \xc3"));

    auto document = openFolder(dir.path());
    const Binder& binder = *document->binder();
    const BinderItem& root = binder.rootItem();

    Error error;
    std::unique_ptr<Document> opened = binder.documentForItem(*child(root, u"b.fountain"_s), &error);
    ASSERT_NE(opened, nullptr) << error.localizedDescription.toStdString();
    EXPECT_EQ(opened->fileType(), u"Fountain"_s);
    EXPECT_EQ(opened->filePath(), dir.filePath(u"b.fountain"_s));
    // Reading the file in must not count as an edit.
    EXPECT_FALSE(opened->isDocumentEdited());

    // Removed only after the tree was built, so the item is still listed and the missing file is
    // noticed when the item is opened.
    ASSERT_TRUE(QFile::remove(dir.filePath(u"gone.md"_s)));
    error = Error();
    EXPECT_EQ(binder.documentForItem(*child(root, u"gone.md"_s), &error), nullptr);
    EXPECT_EQ(error.code, Binder::NoFile);

    // A file that cannot be read is reported, never handed out as an empty document that could
    // later be saved over it.
    error = Error();
    EXPECT_EQ(binder.documentForItem(*child(root, u"broken.fountain"_s), &error), nullptr);
    EXPECT_EQ(error.code, Binder::ReadFailed);
    EXPECT_FALSE(error.localizedDescription.isEmpty());
}

TEST(FolderBinder, SymbolicLinksAreNotFollowed)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"Act/one.fountain"_s), "INT. A - DAY\n");
    // The link sits in "Act" and points to the folder above it, so a listing that followed it
    // would go round without end.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(u"Act/loop"_s)));

    auto document = openFolder(dir.path());
    const BinderItem* act = child(document->binder()->rootItem(), u"Act"_s);
    ASSERT_NE(act, nullptr);
    const BinderItem* loop = child(*act, u"loop"_s);
    ASSERT_NE(loop, nullptr);
    // The link itself is listed, but as an item without children.
    EXPECT_TRUE(loop->childItems().isEmpty());
}

// Paths no one can list, root included: one below a regular file and one inside a loop of
// symbolic links. Each gives an empty tree while a readable folder beside them still lists.
TEST(FolderBinder, UnlistableFolderGivesEmptyTree)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"Readable/a.fountain"_s), "INT. HOUSE - DAY\n");
    writeFile(dir.filePath(u"file.txt"_s), "not a folder");
    // Makes loop-a point to loop-b, which does not exist yet; a symbolic link may be made before
    // its target. The next line closes the circle.
    ASSERT_TRUE(QFile::link(dir.filePath(u"loop-b"_s), dir.filePath(u"loop-a"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"loop-a"_s), dir.filePath(u"loop-b"_s)));

    const QString unlistable[] = { dir.filePath(u"file.txt/folder"_s), dir.filePath(u"loop-a/folder"_s),
        dir.filePath(u"loop-a"_s), u"/nonexistent/folder/for/binder"_s };
    for (const QString& path : unlistable) {
        // Makes sure that the path really cannot be listed on this system, as an empty tree would
        // otherwise prove nothing.
        ASSERT_FALSE(QDir(path).exists()) << path.toStdString();
        auto document = openFolder(path);
        EXPECT_TRUE(document->binder()->rootItem().childItems().isEmpty()) << path.toStdString();
    }
    auto readable = openFolder(dir.filePath(u"Readable"_s));
    EXPECT_EQ(names(readable->binder()->rootItem()), QStringList({ u"a.fountain"_s }));
}

TEST(FolderBinder, DirectoriesOpenAsFoldersUnlessAnExtensionClaimsThem)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"Project/a.fountain"_s), "INT. A - DAY\n");
    writeFile(dir.filePath(u"Act.One/b.fountain"_s), "INT. B - DAY\n");
    writeFile(dir.filePath(u"Draft.textbundle/text.md"_s), "# Draft\n");
    writeFile(dir.filePath(u"plain"_s), "no extension");
    DocumentController controller;
    // Without the registered types the controller could not tell a package by its extension.
    DocumentTypes::registerAllTypes(controller);

    // A package folder keeps its own type; a dotted folder name that no type claims is a folder.
    const std::pair<const char*, QString> cases[] = {
        { "Project", FolderDocument::typeName() },
        { "Act.One", FolderDocument::typeName() },
        { "Draft.textbundle", DocumentTypes::tarnwickPackage() },
        { "plain", QString() },
    };
    // "Act.One" has the extension "One", which no type claims, so it falls back to a folder. The
    // fallback is for directories only: the regular file "plain" gets an empty type name.
    for (const auto& [name, typeName] : cases)
        EXPECT_EQ(controller.typeForPath(dir.filePath(QString::fromLatin1(name))), typeName) << name;

    Error error;
    auto* folder
        = qobject_cast<FolderDocument*>(controller.openDocument(dir.filePath(u"Project"_s), false, &error));
    ASSERT_NE(folder, nullptr) << error.localizedDescription.toStdString();
    ASSERT_NE(folder->binder(), nullptr);
    EXPECT_EQ(folder->binder()->rootItem().childItems().size(), 1);
    // The controller gives the document the canonical path, which differs from the one passed in
    // when the temporary directory lies behind a symbolic link.
    EXPECT_EQ(folder->filePath(), QFileInfo(dir.filePath(u"Project"_s)).canonicalFilePath());
}
