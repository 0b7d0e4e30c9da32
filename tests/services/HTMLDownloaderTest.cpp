/*
 * Checks where a downloaded page comes from and what is left in the cache. A good answer from the
 * network is delivered and written to the cache folder; otherwise the cached copy is used, then
 * the bundled resource, and with neither the completion gets no value. The fixture gives each test
 * its own temporary folders, a loopback server and a network manager that counts requests. Its
 * fetch runs one download to the end and insists on exactly one completion.
 */
#include "services/HTMLDownloader.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace tw;

namespace HTMLDownloaderTestFile {

const QString pagePath = QStringLiteral("/app-support/fountain-cheat-sheet");

void writeFile(const QString& path, const QByteArray& bytes)
{
    TestSupport::writeFileMakingFolders(path, bytes);
}

// No value means the file cannot be opened, which keeps a missing cache file apart from an empty
// one.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

class HTMLDownloaderTest : public ::testing::Test {
protected:
    // Downloads `url` with a downloader that is dropped at once, and waits for the completion. No
    // limit unless one is given: an answered fetch ends by its answer, never by a limit that a
    // busy machine can outlast before the loopback server is scheduled.
    std::optional<QString> fetch(const QUrl& url, int timeoutMilliseconds = 0, qint64 maximumSize = 0)
    {
        bool done = false;
        int calls = 0;
        std::optional<QString> result;
        {
            // The inner scope destroys the downloader before the wait begins, so the completion
            // has to arrive without it. The network manager belongs to the fixture and outlives
            // the request.
            HTMLDownloader downloader(&m_network, m_caches, m_resources);
            downloader.setTimeoutMilliseconds(timeoutMilliseconds);
            if (maximumSize > 0)
                downloader.setMaximumPageSize(maximumSize);
            // The completion writes to locals of this function by reference, so the function has
            // to stay until no further call can come.
            downloader.download(url, [&](const std::optional<QString>& html) {
                ++calls;
                done = true;
                result = html;
            });
        }
        EXPECT_TRUE(TestSupport::waitFor([&] { return done; }));
        // Only a reply calls back later; once they are all gone, none can.
        EXPECT_TRUE(TestSupport::waitFor([&] { return m_network.allRepliesGone(); }));
        // Counted only after the replies are gone, so that a late second completion would be seen
        // too.
        EXPECT_EQ(calls, 1);
        return result;
    }

    // Both folders use the same file name, made from the last part of the address path and
    // ".html".
    QString cacheFile() const { return m_caches + QStringLiteral("/fountain-cheat-sheet.html"); }
    QString resourceFile() const { return m_resources + QStringLiteral("/fountain-cheat-sheet.html"); }

    // Declaration order matters: the two paths below are computed from this folder, so it has to
    // be constructed first. Neither subfolder exists until something is written into it.
    QTemporaryDir m_folder;
    QString m_caches = m_folder.filePath(QStringLiteral("caches"));
    QString m_resources = m_folder.filePath(QStringLiteral("resources"));
    LoopbackHttpServer m_server;
    CountingNetworkAccessManager m_network;
};

TEST_F(HTMLDownloaderTest, TakesTheNetworkThenTheCacheThenTheResourceAndCachesOnlyGoodPages)
{
    enum class Network { Page, NotFound, ServerError, NotUTF8, TooLarge, Offline, NoHost };
    struct Case {
        const char* what;
        Network network;
        bool cached;
        bool resource;
        std::optional<QString> delivered;
        std::optional<QByteArray> cacheAfter;
    };
    // The accented letter takes two bytes in UTF-8, so a wrong decoding or a cache written in
    // another encoding would show in the comparison.
    const QString page = QStringLiteral("<p>fresh \u00e9</p>");
    const QList<Case> cases {
        { "good page, replaces the cache", Network::Page, true, true, page, page.toUtf8() },
        { "good page, first copy cached", Network::Page, false, false, page, page.toUtf8() },
        { "404 falls back and keeps the cache", Network::NotFound, true, true, QStringLiteral("cached"),
            "cached" },
        { "500 without cache gives the resource", Network::ServerError, false, true,
            QStringLiteral("bundled"), std::nullopt },
        { "body that is not UTF-8", Network::NotUTF8, true, true, QStringLiteral("cached"), "cached" },
        { "answer over the size limit", Network::TooLarge, true, true, QStringLiteral("cached"), "cached" },
        { "offline with cache", Network::Offline, true, true, QStringLiteral("cached"), "cached" },
        { "offline, resource only", Network::Offline, false, true, QStringLiteral("bundled"), std::nullopt },
        { "offline, nothing anywhere", Network::Offline, false, false, std::nullopt, std::nullopt },
        { "no host set", Network::NoHost, true, true, QStringLiteral("cached"), "cached" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without either folder; otherwise a page cached by the case before could
        // answer for this one.
        QDir(m_caches).removeRecursively();
        QDir(m_resources).removeRecursively();
        if (c.cached)
            writeFile(cacheFile(), "cached");
        if (c.resource)
            writeFile(resourceFile(), "bundled");

        m_server.status = 200;
        m_server.body = page.toUtf8();
        QUrl url = m_server.url(pagePath);
        qint64 maximumSize = 0;
        switch (c.network) {
        case Network::Page:
            break;
        case Network::NotFound:
            m_server.status = 404;
            m_server.body = "<p>not found</p>";
            break;
        case Network::ServerError:
            m_server.status = 500;
            m_server.body = "<p>oops</p>";
            break;
        case Network::NotUTF8:
            // The bytes 0xff and 0xfe cannot occur in valid UTF-8, so the body is refused although
            // the status is 200.
            m_server.body = "<p>\xff\xfe</p>";
            break;
        case Network::TooLarge:
            // 4096 bytes against a limit of 1024; the other cases pass zero, which leaves the
            // downloader's own limit in place.
            m_server.body = QByteArray(4096, 'x');
            maximumSize = 1024;
            break;
        // The address comes from a server that is destroyed at the end of this block, so nothing
        // is listening there when the download starts.
        case Network::Offline: {
            LoopbackHttpServer gone;
            url = gone.url(pagePath);
            break;
        }
        case Network::NoHost:
            // A path alone gives a relative URL without scheme or host, though its last part still
            // names the cached page.
            url = QUrl(pagePath);
            break;
        }
        EXPECT_EQ(fetch(url, 0, maximumSize), c.delivered);
        // On a failed download the cache must be exactly as before: the old bytes kept, or no file
        // created, even when the bundled page was delivered.
        EXPECT_EQ(readFile(cacheFile()), c.cacheAfter);
    }
}

TEST_F(HTMLDownloaderTest, AddressesEndingInTheSameLeafShareOneCacheFile)
{
    m_server.body = "first";
    EXPECT_EQ(fetch(m_server.url(QStringLiteral("/a/fountain-cheat-sheet"))), QStringLiteral("first"));
    // The second address has another folder and another port, and its server is gone. Receiving
    // "first" therefore means that the copy saved for /a/ was found by the leaf name alone.
    QUrl offline;
    {
        LoopbackHttpServer gone;
        offline = gone.url(QStringLiteral("/b/fountain-cheat-sheet"));
    }
    EXPECT_EQ(fetch(offline), QStringLiteral("first"));
}

TEST_F(HTMLDownloaderTest, OnlyPlainLeafNamesNameACacheFile)
{
    // The name is judged after percent-decoding: %2E%2E becomes "..", %5C a backslash and %2F a
    // slash, and those names are refused with an empty result. A trailing slash is dropped first,
    // so "/app-support/guide/" still gives "guide".
    const QList<QPair<const char*, QString>> cases {
        { "/app-support/fountain-cheat-sheet", QStringLiteral("fountain-cheat-sheet") },
        { "/app-support/guide/", QStringLiteral("guide") },
        { "/", QString() },
        { "", QString() },
        { "/a/..", QString() },
        { "/a/%2E%2E", QString() },
        { "/a/.", QString() },
        { "/a/..%5C..%5Csecret", QString() },
        { "/a/x%2F..", QString() },
    };
    for (const auto& [path, leaf] : cases) {
        SCOPED_TRACE(path);
        QUrl url = m_server.url(QString());
        // Tolerant mode reads %2E as an encoded dot. The default mode would take the percent sign
        // literally and the case would test a different path.
        url.setPath(QString::fromUtf8(path), QUrl::TolerantMode);
        EXPECT_EQ(HTMLDownloader::pageName(url), leaf);
    }

    // A hostile name is fetched and delivered, but nothing is written anywhere.
    m_server.body = "page";
    QUrl hostile = m_server.url(QString());
    hostile.setPath(QStringLiteral("/a/%2E%2E"), QUrl::TolerantMode);
    EXPECT_EQ(fetch(hostile), QStringLiteral("page"));
    // The absent cache folder rules out any file inside it. The two names below are what an empty
    // leaf and ".." become once ".html" is appended, looked for one level up.
    EXPECT_FALSE(QFileInfo::exists(m_caches));
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral(".html"))));
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("...html"))));
}

TEST_F(HTMLDownloaderTest, AStalledServerTimesOutToTheFallback)
{
    writeFile(resourceFile(), "bundled");
    m_server.stall = true;
    // The server never answers, so the limit of 100 milliseconds ends the request and the bundled
    // page is delivered, just as for a failed one.
    EXPECT_EQ(fetch(m_server.url(pagePath), 100), QStringLiteral("bundled"));
    // What was asked for; the request may time out before the server reads it.
    ASSERT_EQ(m_network.sent.size(), 1);
    EXPECT_EQ(m_network.sent[0].operation, QNetworkAccessManager::GetOperation);
    EXPECT_EQ(m_network.sent[0].url, m_server.url(pagePath));
}

TEST_F(HTMLDownloaderTest, RemoteAddressesOverPlainHttpAreNotFetched)
{
    writeFile(resourceFile(), "bundled");
    EXPECT_EQ(fetch(QUrl(QStringLiteral("http://pages.example.org") + pagePath)), QStringLiteral("bundled"));
    // The fallback is delivered without a request being started at all; the plain http used in the
    // other tests goes to the loopback address.
    EXPECT_EQ(m_network.started, 0);
}

} // namespace HTMLDownloaderTestFile
