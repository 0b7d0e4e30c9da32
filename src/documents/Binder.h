#pragma once

#include "documents/BinderItem.h"
#include "platform/Error.h"

#include <QPointer>
#include <memory>

namespace tw {

class Binder;
class Document;

// The part of the folder window that opens the document of a selected item.
class BinderDelegate {
public:
    virtual ~BinderDelegate() = default;
    virtual void loadDocument(Binder& binder, BinderItem* item) = 0;
};

// The tree of a folder opened as a project, read once when the folder is opened. The binder
// never writes: files are neither created, renamed, moved nor deleted through it.
class Binder {
public:
    explicit Binder(std::unique_ptr<BinderItem> rootItem);

    BinderItem& rootItem() const { return *m_rootItem; }

    // The folder window, which opens documents; not owned.
    BinderDelegate* delegate = nullptr;

    // Reads the folder at `path` into `item`, recursively: hidden entries are skipped, every
    // directory (packages included) becomes a folder item read at once, and each folder's
    // children are sorted by name. Symbolic links are listed but never followed, so a link back
    // up the tree cannot loop. A folder that cannot be listed keeps no children.
    static void readFolder(const QString& path, BinderItem& item);

    // Opens the item's file with the document class its extension asks for. Returns nothing,
    // with `error` set, when the item has no bookmark, the bookmark no longer resolves (the file
    // was deleted) or the file cannot be read: a document whose read failed is never handed out
    // as if it held the file. The document is not added to the document controller.
    std::unique_ptr<Document> documentForItem(const BinderItem& item, Error* error = nullptr) const;

    static QString errorDomain(); // "Binder"
    enum ErrorCode { NoFile = 1, ReadFailed = 2 };

private:
    std::unique_ptr<BinderItem> m_rootItem;
};

} // namespace tw
