#include "app/model/PreviewCache.h"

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
    const QString path = folder(cachesFolder);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return false;
    const QString base = QFileInfo(cachesFolder).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    if (base.isEmpty() || real.isEmpty() || base == QStringLiteral("/") || !real.startsWith(base + u'/'))
        return false;
    return QDir(real).removeRecursively();
}

} // namespace tw
