/*
 * Works out the previews folder under an absolute caches folder and removes it; an empty or
 * relative caches folder gives an empty path instead.
 */
#include "app/model/PreviewCache.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace tw {

QString PreviewCache::folder(const QString& cachesFolder)
{
    if (cachesFolder.isEmpty() || !QDir::isAbsolutePath(cachesFolder))
        return QString();
    return QDir::cleanPath(cachesFolder + QStringLiteral("/Tarnwick-2/previews"));
}

bool PreviewCache::clear(const QString& cachesFolder)
{
    return Paths::removeFolderInsideCaches(cachesFolder, folder(cachesFolder));
}

} // namespace tw
