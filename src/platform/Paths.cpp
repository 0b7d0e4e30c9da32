/*
 * Computes folder paths from Qt's standard locations and checks names and folders before they are
 * used. childPath joins a name only once isSafeLeafName accepts it, and removeFolderInsideCaches
 * compares resolved paths before it deletes.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tw {

QString Paths::applicationSupport()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tarnwick");
}

QString Paths::caches()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString Paths::temporary()
{
    return QDir::tempPath();
}

QString Paths::previewCache()
{
    return caches() + QStringLiteral("/Tarnwick-2/previews");
}

QString Paths::reportsCache()
{
    return caches() + QStringLiteral("/Tarnwick-2/reports");
}

QString Paths::unzippedDocuments()
{
    return caches() + QStringLiteral("/com.fernvaleworks.Tarnwick/UnzippedDocuments");
}

bool Paths::isSafeLeafName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == QChar(u'\0'))
            return false;
    }
    return true;
}

std::optional<QString> Paths::childPath(const QString& directory, const QString& leaf)
{
    if (!isSafeLeafName(leaf))
        return std::nullopt;
    if (directory.endsWith(u'/'))
        return directory + leaf;
    return directory + u'/' + leaf;
}

bool Paths::removeFolderInsideCaches(const QString& cachesFolder, const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder would pass it; the link test has to stand
    // beside it.
    if (info.isSymLink() || !info.isDir())
        return false;
    const QString base = QFileInfo(cachesFolder).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, which refuses the deletion. The
    // added slash demands a true descendant: with base "/c/app", neither "/c/app" itself nor
    // "/c/app2/x" passes, while "/c/app/x" does.
    if (base.isEmpty() || real.isEmpty() || base == QStringLiteral("/") || !real.startsWith(base + u'/'))
        return false;
    return QDir(real).removeRecursively();
}

} // namespace tw
