/*
 * Renders HTML handed to it, sends clicked links to the shared Workspace after resolving them
 * against the page's base URL, and filters resource requests by scheme.
 */
#include "platform/widgets/WebView.h"

#include "platform/widgets/Workspace.h"

namespace tw {

WebView::WebView(QWidget* parent)
    : QTextBrowser(parent)
{
    // QTextBrowser still emits anchorClicked with openLinks off but no longer navigates, which
    // leaves the click to the handler below.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = m_baseURL.isValid() ? m_baseURL.resolved(link) : link;
        Workspace::shared().openURL(target);
        Q_EMIT linkActivated(target);
    });
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseURL)
{
    m_baseURL = baseURL;
    setHtml(html);
}

QVariant WebView::loadResource(int type, const QUrl& name)
{
    const QString scheme = name.scheme().toLower();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
        return QTextBrowser::loadResource(type, name);
    return QVariant();
}

} // namespace tw
