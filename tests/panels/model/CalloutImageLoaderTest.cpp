#include "panels/model/CalloutImageLoader.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>

using namespace tw;

namespace CalloutImageLoaderTests {

QByteArray pngOfSize(int width, int height)
{
    return TestSupport::pngBytes(width, height, Qt::darkCyan);
}

TEST(CalloutImageLoaderTest, RequestsOnlyWebAddresses)
{
    CountingNetworkAccessManager network;
    const CalloutImageLoader loader(&network);
    QObject context;
    const char* refused[] = {
        "file:///etc/passwd",
        "/etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/a.png",
        "data:image/png;base64,iVBORw0KGgo=",
        "smb://server/share/a.png",
        "https://",
        "",
    };
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        bool called = false;
        EXPECT_FALSE(
            loader.load(QUrl(QString::fromUtf8(address)), &context, [&](const QImage&) { called = true; }));
        EXPECT_FALSE(called);
    }
    EXPECT_EQ(network.started, 0);
}

TEST(CalloutImageLoaderTest, DecodesOnlyAGoodAnswer)
{
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        QSize expected; // empty: a null image
    };
    const Case cases[] = {
        { "a picture", 200, pngOfSize(12, 7), QSize(12, 7) },
        { "an error page with a picture", 404, pngOfSize(12, 7), QSize() },
        { "a server error", 500, "<p>oops</p>", QSize() },
        { "text that is no picture", 200, "<html>not an image</html>", QSize() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        server.status = c.status;
        server.body = c.body;
        QNetworkAccessManager network;
        const CalloutImageLoader loader(&network);
        QObject context;
        std::optional<QImage> result;
        ASSERT_TRUE(loader.load(server.url(QStringLiteral("/cards/a.png")), &context,
            [&](const QImage& image) { result = image; }));
        ASSERT_TRUE(TestSupport::waitFor([&] { return result.has_value(); }));
        EXPECT_EQ(result->isNull(), c.expected.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(result->size(), c.expected);
        }
        EXPECT_EQ(server.requests().value(0).path, "/cards/a.png");
    }
}

TEST(CalloutImageLoaderTest, AGoneRequesterHearsNothing)
{
    LoopbackHttpServer server;
    server.body = pngOfSize(4, 4);
    CountingNetworkAccessManager network;
    const CalloutImageLoader loader(&network);
    bool called = false;
    {
        QObject context;
        ASSERT_TRUE(loader.load(
            server.url(QStringLiteral("/a.png")), &context, [&](const QImage&) { called = true; }));
    }
    // Only the reply calls back; once it is gone, nothing can.
    ASSERT_TRUE(TestSupport::waitFor([&] { return network.allRepliesGone(); }));
    EXPECT_FALSE(called);
}

} // namespace CalloutImageLoaderTests
