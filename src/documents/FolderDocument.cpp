/*
 * Turns a folder on disk into a binder tree that the document owns, replacing any earlier tree
 * whole.
 */
#include "documents/FolderDocument.h"

#include <QUrl>

namespace tw {

FolderDocument::FolderDocument(QObject* parent)
    : DocumentBase(parent)
{
}

FolderDocument::~FolderDocument() = default;

const QString& FolderDocument::typeName()
{
    static const QString name = QStringLiteral("Folder");
    return name;
}

bool FolderDocument::readFromPath(const QString& path, const QString&, Error*)
{
    auto root = std::make_unique<BinderItem>(BinderItemType::folder, QUrl::fromLocalFile(path));
    Binder::readFolder(path, *root);
    // Destroys the previous tree, so pointers from binder() do not survive another read.
    m_binder = std::make_unique<Binder>(std::move(root));
    return true;
}

} // namespace tw
