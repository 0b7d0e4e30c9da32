#include "platform/widgets/Workspace.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace tw {

Workspace& Workspace::shared()
{
    static Workspace workspace;
    return workspace;
}

bool Workspace::isOpenableURL(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

bool Workspace::openURL(const QUrl& url)
{
    if (!isOpenableURL(url)) {
        qWarning().noquote() << "Refusing to open" << url.toDisplayString();
        return false;
    }
    return open(url);
}

bool Workspace::openFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.isFile()) {
        qWarning().noquote() << "Not a file to open:" << path;
        return false;
    }
    return open(QUrl::fromLocalFile(info.absoluteFilePath()));
}

namespace {

// The icon theme's icon for files named like `fileName`, told by the name alone (a list's icons
// must not cost a read of every file in it): the type's own icon, else the theme's generic icon
// for that kind of file, else the style's plain file icon.
QIcon themeIconForName(const QString& fileName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(type.genericIconName());
    static const QFileIconProvider provider;
    return themed.isNull() ? provider.icon(QFileIconProvider::File) : themed;
}

} // namespace

QIcon Workspace::iconForFile(const QString& path) const
{
    if (QFileInfo(path).isDir()) {
        static const QFileIconProvider provider;
        return provider.icon(QFileIconProvider::Folder);
    }
    if (m_documentIcons) {
        if (QIcon own = m_documentIcons(path); !own.isNull())
            return own;
    }
    return themeIconForName(QFileInfo(path).fileName());
}

QIcon Workspace::iconForFileType(const QString& extension) const
{
    const QString name = QStringLiteral("file.") + extension;
    if (m_documentIcons) {
        if (QIcon own = m_documentIcons(name); !own.isNull())
            return own;
    }
    return themeIconForName(name);
}

bool Workspace::open(const QUrl& url)
{
    if (m_opener)
        return m_opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace tw
