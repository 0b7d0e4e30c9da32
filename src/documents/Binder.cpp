/*
 * Turns a folder on disk into a tree of binder items and opens the document behind one of them.
 * readFolder fills the item it is given, depth first, adding each child before descending into it.
 * documentForItem goes from the item's bookmark to a path, makes a document for the path's
 * extension and returns it only after the read succeeded.
 */
#include "documents/Binder.h"

#include "documents/Document.h"
#include "documents/DocumentClassForType.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tw {

Binder::Binder(std::unique_ptr<BinderItem> rootItem)
    : m_rootItem(std::move(rootItem))
{
}

QString Binder::errorDomain()
{
    return QStringLiteral("Binder");
}

void Binder::readFolder(const QString& path, BinderItem& item)
{
    const QDir dir(path);
    if (!dir.exists() || !dir.isReadable())
        return;
    // QDir leaves out names beginning with a full stop unless asked for hidden entries.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QUrl url = QUrl::fromLocalFile(entry.absoluteFilePath());
        // isDir() is also true for a link to a directory, so such a link is listed as a folder
        // item but stays empty.
        const bool descend = entry.isDir() && !entry.isSymLink();
        auto child = std::make_unique<BinderItem>(
            entry.isDir() ? BinderItemType::folder : BinderItemType::file, url);
        // Taken before the move, which leaves child null; the item itself keeps its address inside
        // its new owner.
        BinderItem* added = child.get();
        item.appendChild(std::move(child));
        if (descend)
            readFolder(entry.absoluteFilePath(), *added);
    }
    item.sortChildren();
}

std::unique_ptr<Document> Binder::documentForItem(const BinderItem& item, Error* error) const
{
    const std::optional<QUrl> url = item.resolvedURL();
    const QString path = url ? url->toLocalFile() : QString();
    // A bookmark that does not resolve and a URL that is not a local file both arrive here as an
    // empty path.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Error::report(error,
            Error(errorDomain(), NoFile,
                QCoreApplication::translate("Binder", "The file “%1” can no longer be found.")
                    .arg(item.name)));
        return nullptr;
    }
    std::unique_ptr<Document> document = makeDocumentForExtension(QFileInfo(path).suffix());
    document->setFileType(item.documentTypeName);
    Error readError;
    // The content is read through the canonical path, with links resolved, while the document is
    // later given the path the bookmark produced.
    if (!document->readFromPath(QFileInfo(path).canonicalFilePath(), item.documentTypeName, &readError)) {
        Error::report(error,
            Error(errorDomain(), ReadFailed,
                QCoreApplication::translate("Binder", "The file “%1” could not be read: %2")
                    .arg(item.name, readError.localizedDescription)));
        return nullptr;
    }
    document->setFilePath(path);
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    return document;
}

} // namespace tw
