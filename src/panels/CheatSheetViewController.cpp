/*
 * Loads a page's HTML into the inherited web view each time the view is about to appear.
 * loadPage() passes the URL, the network and the two folders to a downloader and returns; the
 * completion later fills the view. As long as no URL is set, nothing is loaded.
 */
#include "panels/CheatSheetViewController.h"

#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "services/HTMLDownloader.h"
#include "services/ServiceSettings.h"

namespace tw {

CheatSheetViewController::CheatSheetViewController(UserDefaults& defaults, QObject* parent)
    : WebViewController(parent)
    , m_defaults(defaults)
    , m_cachesFolder(Paths::caches())
    , m_fallbackFolder(QStringLiteral(":/web"))
{
}

CheatSheetViewController::~CheatSheetViewController() = default;

void CheatSheetViewController::setFolders(const QString& cachesFolder, const QString& fallbackFolder)
{
    m_cachesFolder = cachesFolder;
    m_fallbackFolder = fallbackFolder;
}

QUrl CheatSheetViewController::pageURL(const UserDefaults& defaults, const QString& path)
{
    const QUrl url = ServiceSettings::serviceURL(defaults, ServiceSettings::webServiceHostKey(), path);
    if (url.isValid())
        return url;
    // Reached when no valid service address can be formed; the result then carries the path alone,
    // without scheme or host.
    QUrl bare;
    bare.setPath(path);
    return bare;
}

void CheatSheetViewController::viewWillAppear()
{
    WebViewController::viewWillAppear();
    if (m_url)
        loadPage();
}

void CheatSheetViewController::loadPage()
{
    if (!m_url)
        return;
    HTMLDownloader downloader(network(), m_cachesFolder, m_fallbackFolder);
    // The completion runs on this (the main) thread; the view may be gone by then.
    QPointer<WebView> shown = webView();
    // Captures the guarded view pointer and not this, so the completion does not depend on the
    // controller or the local downloader still existing.
    downloader.download(*m_url, [shown](const std::optional<QString>& html) {
        if (!html || !shown)
            return;
        shown->loadHTMLString(*html);
        // The page sets no margin of its own; without one its text touches the window's edge.
        shown->document()->setDocumentMargin(textMargin);
    });
}

void CheatSheetViewController::closeWindow()
{
    if (Window* shown = window())
        shown->closeWithoutAsking();
}

void CheatSheetViewController::performClose()
{
    closeWindow();
}

} // namespace tw
