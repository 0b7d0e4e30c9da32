/*
 * Loads a page from the network and falls back to copies on disk when that gives nothing usable.
 * download() either answers at once from disk or starts a request whose finished handler decides
 * the outcome, including after a time-out or an abort. The helpers that touch the disk are static
 * and take the folders as an argument, because the handler may run after the downloader is gone. A
 * page that passes the checks goes to the caller first and is then written to the cache.
 */
#include "services/HTMLDownloader.h"

#include "services/RecordKeeper.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringDecoder>

#include <memory>

namespace tw {

namespace {

// The stateless flag makes a character cut off at the end of the bytes count as an error instead
// of being held back for a next call, so a truncated page is rejected.
std::optional<QString> decodeUTF8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A missing, unreadable or wrongly encoded file gives nothing, which lets fallbackHTML() go on to
// its next source.
std::optional<QString> readUTF8File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeUTF8(file.readAll());
}

} // namespace

HTMLDownloader::HTMLDownloader(
    QNetworkAccessManager* network, const QString& cachesFolder, const QString& fallbackFolder)
    : m_network(network)
    , m_cachesFolder(cachesFolder)
    , m_fallbackFolder(fallbackFolder)
{
}

// The path is decoded before it is split, so an encoded slash acts as a real separator.
// "/guide/tips/" gives "tips", and "/" gives an empty name. Query and parent folders play no part,
// so pages that differ only in those share one cache file.
QString HTMLDownloader::pageName(const QUrl& url)
{
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    const QString leaf = path.mid(path.lastIndexOf(u'/') + 1);
    if (leaf.isEmpty() || leaf == u"." || leaf == u".." || leaf.contains(u'/') || leaf.contains(u'\\')
        || leaf.contains(QChar(0)))
        return QString();
    return leaf;
}

QString HTMLDownloader::cacheFilePath(const QString& cachesFolder, const QUrl& url)
{
    const QString leaf = pageName(url);
    if (leaf.isEmpty() || cachesFolder.isEmpty())
        return QString();
    return QDir(cachesFolder).filePath(leaf + QStringLiteral(".html"));
}

std::optional<QString> HTMLDownloader::cachedHTML(const Folders& folders, const QUrl& url)
{
    const QString path = cacheFilePath(folders.caches, url);
    if (path.isEmpty())
        return std::nullopt;
    return readUTF8File(path);
}

std::optional<QString> HTMLDownloader::defaultHTML(const Folders& folders, const QUrl& url)
{
    const QString leaf = pageName(url);
    if (leaf.isEmpty() || folders.fallback.isEmpty())
        return std::nullopt;
    return readUTF8File(QDir(folders.fallback).filePath(leaf + QStringLiteral(".html")));
}

void HTMLDownloader::cacheDownloadedHTML(const Folders& folders, const QUrl& url, const QString& html)
{
    const QString path = cacheFilePath(folders.caches, url);
    if (path.isEmpty() || !QDir().mkpath(folders.caches))
        return;
    // Written whole or not at all, so a page downloaded twice at once never ends up mixed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // A failed write makes commit() fail too, and the previous copy then stays in place. Nothing
    // is reported, since the caller already has its page.
    file.write(html.toUtf8());
    file.commit();
}

std::optional<QString> HTMLDownloader::fallbackHTML(const Folders& folders, const QUrl& url)
{
    if (auto cached = cachedHTML(folders, url))
        return cached;
    return defaultHTML(folders, url);
}

void HTMLDownloader::download(const QUrl& url, Completion completion)
{
    const Folders folders { m_cachesFolder, m_fallbackFolder };
    // On this path the completion runs before download() returns, so callers must be ready for
    // that.
    if (!m_network || !RecordKeeper::isSendableURL(url)) {
        completion(fallbackHTML(folders, url));
        return;
    }

    QNetworkRequest request(url);
    // Bypasses the network layer's own cache, so a stored copy can only come from the folders
    // handled here.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_timeoutMilliseconds);
    QNetworkReply* reply = m_network->get(request);

    // An answer larger than the limit is cut off and counts as no page.
    const qint64 limit = m_maximumPageSize;
    // Shared by both handlers below. It is set before abort(), because abort() makes the reply
    // emit finished and that handler reads the flag.
    auto tooLarge = std::make_shared<bool>(false);
    // The total is -1 while the size is unknown; the count of bytes received then enforces the
    // limit alone.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [reply, limit, tooLarge](qint64 received, qint64 total) {
            if (received > limit || total > limit) {
                *tooLarge = true;
                reply->abort();
            }
        });
    // The reply, not the downloader, carries the completion, so the downloader may go first.
    QObject::connect(reply, &QNetworkReply::finished, reply,
        [reply, url, folders, limit, tooLarge, completion = std::move(completion)]() {
            reply->deleteLater();
            // Without an HTTP answer the attribute is empty and converts to 0, which fails the 2xx
            // test.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            std::optional<QString> page;
            if (!*tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
                const QByteArray body = reply->readAll();
                if (body.size() <= limit)
                    page = decodeUTF8(body);
            }
            if (!page) {
                completion(fallbackHTML(folders, url));
                return;
            }
            completion(page);
            cacheDownloadedHTML(folders, url, *page);
        });
}

} // namespace tw
