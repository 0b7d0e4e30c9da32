#pragma once

#include "ui/WebViewController.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tw {

class UserDefaults;

// A reference window that shows one cheat sheet of the maker's web site in the script-less web
// view. Each time the view is about to appear the page is fetched again (1 second time-out) with
// HTMLDownloader: a good answer (2xx, UTF-8) is shown and kept in the caches folder as
// "<page>.html"; otherwise the cached copy is shown, else the application's own copy
// (":/web/<page>.html"), else the view keeps what it shows. An error page is never shown or
// cached. With the web service host not set nothing is sent, and only the cache and the
// application's copy are looked at. No error is ever shown.
class CheatSheetViewController : public WebViewController {
    Q_OBJECT

public:
    // The margin kept around the sheet's text, the standard margin of a window's content.
    static constexpr int textMargin = 20;

    explicit CheatSheetViewController(UserDefaults& defaults, QObject* parent = nullptr);
    ~CheatSheetViewController() override;

    // The page's address; none until a subclass sets it in viewDidLoad().
    const std::optional<QUrl>& url() const { return m_url; }

    // Where pages are cached and where the application's copies live (tests point both at
    // folders of their own).
    void setFolders(const QString& cachesFolder, const QString& fallbackFolder);

    // The address of `path` on the web service host; with the host not set, the bare path,
    // which is never requested but still names the cached and bundled copies.
    static QUrl pageURL(const UserDefaults& defaults, const QString& path);

    void viewWillAppear() override;
    void loadPage();

    // Close the window holding the view at once, without asking.
    void closeWindow();
    void performClose();

protected:
    void setURL(const QUrl& url) { m_url = url; }
    UserDefaults& defaults() const { return m_defaults; }

private:
    UserDefaults& m_defaults;
    std::optional<QUrl> m_url;
    QString m_cachesFolder;
    QString m_fallbackFolder;
};

} // namespace tw
