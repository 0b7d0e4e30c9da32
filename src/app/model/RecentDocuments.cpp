/*
 * Keeps a newest-first list of absolute document paths in the preferences, with no copy in memory.
 * Reading filters out bad and repeated entries, and noting a path writes that filtered list back.
 */
#include "app/model/RecentDocuments.h"

#include "platform/UserDefaults.h"

#include <QDir>

namespace tw {

RecentDocuments::RecentDocuments(UserDefaults& defaults)
    : m_defaults(defaults)
{
}

const QString& RecentDocuments::defaultsKey()
{
    static const QString key = QStringLiteral("RecentDocumentPaths");
    return key;
}

QStringList RecentDocuments::paths() const
{
    QStringList result;
    for (const QVariant& value : m_defaults.arrayForKey(defaultsKey())) {
        const QString path = value.toString();
        if (!path.isEmpty() && QDir::isAbsolutePath(path) && !result.contains(path))
            result.append(path);
        if (result.size() == limit)
            break;
    }
    return result;
}

void RecentDocuments::noteDocumentPath(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return;
    QStringList list = paths();
    // Removing before prepending moves a known path to the front: noting B in [A, B] gives [B, A].
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > limit)
        list.removeLast();
    m_defaults.set(defaultsKey(), list);
}

void RecentDocuments::clear()
{
    m_defaults.removeObject(defaultsKey());
}

} // namespace tw
