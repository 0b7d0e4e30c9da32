#pragma once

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
// Tests replace the opener so nothing real opens. Main thread only.
class Workspace {
public:
    using Opener = std::function<bool(const QUrl& url)>;

    static Workspace& shared();

    static bool isOpenableURL(const QUrl& url);

    bool openURL(const QUrl& url);
    bool openFile(const QString& path);

    // Replaces QDesktopServices; an empty opener restores it.
    void setOpener(Opener opener) { m_opener = std::move(opener); }

private:
    bool open(const QUrl& url);

    Opener m_opener;
};

} // namespace tw
