#include "platform/widgets/Workspace.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>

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

bool Workspace::open(const QUrl& url)
{
    if (m_opener)
        return m_opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace tw
