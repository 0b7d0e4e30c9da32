/*
 * Builds the path of the preview folder, removes that folder and hands out new file names in it.
 * Clearing and naming both take the path from folder(), so they agree on the place.
 */
#include "window/model/PreviewCache.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace tw {

QString PreviewCache::folder(const QString& cachesFolder)
{
    if (cachesFolder.isEmpty() || !QDir::isAbsolutePath(cachesFolder))
        return QString();
    // Cleaning merges the doubled slash that a base path ending in one would leave.
    return QDir::cleanPath(cachesFolder + QStringLiteral("/Tarnwick-2/previews"));
}

bool PreviewCache::clear(const QString& cachesFolder)
{
    return Paths::removeFolderInsideCaches(cachesFolder, folder(cachesFolder));
}

QString PreviewCache::newFilePath(const QString& cachesFolder)
{
    const QString previews = folder(cachesFolder);
    // mkpath() also succeeds when the folder exists already. Only the folder is made; the file
    // itself is left to the caller.
    if (previews.isEmpty() || !QDir().mkpath(previews))
        return QString();
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QDir(previews).filePath(name + QStringLiteral(".pdf"));
}

} // namespace tw
