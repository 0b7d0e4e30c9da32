#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QObject;

namespace tw {

// Fetches the picture of a callout card. Card addresses come from the network, so only http and
// https addresses with a host are requested (redirects likewise; at most five), the answer must
// be 2xx, at most maximumBytes() long and decode as an image; anything else gives a null image.
// Nothing is cached beyond what the network layer keeps. Main thread only.
class CalloutImageLoader {
public:
    using Completion = std::function<void(const QImage& image)>;

    // `network` is not owned and must outlive the loads.
    explicit CalloutImageLoader(QNetworkAccessManager* network);

    // Starts loading `url` and returns true; `completion` then runs exactly once on the main
    // thread's event loop, unless `context` is destroyed first (the request is then dropped).
    // An address that may not be requested gives false: nothing is sent and `completion` never
    // runs.
    bool load(const QUrl& url, QObject* context, Completion completion) const;

    static qint64 maximumBytes() { return 8 * 1024 * 1024; }
    static int timeoutMilliseconds() { return 15000; }

private:
    QNetworkAccessManager* m_network;
};

} // namespace tw
