#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tw {

// Fetches one web page as text. The last good copy of each page is kept in the caches folder as
// "<leaf>.html", where <leaf> is the last path component of the page's address; when the network
// gives no page the cached copy is used, and then the application's own copy of that name in the
// fallback folder (normally a resource folder).
//
// A page counts only when the server answered 2xx with a body that is valid UTF-8 and no larger
// than maximumPageSize(): an error page never replaces a good copy. A page whose leaf is not a
// plain file name (empty, ".", "..", or holding a path separator) is neither cached nor looked
// up, so no address can reach outside the caches folder. An address that is not https (or http
// to the loopback address) is not fetched at all.
//
// The completion runs exactly once, on the thread that called download(), with the page or with
// nothing when no source had one. The downloader may be dropped once download() returns: the
// request keeps what it needs until its completion has run.
class HTMLDownloader {
public:
    using Completion = std::function<void(const std::optional<QString>& html)>;

    // `network` is not owned. An empty `cachesFolder` keeps nothing and reads nothing back.
    HTMLDownloader(
        QNetworkAccessManager* network, const QString& cachesFolder, const QString& fallbackFolder);

    void download(const QUrl& url, Completion completion);

    // Requests give up after this long without progress (1 second by default; 0 sets no limit).
    void setTimeoutMilliseconds(int milliseconds) { m_timeoutMilliseconds = milliseconds; }
    qint64 maximumPageSize() const { return m_maximumPageSize; }
    void setMaximumPageSize(qint64 bytes) { m_maximumPageSize = bytes; }

    // The checked leaf of `url`, or an empty text when it is not a plain file name.
    static QString pageName(const QUrl& url);
    static QString cacheFilePath(const QString& cachesFolder, const QUrl& url);

private:
    struct Folders {
        QString caches;
        QString fallback;
    };
    static std::optional<QString> cachedHTML(const Folders& folders, const QUrl& url);
    static std::optional<QString> defaultHTML(const Folders& folders, const QUrl& url);
    static void cacheDownloadedHTML(const Folders& folders, const QUrl& url, const QString& html);
    static std::optional<QString> fallbackHTML(const Folders& folders, const QUrl& url);

    QNetworkAccessManager* m_network = nullptr;
    QString m_cachesFolder;
    QString m_fallbackFolder;
    int m_timeoutMilliseconds = 1000;
    qint64 m_maximumPageSize = 4 * 1024 * 1024;
};

} // namespace tw
