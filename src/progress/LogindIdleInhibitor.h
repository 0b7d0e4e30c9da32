#pragma once

#include "progress/model/IdleInhibitor.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QPointer>

#include <optional>

namespace tw {

// Holds the login manager's idle inhibitor: the Manager's Inhibit call with what "idle" and mode
// "block" answers with a file descriptor, and the inhibitor lasts as long as that descriptor is
// open. hold() asks without waiting for the answer; a release() before the answer comes lets go
// of the descriptor as soon as it arrives. Where the bus does not answer (no system bus, no login
// manager, a refusal) one line is logged and nothing else happens: a sprint runs all the same.
// Destroying the object lets go of what it holds. Main thread only.
class LogindIdleInhibitor : public QObject, public IdleInhibitor {
    Q_OBJECT

public:
    static QString serviceName(); // "org.freedesktop.login1"
    static QString objectPath(); // "/org/freedesktop/login1"
    static QString interfaceName(); // "org.freedesktop.login1.Manager"
    // How long an answer is waited for, in milliseconds.
    static constexpr int callTimeout = 5000;

    // On the system bus, connected at the first hold() (so start-up never waits for the bus).
    explicit LogindIdleInhibitor(QObject* parent = nullptr);
    // On `bus`; `service` empty for a peer connection (tests).
    LogindIdleInhibitor(const QDBusConnection& bus, const QString& service, QObject* parent = nullptr);
    ~LogindIdleInhibitor() override;

    void hold(const QString& reason) override;
    void release() override;

    // True while a descriptor from the login manager is held.
    bool isHeld() const { return m_descriptor.isValid(); }
    bool isWaitingForAnswer() const { return m_pending != nullptr; }

Q_SIGNALS:
    // After each answer, whether it was kept or failed.
    void answered(bool held);

private:
    void takeAnswer(QDBusPendingCallWatcher* watcher);

    std::optional<QDBusConnection> m_bus;
    QString m_service;
    QPointer<QDBusPendingCallWatcher> m_pending;
    QDBusUnixFileDescriptor m_descriptor;
    bool m_wanted = false;
};

} // namespace tw
