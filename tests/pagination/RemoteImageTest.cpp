/*
 * Checks how pictures named by web addresses are fetched and put into Markdown text, using a small
 * HTTP server inside the test process. The server's sockets and timer need the event loop of the
 * thread that created them, so the fetching code runs on a worker thread while runOnWorker spins
 * that loop. The formatter's fetch callback leads every picture address to the local server, so
 * the tests don't depend on an outside network. The fetch limits are static state shared by the
 * whole process, which the fixture shortens before each test and restores afterwards.
 */
#include "pagination/ElementFormatter.h"
#include "pagination/ImageLoader.h"
#include "pagination/RemoteImageFetcher.h"
#include "pagination/Templates/PageMetrics.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

using namespace tw;

namespace {

// A web server on 127.0.0.1 that answers every request the same way.
class LocalServer {
public:
    enum class Behaviour {
        ServePicture, // 200 with the fixture picture
        Silent, // accepts and never answers
        Trickle, // answers 200 and then sends a byte now and then, never finishing
        Oversized, // announces a body far larger than the cap
        NotFound, // 404
    };

    explicit LocalServer(Behaviour behaviour)
        : m_behaviour(behaviour)
    {
        QFile file(TestSupport::dataPath(QStringLiteral("pagination/plain-60x30.png")));
        if (file.open(QIODevice::ReadOnly))
            m_picture = file.readAll();
        // A lambda is used with m_server as context object, so the connection ends with the
        // server, and LocalServer needn't be a QObject itself.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
        // No port is given, so the system picks a free one and url() reads it back from the
        // server.
        m_listening = m_server.listen(QHostAddress::LocalHost);
        // At one byte per 50 ms the connection never falls silent for long: about 8 of the 100000
        // announced bytes arrive within the 400 ms limit. An idle timeout would be renewed by each
        // byte, so only a limit on the whole transfer ends this fetch.
        m_trickle.setInterval(50);
        QObject::connect(&m_trickle, &QTimer::timeout, &m_server, [this] {
            for (QTcpSocket* socket : std::as_const(m_sockets))
                socket->write("x");
        });
    }

    bool isListening() const { return m_listening; }
    int connections() const { return m_connections; }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path));
    }

private:
    void accept()
    {
        // One newConnection signal may stand for several waiting connections, so the queue is
        // drained until it yields null. The sockets are children of m_server, which deletes them;
        // m_sockets only refers to them.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            m_sockets.append(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { respond(socket); });
        }
    }

    void respond(QTcpSocket* socket)
    {
        if (!socket->readAll().contains("\r\n\r\n"))
            return;
        switch (m_behaviour) {
        case Behaviour::ServePicture:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                + QByteArray::number(m_picture.size()) + "\r\nConnection: close\r\n\r\n" + m_picture);
            // disconnectFromHost first sends what is still buffered, so the picture isn't cut
            // short.
            socket->disconnectFromHost();
            break;
        case Behaviour::Silent:
            break;
        case Behaviour::Trickle:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
            m_trickle.start();
            break;
        case Behaviour::Oversized:
            // The header announces 900000000 bytes against the fixture's cap of 1048576, but only
            // the small picture follows and the connection stays open.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 900000000\r\n\r\n"
                + m_picture);
            break;
        case Behaviour::NotFound:
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            break;
        }
    }

    Behaviour m_behaviour;
    QTcpServer m_server;
    QTimer m_trickle;
    QList<QTcpSocket*> m_sockets;
    QByteArray m_picture;
    bool m_listening = false;
    int m_connections = 0;
};

// Runs `work` on a worker thread while this thread keeps serving; false if it did not finish in
// time.
bool runOnWorker(const std::function<void()>& work, int boundMilliseconds = 20000)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    // The signal comes from the worker. Queuing the quit keeps it as an event until loop.exec()
    // runs, so work that ends before the loop starts still ends the loop; a direct quit() at that
    // moment would be lost.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(boundMilliseconds);
    thread->start();
    loop.exec();
    // A single-shot timer is inactive once it has fired, so this tells whether the worker or the
    // time bound ended the loop.
    const bool done = bound.isActive();
    // The work refers to the caller's local variables, and a running QThread must not be
    // destroyed, so the thread is joined even after a timeout. The wait has no bound of its own:
    // false is returned only once the work has ended.
    thread->wait();
    return done;
}

// A formatter that may load remote pictures and fetches every https picture from `server`'s
// `path` with the real fetcher, as if the server were the picture's host.
ElementFormatter formatterFetchingFrom(const QUrl& serverURL)
{
    ElementFormatter formatter(std::make_shared<PageMetrics>());
    // The callback ignores the address it is handed. It captures serverURL by value because the
    // formatter is returned and outlives the reference parameter.
    formatter.setImageSources(ImageSources {
        QUrl(), true, [serverURL](const QUrl&) { return RemoteImageFetcher::fetch(serverURL); } });
    return formatter;
}

// The .example domain is reserved, so a fetch that bypassed the callback would find no picture
// there.
const QString WebPictureMarkup = QStringLiteral("![web](https://pictures.example/pic.png)");

class RemoteImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The former limits are saved before they are replaced, so that TearDown can hand later
        // tests the values they would have had.
        m_saved = RemoteImageFetcher::limits();
        RemoteImageFetcher::Limits limits;
        limits.timeout = std::chrono::milliseconds(400);
        limits.maximumBytes = 1024 * 1024;
        RemoteImageFetcher::setLimits(limits);
    }
    void TearDown() override { RemoteImageFetcher::setLimits(m_saved); }

    RemoteImageFetcher::Limits m_saved;
};

} // namespace

TEST_F(RemoteImageTest, WebPictureIsFetchedOnAWorker)
{
    LocalServer server(LocalServer::Behaviour::ServePicture);
    ASSERT_TRUE(server.isListening());

    QSizeF size;
    AttributedString text(WebPictureMarkup);
    ASSERT_TRUE(runOnWorker([&] {
        const ElementFormatter formatter = formatterFetchingFrom(server.url(QStringLiteral("pic.png")));
        // size and text are written on the worker without a lock; the test reads them only after
        // runOnWorker has joined the thread.
        size = formatter.processMarkdownImages(text, std::nullopt);
    }));
    EXPECT_EQ(size, QSizeF(60, 30));
    // The whole markup has given way to a single character that stands for the picture.
    EXPECT_EQ(text.length(), 1);
    EXPECT_EQ(server.connections(), 1);
}

// Nothing here goes through runOnWorker, so the formatter works on the main thread. The server is
// ready to deliver the 60 x 30 picture, which makes the broken picture's size a sign that no fetch
// took place.
TEST_F(RemoteImageTest, MainThreadNeverFetches)
{
    LocalServer server(LocalServer::Behaviour::ServePicture);
    ASSERT_TRUE(server.isListening());
    AttributedString text(WebPictureMarkup);
    const QSizeF size = formatterFetchingFrom(server.url(QStringLiteral("pic.png")))
                            .processMarkdownImages(text, std::nullopt);
    EXPECT_EQ(size, ImageLoader::brokenImage().deviceIndependentSize());
    // A connection is counted only when the event loop runs accept(), so pending events are
    // handled first; otherwise the count would be 0 whatever the formatter did.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connections(), 0);
    EXPECT_TRUE(RemoteImageFetcher::fetch(server.url(QStringLiteral("pic.png"))).isNull());
}

TEST_F(RemoteImageTest, SlowOversizedAndFailingServersGiveTheBrokenPicture)
{
    const QSizeF brokenSize = ImageLoader::brokenImage().deviceIndependentSize();
    for (const auto behaviour : { LocalServer::Behaviour::Silent, LocalServer::Behaviour::Trickle,
             LocalServer::Behaviour::Oversized, LocalServer::Behaviour::NotFound }) {
        SCOPED_TRACE(int(behaviour));
        LocalServer server(behaviour);
        ASSERT_TRUE(server.isListening());
        // A default-constructed QByteArray is already null, so a non-null start value is needed to
        // show that the null came from fetch.
        QByteArray body("unset");
        QSizeF size;
        AttributedString text(WebPictureMarkup);
        // The bound is far above the 400 ms limit: a fetch that ignored its limits would hang here.
        ASSERT_TRUE(runOnWorker([&] {
            // The fetcher is tried directly and then through the formatter, which makes two
            // requests. At 400 ms each they take about 0.8 s, well within the worker's 20 s bound.
            body = RemoteImageFetcher::fetch(server.url(QStringLiteral("p.png")));
            size = formatterFetchingFrom(server.url(QStringLiteral("p.png")))
                       .processMarkdownImages(text, std::nullopt);
        }));
        EXPECT_TRUE(body.isNull());
        EXPECT_EQ(size, brokenSize);
        // Both calls went to the server. Under load it may see a connection only after the fetch
        // gave up, and Qt may retry a GET whose connection the server dropped, so count at least.
        (void)QTest::qWaitFor([&] { return server.connections() >= 2; }, 5000);
        EXPECT_GE(server.connections(), 2);
    }
}

TEST_F(RemoteImageTest, OnlyWebAddressesAreFetched)
{
    bool refused = false;
    // On the main thread fetch returns null even for a web address, so only a worker can show that
    // these addresses are refused for their scheme.
    ASSERT_TRUE(runOnWorker([&] {
        refused = RemoteImageFetcher::fetch(QUrl(QStringLiteral("ftp://127.0.0.1/x.png"))).isNull()
            && RemoteImageFetcher::fetch(QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))).isNull();
    }));
    EXPECT_TRUE(refused);
}
