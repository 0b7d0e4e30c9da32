/*
 * Changes a document's assets folder and includes table, and keeps the text's references in step
 * when an item is renamed. The containers are copied out, changed and set back, so a change takes
 * effect only at the set call. Dropped files are sorted by extension into one of the two
 * containers and get a name not yet taken there. Renaming is the one operation that also edits the
 * text, and it registers its own undo. Previews of images are written out to a folder the caller
 * supplies.
 */
#include "panels/model/AssetsEditing.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "panels/model/AssetTextScanner.h"
#include "platform/Bookmark.h"
#include "platform/FileWrapper.h"
#include "platform/Paths.h"
#include "platform/UndoManager.h"
#include "text/model/EditStep.h"
#include "text/model/EditorDropHandler.h"
#include "text/model/TextEngine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace tw {

namespace {

QString lastPathComponent(const QUrl& url)
{
    return QFileInfo(url.path()).fileName();
}

// The stored state a new name changes, taken and put back as a whole.
struct Containers {
    std::optional<FileWrapper> assets;
    QMap<QString, QByteArray> includes;

    static Containers of(const Document& document) { return { document.assets(), document.includes() }; }
    void applyTo(Document& document) const
    {
        document.setAssets(assets);
        document.setIncludes(includes);
    }
};

} // namespace

// True for every type but these two; the match is exact, so a spelling in other letter case counts
// as holding assets.
bool AssetsEditing::fileTypeHoldsAssets(const QString& fileType)
{
    return fileType != u"Fountain" && fileType != u"Fountain Revizedu Document";
}

// The same files the editor takes when they are dropped on the text.
const QStringList& AssetsEditing::imageExtensions()
{
    return EditorDropHandler::imageExtensions();
}

const QStringList& AssetsEditing::includeExtensions()
{
    return EditorDropHandler::includableExtensions();
}

// Counts up from 2 until isTaken says no: with "a.png" and "a 2.png" taken, the result is "a
// 3.png". The dot is added even for an empty extension, giving "README.".
QString AssetsEditing::freeName(
    const QString& base, const QString& extension, const std::function<bool(const QString&)>& isTaken)
{
    QString candidate = base + u'.' + extension;
    for (int counter = 2; isTaken(candidate); ++counter)
        candidate = base + u' ' + QString::number(counter) + u'.' + extension;
    return candidate;
}

std::optional<QString> AssetsEditing::includeFile(Document& document, const QUrl& url)
{
    const QString extension = AssetItem::pathExtension(lastPathComponent(url)).toLower();
    if (imageExtensions().contains(extension))
        return addImageToAssets(document, url);
    if (includeExtensions().contains(extension))
        return addToIncludes(document, url);
    return std::nullopt;
}

std::optional<QString> AssetsEditing::addImageToAssets(Document& document, const QUrl& url)
{
    FileWrapper assets = document.assets().value_or(FileWrapper());
    // Whatever is stored there without being a folder is replaced by an empty folder, since
    // children can only be added to a folder.
    if (!assets.isDirectory()) {
        assets = FileWrapper::directory({}, QStringLiteral("assets"));
        document.setAssets(assets);
    }
    const std::optional<QByteArray> contents = EditorDropHandler::readAssetFile(url);
    if (!contents)
        return std::nullopt;

    // An image reference ends at the first ")", so a parenthesis in the name would cut its target
    // short. "Scan (1).PNG" becomes the base "Scan 1" with the extension "png", stored as "Scan
    // 1.png" when that is free.
    QString fileName = lastPathComponent(url);
    fileName.remove(u'(');
    fileName.remove(u')');
    const QString base = AssetItem::deletingPathExtension(fileName);
    const QString extension = AssetItem::pathExtension(lastPathComponent(url)).toLower();
    const QMap<QString, FileWrapper> children = assets.fileWrappers();
    const QString candidate
        = freeName(base, extension, [&children](const QString& name) { return children.contains(name); });
    // The name the folder reports back is the one returned to the caller, as it is what a
    // reference must use; an empty one means nothing was stored.
    const QString stored = assets.addRegularFile(*contents, candidate);
    if (stored.isEmpty())
        return std::nullopt;
    document.setAssets(assets);
    document.updateChangeCount(DocumentBase::ChangeType::Done);
    return stored;
}

std::optional<QString> AssetsEditing::addToIncludes(Document& document, const QUrl& url)
{
    // Made before the table is touched, so a file that cannot be bookmarked leaves the document
    // unchanged and unedited.
    const std::optional<QByteArray> bookmark = Bookmark::create(url);
    if (!bookmark)
        return std::nullopt;
    QMap<QString, QByteArray> includes = document.includes();
    const QString key = EditorDropHandler::storeInclude(includes, lastPathComponent(url), *bookmark);
    document.setIncludes(includes);
    document.updateChangeCount(DocumentBase::ChangeType::Done);
    return key;
}

// Checks the name as typed, without extension, and reports the first rule it breaks. Blanks are
// trimmed only for the emptiness test, so a name with blanks around it passes and keeps them.
std::optional<QString> AssetsEditing::nameProblem(const QString& newName)
{
    if (newName.trimmed().isEmpty())
        return QObject::tr("An asset needs a name.");
    if (newName.contains(u'/'))
        return QObject::tr("An asset name cannot contain \"/\".");
    if (!Paths::isSafeLeafName(newName) || newName.startsWith(u'.'))
        return QObject::tr("An asset name cannot contain \"\\\" or begin with \".\".");
    return std::nullopt;
}

// Works in two phases: first the new containers are built on a copy, where every failure returns
// with the document untouched, then containers and text are changed together inside one edit step.
AssetsEditing::RenameResult AssetsEditing::rename(
    Document& document, const AssetItem& item, const QString& newName, TextEngine* engine)
{
    if (const std::optional<QString> problem = nameProblem(newName))
        return { QString(), *problem };
    const std::shared_ptr<TextStorage> storage = document.textStorage();
    if (!storage)
        return {};

    const Containers before = Containers::of(document);
    Containers after = before;
    const QString& oldName = item.identifier();
    QString candidate;
    if (item.type() == AssetItemType::image) {
        if (!after.assets || !after.assets->isDirectory())
            return {};
        FileWrapper child = after.assets->fileWrapper(oldName);
        if (child.isNull())
            return {};
        // Taken out before a free name is sought, so the item does not collide with itself:
        // renaming "a.png" to "a" gives "a.png" again, not "a 2.png".
        after.assets->removeFileWrapper(oldName);
        const QMap<QString, FileWrapper> children = after.assets->fileWrappers();
        candidate = freeName(newName, item.fileExtension(),
            [&children](const QString& name) { return children.contains(name); });
        // The old stored name is cleared so that the new one decides. The name addFileWrapper
        // returns replaces the candidate, because the text must hold the name really stored.
        child.setPreferredFilename(candidate);
        child.setFilename(QString());
        candidate = after.assets->addFileWrapper(child);
        if (candidate.isEmpty())
            return {};
    } else {
        const auto it = after.includes.constFind(oldName);
        if (it == after.includes.cend())
            return {};
        const QByteArray bookmark = it.value();
        // Only the key changes; the bookmark moves over as it is, so the included file on disk is
        // not renamed.
        after.includes.remove(oldName);
        candidate = freeName(newName, item.fileExtension(),
            [&after](const QString& name) { return after.includes.contains(name); });
        after.includes.insert(candidate, bookmark);
    }

    // The text edits go through an engine so that they and the new name undo as one step.
    std::unique_ptr<TextEngine> ownEngine;
    // Shares the document's undo manager, so the edits land in the same history as they would
    // through the editor's engine.
    if (!engine) {
        ownEngine = std::make_unique<TextEngine>(storage, document.undoManager());
        engine = ownEngine.get();
    }
    const QString text = engine->string();
    // Found before any edit, by the old stored name. For an image the range covers just the file
    // name after "assets/", for an include the whole target, so the candidate fits both.
    const QList<Range> ranges = item.type() == AssetItemType::image
        ? AssetTextScanner::rangesOfImages(text, oldName)
        : AssetTextScanner::rangesOfIncludes(text, oldName);
    {
        EditStep step(*engine, QObject::tr("Rename Asset"));
        after.applyTo(document);
        Document* target = &document;
        if (UndoManager* undoManager = engine->undoManager()) {
            // The closures can outlive this call, so they hold both states by value and the
            // document through a QPointer, which turns null once the document is destroyed.
            const QPointer<Document> guarded(target);
            undoManager->registerUndo(
                [guarded, before] {
                    if (guarded) {
                        before.applyTo(*guarded);
                        guarded->requestRebuild();
                        guarded->textDidChange(std::nullopt);
                    }
                },
                [guarded, after] {
                    if (guarded) {
                        after.applyTo(*guarded);
                        guarded->requestRebuild();
                        guarded->textDidChange(std::nullopt);
                    }
                },
                QObject::tr("Rename Asset"));
        } else {
            document.updateChangeCount(DocumentBase::ChangeType::Done);
        }
        // Runs from the last range to the first: replacing 5 characters at 10 by 8 would shift a
        // range at 40 to 43, while starting at 40 leaves the one at 10 valid.
        for (auto it = ranges.crbegin(); it != ranges.crend(); ++it)
            engine->replaceCharacters(*it, candidate);
    }
    document.requestRebuild();
    return { candidate, QString() };
}

bool AssetsEditing::deleteItem(Document& document, const AssetItem& item)
{
    if (item.type() == AssetItemType::image) {
        std::optional<FileWrapper> assets = document.assets();
        if (!assets || !assets->removeFileWrapper(item.identifier()))
            return false;
        document.setAssets(assets);
    } else {
        QMap<QString, QByteArray> includes = document.includes();
        // QMap::remove returns how many entries went; zero means the name was not in the table,
        // and the document is then not marked edited.
        if (includes.remove(item.identifier()) == 0)
            return false;
        document.setIncludes(includes);
    }
    afterChange(document);
    return true;
}

void AssetsEditing::afterChange(Document& document)
{
    document.updateChangeCount(DocumentBase::ChangeType::Done);
    document.requestRebuild();
}

std::optional<QUrl> AssetsEditing::previewURL(
    const Document& document, const AssetItem& item, const QString& privateFolder)
{
    if (item.type() == AssetItemType::file)
        return document.secureURLWithIncludePath(item.path());
    // A relative folder would be resolved against the process's working directory, so only an
    // absolute one is accepted.
    if (!document.assets() || privateFolder.isEmpty() || !QDir::isAbsolutePath(privateFolder))
        return std::nullopt;
    const FileWrapper child = document.assets()->fileWrapper(item.identifier());
    const std::optional<QString> path = Paths::childPath(privateFolder, item.identifier());
    if (child.isNull() || !child.isRegularFile() || !path)
        return std::nullopt;
    // Written every time: the asset may have changed since the last look.
    if (!child.write(*path).isNull())
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

} // namespace tw
