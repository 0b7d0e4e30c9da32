#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

enum class BinderItemType { folder = 0, file = 1 };

// One entry of a folder binder: a file or a folder of the opened folder tree. The item keeps a
// bookmark of its file, resolved again each time it is opened, so a file moved on the same
// volume is still found. Main thread only.
class BinderItem {
public:
    BinderItem(BinderItemType type, const QUrl& url);

    // The document type name chosen by the file extension ("Fountain", "Markdown", "Final Draft"
    // ...), "Document" when none applies. Case-insensitive.
    static QString documentTypeNameForExtension(const QString& extension);

    // Sorts the children by name in the file browser's order: case-insensitive, runs of digits
    // by numeric value, folders and files interleaved.
    void sortChildren();

    // The file the bookmark resolves to now; empty when there is none or it no longer resolves.
    std::optional<QUrl> resolvedURL() const;

    // Folder and file items as the tree holds them; the parent pointer is not owning.
    void appendChild(std::unique_ptr<BinderItem> child);
    QList<BinderItem*> childItems() const;

    QString id; // a random UUID, upper case
    BinderItemType type;
    QString name; // the last path component, extension included
    QString documentTypeName;
    bool isActive = false;
    std::optional<QByteArray> secureBookmark;
    BinderItem* parent = nullptr;

private:
    std::vector<std::unique_ptr<BinderItem>> m_children;
};

} // namespace tw
