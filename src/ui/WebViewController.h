#pragma once

#include "platform/widgets/ViewController.h"
#include "platform/widgets/WebView.h"

#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

namespace tw {

// A controller whose view is the script-less WebView, edge to edge, with a network access
// manager of its own for what it fetches (the web forms of the feedback and support windows,
// the cheat sheets). Subclasses decide what to fetch and when.
class WebViewController : public ViewController {
    Q_OBJECT

public:
    ~WebViewController() override;

    // nullptr until the view has loaded.
    WebView* webView() const { return m_webView.data(); }

protected:
    explicit WebViewController(QObject* parent = nullptr);

    // Owned by this controller; requests end with it.
    QNetworkAccessManager* network() const { return m_network; }
    // Shows `html` (relative links resolved against `baseURL`); nothing before the view loads.
    void showHTML(const QString& html, const QUrl& baseURL = {});

    void loadView() override;

private:
    QNetworkAccessManager* m_network;
    QPointer<WebView> m_webView;
};

} // namespace tw
