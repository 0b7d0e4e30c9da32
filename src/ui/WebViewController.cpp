/*
 * Builds a container filled by a WebView and hands HTML on to it.
 */
#include "ui/WebViewController.h"

#include <QNetworkAccessManager>
#include <QVBoxLayout>

namespace tw {

WebViewController::WebViewController(QObject* parent)
    : ViewController(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

WebViewController::~WebViewController() = default;

void WebViewController::showHTML(const QString& html, const QUrl& baseURL)
{
    if (m_webView)
        m_webView->loadHTMLString(html, baseURL);
}

void WebViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs no parent here: adding it to the layout makes the container its owner, and the
    // QPointer becomes null when it is deleted.
    m_webView = new WebView;
    layout->addWidget(m_webView);
    setView(view);
}

} // namespace tw
