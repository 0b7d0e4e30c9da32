/*
 * Passes the file paths of a later start to the application already running, over a local socket.
 * handOver sends what encode builds and waits for a short answer; on the other side listen opens
 * the server, takeConnection wires up each client, and readFrom gathers bytes until the closing
 * line, decodes them, answers and emits filesReceived. Unfinished input is kept on its own socket,
 * so clients sending at once do not mix. A change to the format must be made in both encode and
 * decode.
 */
#include "app/model/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace tw {

namespace {

constexpr QByteArrayView Header = "TARNWICK-OPEN 1\n";
constexpr QByteArrayView Trailer = "END\n";
// The header ends a line, so a whole message always ends with this.
constexpr QByteArrayView Ending = "\nEND\n";
constexpr QByteArrayView Accepted = "OK\n";
// A start that connects and then says nothing is let go after this long.
constexpr int idleConnectionMilliseconds = 10000;

} // namespace

QString SingleInstance::serverName()
{
    const QString fromEnvironment = qEnvironmentVariable("TARNWICK_INSTANCE_SOCKET");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Qt makes a private folder of its own when the session names none.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("tarnwick.socket"));
}

bool SingleInstance::isTurnedOff(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--new-instance"))
        || qEnvironmentVariable("TARNWICK_SINGLE_INSTANCE") == QStringLiteral("0")
        || !qEnvironmentVariableIsEmpty("TARNWICK_SCREENSHOT");
}

QByteArray SingleInstance::encode(const QStringList& paths)
{
    QByteArray message(Header.data(), Header.size());
    // Relative paths are resolved here because the running application may have another working
    // directory. Percent-encoding turns a line break in a file name into %0A, so one line is still
    // one path.
    for (const QString& path : paths)
        message += QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + '\n';
    message += Trailer.toByteArray();
    return message;
}

std::optional<QStringList> SingleInstance::decode(const QByteArray& message)
{
    if (message.size() > maximumMessageSize || !message.startsWith(Header) || !message.endsWith(Ending))
        return std::nullopt;
    const QByteArray body = message.mid(Header.size(), message.size() - Header.size() - Trailer.size());
    QStringList paths;
    if (body.isEmpty())
        return paths;
    if (!body.endsWith('\n'))
        return std::nullopt;
    // The last line break is cut off first; otherwise split would add an empty line at the end,
    // which is no valid URL and would reject the whole message.
    const QList<QByteArray> lines = body.chopped(1).split('\n');
    if (lines.size() > maximumPathCount)
        return std::nullopt;
    for (const QByteArray& line : lines) {
        // Encoded URLs are plain ASCII without spaces or control characters.
        for (const char c : line) {
            if (c <= ' ' || c > '~')
                return std::nullopt;
        }
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        // With a host, toLocalFile would give a network path such as //host/file, so only URLs
        // without one pass.
        if (!url.isValid() || url.scheme() != QStringLiteral("file") || !url.host().isEmpty()
            || url.hasQuery() || url.hasFragment())
            return std::nullopt;
        const QString path = url.toLocalFile();
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
            return std::nullopt;
        paths.append(QDir::cleanPath(path));
    }
    return paths;
}

SingleInstance::SingleInstance(const QString& serverName, QObject* parent)
    : QObject(parent)
    , m_name(serverName)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::handOver(const QStringList& paths, int timeoutMilliseconds)
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    // The timeout applies to each wait below separately, not to the exchange as a whole.
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    const QByteArray message = encode(paths);
    if (message.size() > maximumMessageSize)
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    QByteArray answer;
    // The answer may come in pieces. A receiver that rejects the message closes the connection
    // without answering, which ends the wait and returns false.
    while (answer.size() < Accepted.size()) {
        if (!socket.waitForReadyRead(timeoutMilliseconds))
            return false;
        answer += socket.readAll();
    }
    return answer.startsWith(Accepted);
}

bool SingleInstance::listen()
{
    if (m_name.isEmpty())
        return false;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
    }
    if (m_server->isListening())
        return true;
    // Listening replaces whatever lies at the name (the socket is made aside with the user's
    // access and renamed into place), so a running application that answers keeps it; one
    // nobody answers on is what a crashed run left behind.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::takeConnection()
{
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The time runs from the connection and arriving data does not extend it. The socket is
        // the timer's context, so nothing fires once it is deleted.
        QTimer::singleShot(idleConnectionMilliseconds, socket, [socket] { socket->abort(); });
    }
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    QByteArray received = socket->property("received").toByteArray();
    // Asking for one byte beyond the limit is enough to tell a message that is too long from one
    // of exactly 262144 bytes, and bounds what is kept per client.
    received += socket->read(maximumMessageSize + 1 - received.size());
    if (received.size() > maximumMessageSize) {
        socket->abort();
        return;
    }
    if (!received.endsWith(Ending)) {
        socket->setProperty("received", received);
        return;
    }
    socket->setProperty("received", QVariant());
    const std::optional<QStringList> paths = decode(received);
    if (!paths) {
        socket->abort();
        return;
    }
    // The answer goes out before the signal, so the sender does not wait while the receivers of
    // filesReceived do their work.
    socket->write(Accepted.data(), Accepted.size());
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT filesReceived(*paths);
}

} // namespace tw
