#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

// An HTTP/1.1 server on 127.0.0.1 for the network models' tests. It keeps every request it got,
// parsed and as raw bytes, and answers each with the configured status and body, or not at all
// while `stall` is set (so clients time out).
class LoopbackHttpServer : public QObject {
public:
    struct Request {
        QByteArray raw;
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The value of header `name` (any case); `found` tells an empty value from none.
        QByteArray header(const QByteArray& name, bool* found = nullptr) const
        {
            for (const auto& [key, value] : headers) {
                if (key.compare(name, Qt::CaseInsensitive) == 0) {
                    if (found)
                        *found = true;
                    return value;
                }
            }
            if (found)
                *found = false;
            return {};
        }
        bool hasHeader(const QByteArray& name) const
        {
            bool found = false;
            header(name, &found);
            return found;
        }
    };

    int status = 200;
    QByteArray body = "{}";
    bool stall = false;

    LoopbackHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    const QList<Request>& requests() const { return m_requests; }

private:
    void readFrom(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = lines[i].left(colon).trimmed();
                const QByteArray value = lines[i].mid(colon + 1).trimmed();
                request.headers.append({ name, value });
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            if (buffer.size() < end + 4 + length)
                return;
            request.body = buffer.mid(end + 4, length);
            request.raw = buffer.left(end + 4 + length);
            buffer.remove(0, end + 4 + length);
            m_requests.append(request);
            if (stall)
                continue;
            socket->write("HTTP/1.1 " + QByteArray::number(status)
                + " Answer\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
};

// Counts the requests started through it, so a test can show that nothing was sent at all, keeps
// what each asked for (a request the client drops early may never reach the server), and keeps
// track of their replies: once every reply is gone, no reply can answer any more.
class CountingNetworkAccessManager : public QNetworkAccessManager {
public:
    struct Sent {
        Operation operation;
        QUrl url;
    };
    int started = 0;
    QList<Sent> sent;

    bool allRepliesGone() const
    {
        return std::none_of(
            m_replies.cbegin(), m_replies.cend(), [](const auto& reply) { return bool(reply); });
    }

protected:
    QNetworkReply* createRequest(
        Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        ++started;
        sent.append({ operation, request.url() });
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, outgoingData);
        m_replies.append(reply);
        return reply;
    }

private:
    QList<QPointer<QNetworkReply>> m_replies;
};
