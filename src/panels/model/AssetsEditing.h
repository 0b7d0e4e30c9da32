#pragma once

#include "panels/model/AssetItem.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tw {

class Document;
class TextEngine;

// What the assets panel does to a document: files dropped on its list, new names, deletions and
// the file a preview shows. Main thread only; files are read synchronously.
class AssetsEditing {
public:
    // The file types whose documents cannot hold assets (compared exactly with the file type).
    static bool fileTypeHoldsAssets(const QString& fileType);

    // Dropped files by extension (lower case): images are copied into the assets folder,
    // documents are remembered in the includes table; anything else is ignored.
    static const QStringList& imageExtensions();
    static const QStringList& includeExtensions();

    // `base` + "." + `extension` when that is free, else `base` + " 2." + `extension`, " 3", ...
    // Names are compared exactly, with case.
    static QString freeName(
        const QString& base, const QString& extension, const std::function<bool(const QString&)>& isTaken);

    // Sorts a dropped file into addImageToAssets() or addToIncludes() by its extension; the
    // stored name, or nothing when the file was ignored or could not be stored.
    static std::optional<QString> includeFile(Document& document, const QUrl& url);
    // Copies the image into the assets folder (made when missing) under a free name formed from
    // the file's name without "(" and ")" and its lower-cased extension. Marks the document
    // edited; the text is not touched.
    static std::optional<QString> addImageToAssets(Document& document, const QUrl& url);
    // Remembers the file in the includes table under its own file name. Dropping the same file
    // again renews its entry; a different file of an included name gets a free name instead of
    // taking over that entry. Marks the document edited.
    static std::optional<QString> addToIncludes(Document& document, const QUrl& url);

    // Why `newName` cannot name an asset (empty, or holding "/" or another character a file name
    // cannot hold), or nothing when it can.
    static std::optional<QString> nameProblem(const QString& newName);

    struct RenameResult {
        // The file name the item is stored under now; empty when nothing changed.
        QString identifier;
        // Set when the name was refused; nothing changed then.
        QString error;
    };
    // Files the item again under `newName` + its lower-cased extension (made free) and rewrites
    // every reference to the old file name in the text. The text edits go through `engine`
    // (the editor's, or one made on the document's text when it is null) and form one undo step
    // together with the new name, so undoing it restores both. An item whose file is gone, or a
    // document without text, changes nothing.
    static RenameResult rename(
        Document& document, const AssetItem& item, const QString& newName, TextEngine* engine);

    // Removes the item's file from the assets folder or its entry from the includes table; the
    // references in the text stay. False when there was nothing to remove.
    static bool deleteItem(Document& document, const AssetItem& item);

    // What follows a deletion or a new name: the document counts as edited and rebuilds its PDF.
    static void afterChange(Document& document);

    // The file to show for the item: an image is written (always anew, so a changed asset never
    // shows stale) into `privateFolder` under its stored name, which must be a plain leaf name;
    // an include is the file its bookmark resolves to. Nothing when there is no such file.
    static std::optional<QUrl> previewURL(
        const Document& document, const AssetItem& item, const QString& privateFolder);
};

} // namespace tw
