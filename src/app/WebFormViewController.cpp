/*
 * Runs a web form window from its loading page to the form, a browser note or an error message.
 * Appearing shows the loading page and starts the loader, whose signals then replace title and
 * content; disappearing cancels it. Each handler records its address in m_shownURL before showing
 * anything.
 */
#include "app/WebFormViewController.h"

#include "app/ApplicationResources.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/Workspace.h"
#include "services/WebFormLoader.h"

#include <QFile>

namespace tw {

// m_form must stay declared before m_loader: members are initialised in that order, and the loader
// is given m_form.path after `form` has been moved from.
WebFormViewController::WebFormViewController(Form form, UserDefaults& defaults, QObject* parent)
    : WebViewController(parent)
    , m_form(std::move(form))
    , m_loader(new WebFormLoader(defaults, network(), m_form.path, this))
{
    connect(m_loader, &WebFormLoader::reachable, this, [this] { setWindowTitle(m_form.title); });
    connect(m_loader, &WebFormLoader::pageLoaded, this, [this](const QString& html, const QUrl& url) {
        m_shownURL = url;
        showHTML(html, url);
    });
    connect(m_loader, &WebFormLoader::browserRequested, this, [this](const QUrl& url) {
        m_shownURL = url;
        const bool opened = m_opener ? m_opener(url) : Workspace::shared().openURL(url);
        // Encoded as a URL first, then escaped for the attribute: "?a=1&b=2" goes into the href as
        // "?a=1&amp;b=2".
        const QString link = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
        showHTML((opened ? QStringLiteral("<h2>The form opened in your web browser.</h2>")
                         : QStringLiteral("<h2>The form needs a web browser.</h2>"))
            + QStringLiteral("<p><a href=\"%1\">Open the form in your browser</a></p>").arg(link));
    });
    connect(m_loader, &WebFormLoader::pageFailed, this, [this](const QUrl& url, const QString& message) {
        m_shownURL = url;
        const QString link = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
        // Both values go into one arg() call, so a "%2" inside the message is not taken for the
        // link's place.
        showHTML(QStringLiteral("<h2>%1</h2><p><a href=\"%2\">Open it in your browser</a></p>")
                     .arg(message.toHtmlEscaped(), link));
    });
}

WebFormViewController::~WebFormViewController() = default;

QString WebFormViewController::loadingTitle()
{
    return QStringLiteral("Loading...");
}

QString WebFormViewController::loadingPageResource()
{
    return QStringLiteral(":/web/loadingIndex.html");
}

void WebFormViewController::viewWillAppear()
{
    Window* shown = window();
    if (!shown)
        return;
    // The size is set before centring, which reads it back: a 768 by 680 window on a 1920 by 1080
    // screen gets its origin at (576, 200).
    shown->setFrame(QRectF(shown->frame().topLeft(), m_form.frameSize));
    const QRectF screen = Window::mainScreenFrame();
    if (screen.isEmpty())
        return;
    const QRectF frame = shown->frame();
    shown->setFrameOrigin(
        QPointF((screen.width() - frame.width()) * 0.5, (screen.height() - frame.height()) * 0.5));
}

void WebFormViewController::viewDidAppear()
{
    // The loading page goes first, so that it cannot overwrite what the loader brings.
    loadLoadingPage();
    m_loader->start();
}

void WebFormViewController::viewDidDisappear()
{
    // A closed window asks nothing more of the network.
    m_loader->cancel();
}

void WebFormViewController::loadLoadingPage()
{
    // The page lies in the resources, so these are loaded before it is opened. If it cannot be
    // opened, title, content and address stay as they were.
    ApplicationResources::load();
    QFile page(loadingPageResource());
    if (!page.open(QIODevice::ReadOnly))
        return;
    setWindowTitle(loadingTitle());
    m_shownURL = QUrl();
    showHTML(QString::fromUtf8(page.readAll()));
}

void WebFormViewController::setWindowTitle(const QString& title)
{
    if (Window* shown = window())
        shown->setTitle(title);
}

} // namespace tw
