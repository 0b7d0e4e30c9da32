#pragma once

#include <QTextBrowser>

namespace tw {

// Shows web pages (help, downloaded forms and cheat sheets) as rich text. It runs no scripts
// and loads nothing by itself: images and style sheets come only from the application's
// resources (qrc) or data: addresses, never from local files or the network. A click on a link
// goes to Workspace::openURL(), which opens only web and mail addresses in the user's browser
// or mail program; the view itself never follows a link.
class WebView : public QTextBrowser {
    Q_OBJECT

public:
    explicit WebView(QWidget* parent = nullptr);

    // Shows `html`; `baseURL` only serves to resolve relative links the user clicks.
    void loadHTMLString(const QString& html, const QUrl& baseURL = {});

    QVariant loadResource(int type, const QUrl& name) override;

Q_SIGNALS:
    // A link the user clicked, after it was handed to the workspace.
    void linkActivated(const QUrl& url);

private:
    QUrl m_baseURL;
};

} // namespace tw
