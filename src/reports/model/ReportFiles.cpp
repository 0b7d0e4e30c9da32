/*
 * Names the folder for report files and makes or removes it. newFilePath() and clear() both take
 * the path from folder(), whose empty result marks an unusable caches folder. newFilePath()
 * creates the folder but not the file.
 */
#include "reports/model/ReportFiles.h"

#include "platform/Paths.h"
#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace tw {

const QString& ReportFiles::errorDomain()
{
    static const QString value = QStringLiteral("ReportFiles");
    return value;
}

QString ReportFiles::folder(const QString& cachesFolder)
{
    // A relative path would otherwise depend on the process's current directory.
    if (cachesFolder.isEmpty() || !QDir::isAbsolutePath(cachesFolder))
        return QString();
    return QDir::cleanPath(cachesFolder + QStringLiteral("/Tarnwick-2/reports"));
}

std::optional<QString> ReportFiles::newFilePath(const QString& cachesFolder, Error* error)
{
    const QString path = folder(cachesFolder);
    if (path.isEmpty()) {
        Error::report(error,
            Error(errorDomain(), NoCachesFolder,
                QCoreApplication::translate("ReportFiles", "There is no folder for caches.")));
        return std::nullopt;
    }
    // mkpath() also succeeds for a folder that already exists, so repeated calls pass here.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        Error::report(error,
            Error(errorDomain(), FolderNotCreated,
                QCoreApplication::translate("ReportFiles", "The folder “%1” could not be created.")
                    .arg(path)));
        return std::nullopt;
    }
    return path + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QStringLiteral(".pdf");
}

bool ReportFiles::clear(const QString& cachesFolder)
{
    // An unusable caches folder reaches this call as an empty folder path.
    return Paths::removeFolderInsideCaches(cachesFolder, folder(cachesFolder));
}

} // namespace tw
