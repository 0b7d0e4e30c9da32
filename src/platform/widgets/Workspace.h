#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>

#include <functional>

namespace tw {

// Hands addresses and files to the desktop (the browser, the mail program, the file's
// application).
//
// openURL() passes on only web and mail addresses: http and https with a host, and mailto.
// Anything else (file:, javascript:, data:, relative addresses) is refused with a warning, so a
// link in a document or a downloaded page can never open a local file or run something.
// Local files go through openFile(), which callers use only after their own checks of the
// path (it must be absolute and name an existing regular file).
//
// It also gives the icon the desktop shows for a file (iconForFile), so every list of files
// (the launch window's, a folder window's outline) draws the same icon for the same file.
//
// Tests replace the opener so nothing real opens. Main thread only.
class Workspace {
public:
    using Opener = std::function<bool(const QUrl& url)>;
    // The application's icon for a file of one of its own document types; a null icon for any
    // other file.
    using DocumentIcons = std::function<QIcon(const QString& path)>;

    static Workspace& shared();

    static bool isOpenableURL(const QUrl& url);

    bool openURL(const QUrl& url);
    bool openFile(const QString& path);

    // Replaces QDesktopServices; an empty opener restores it.
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // The icon of the file or folder at `path`: a folder's icon for a folder; the application's
    // own icon for its document types (setDocumentIcons); else the icon theme's icon for the
    // file's type (told by its name), the theme's generic icon for that kind of file, and last
    // the style's plain file icon. The file need not exist.
    QIcon iconForFile(const QString& path) const;
    // The icon of a file of the type `extension` names (without the dot: "txt" is a text file),
    // as iconForFile gives it; for a file that cannot be found, where only its kind is known.
    QIcon iconForFileType(const QString& extension) const;
    // Installed by the application; empty: every file takes the icon theme's icon.
    void setDocumentIcons(DocumentIcons icons) { m_documentIcons = std::move(icons); }

private:
    bool open(const QUrl& url);

    Opener m_opener;
    DocumentIcons m_documentIcons;
};

} // namespace tw
