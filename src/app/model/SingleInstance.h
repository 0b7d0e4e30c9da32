#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace tw {

// One running application per user. A later start hands the files it was asked to open to the
// running one over a local socket (handOver) and ends; the running one listens (listen) and
// tells filesReceived, and the application opens them there, so one file is never edited in
// two processes.
//
// The socket lies in the user's runtime folder, which only the user may enter, and is made
// for the user alone. What arrives is checked before anything else looks at it: a message is
// at most maximumMessageSize bytes of at most maximumPathCount absolute local paths, each a
// file URL on a line of its own; anything else is dropped unanswered.
//
// Tests and tools run without it (isTurnedOff) or give each run a socket of its own
// (serverName reads TARNWICK_INSTANCE_SOCKET), so runs side by side never meet.
// Main thread only.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maximumMessageSize = 256 * 1024;
    static constexpr qsizetype maximumPathCount = 256;
    // How long a start waits for the running one to take its files.
    static constexpr int handOverTimeoutMilliseconds = 5000;

    // The socket of this user's application: TARNWICK_INSTANCE_SOCKET when set, else
    // "tarnwick.socket" in the user's runtime folder.
    static QString serverName();
    // True for a start that must run on its own: the option "--new-instance", the variable
    // TARNWICK_SINGLE_INSTANCE set to "0", or a screenshot run (TARNWICK_SCREENSHOT).
    static bool isTurnedOff(const QStringList& arguments);

    // The message for `paths` (made absolute), and its reading; none for a message that breaks
    // any of the rules above.
    static QByteArray encode(const QStringList& paths);
    static std::optional<QStringList> decode(const QByteArray& message);

    explicit SingleInstance(const QString& serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Gives `paths` to the running application; true when it took them (this start should end
    // now), false when none runs or it did not answer in time.
    bool handOver(const QStringList& paths, int timeoutMilliseconds = handOverTimeoutMilliseconds);
    // Takes the socket for this process, replacing one that a crashed run left. False when it
    // cannot (the process then runs on its own).
    bool listen();
    bool isListening() const;
    QString name() const { return m_name; }

Q_SIGNALS:
    // A later start asked for these files (possibly none: it was started without any).
    void filesReceived(const QStringList& paths);

private:
    void takeConnection();
    void readFrom(QLocalSocket* socket);

    QString m_name;
    QPointer<QLocalServer> m_server;
};

} // namespace tw
