#include "app/WebFormViewController.h"

#include "app/ApplicationResources.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/Workspace.h"
#include "services/WebFormLoader.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

namespace tw {

WebFormViewController::WebFormViewController(Form form, UserDefaults& defaults, QObject* parent)
    : ViewController(parent)
    , m_form(std::move(form))
    , m_network(new QNetworkAccessManager(this))
    , m_loader(new WebFormLoader(defaults, m_network, m_form.path, this))
{
    connect(m_loader, &WebFormLoader::reachable, this, [this] { setWindowTitle(m_form.title); });
    connect(m_loader, &WebFormLoader::pageLoaded, this, [this](const QString& html, const QUrl& url) {
        m_shownURL = url;
        if (m_webView)
            m_webView->loadHTMLString(html, url);
    });
    connect(m_loader, &WebFormLoader::browserRequested, this, [this](const QUrl& url) {
        m_shownURL = url;
        const bool opened = m_opener ? m_opener(url) : Workspace::shared().openURL(url);
        if (!m_webView)
            return;
        const QString link = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
        m_webView->loadHTMLString((opened ? QStringLiteral("<h2>The form opened in your web browser.</h2>")
                                          : QStringLiteral("<h2>The form needs a web browser.</h2>"))
            + QStringLiteral("<p><a href=\"%1\">Open the form in your browser</a></p>").arg(link));
    });
    connect(m_loader, &WebFormLoader::pageFailed, this, [this](const QUrl& url, const QString& message) {
        m_shownURL = url;
        if (!m_webView)
            return;
        const QString link = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
        m_webView->loadHTMLString(
            QStringLiteral("<h2>%1</h2><p><a href=\"%2\">Open it in your browser</a></p>")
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

void WebFormViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_webView = new WebView;
    layout->addWidget(m_webView);
    setView(view);
}

void WebFormViewController::viewWillAppear()
{
    Window* shown = window();
    if (!shown)
        return;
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
    ApplicationResources::load();
    QFile page(loadingPageResource());
    if (!page.open(QIODevice::ReadOnly))
        return;
    setWindowTitle(loadingTitle());
    m_shownURL = QUrl();
    if (m_webView)
        m_webView->loadHTMLString(QString::fromUtf8(page.readAll()));
}

void WebFormViewController::setWindowTitle(const QString& title)
{
    if (Window* shown = window())
        shown->setTitle(title);
}

} // namespace tw
