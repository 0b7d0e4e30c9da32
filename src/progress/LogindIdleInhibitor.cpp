/*
 * Asks the login manager over D-Bus for an idle inhibitor and keeps the descriptor it answers
 * with. hold() and release() record in m_wanted what the caller wants now, while m_pending marks
 * the single call that may be out. release() does not cancel that call; takeAnswer() looks at
 * m_wanted when the answer arrives and keeps or drops the descriptor.
 */
#include "progress/LogindIdleInhibitor.h"

#include "platform/widgets/AppLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tw {

QString LogindIdleInhibitor::serviceName()
{
    return QStringLiteral("org.freedesktop.login1");
}

QString LogindIdleInhibitor::objectPath()
{
    return QStringLiteral("/org/freedesktop/login1");
}

QString LogindIdleInhibitor::interfaceName()
{
    return QStringLiteral("org.freedesktop.login1.Manager");
}

LogindIdleInhibitor::LogindIdleInhibitor(QObject* parent)
    : QObject(parent)
    , m_service(serviceName())
{
}

LogindIdleInhibitor::LogindIdleInhibitor(const QDBusConnection& bus, const QString& service, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(service)
{
}

LogindIdleInhibitor::~LogindIdleInhibitor()
{
    // As a child the watcher would be deleted by ~QObject anyway, but only after the members are
    // gone; here it goes while they still exist.
    delete m_pending.data();
}

void LogindIdleInhibitor::hold(const QString& reason)
{
    m_wanted = true;
    // One call at a time. After hold(), release(), hold() with the first call still out, no second
    // call is sent: m_wanted is true again, so the first answer is kept, with the first reason.
    if (isHeld() || m_pending)
        return;
    if (!m_bus)
        m_bus = QDBusConnection::systemBus();
    if (!m_bus->isConnected()) {
        qCWarning(appLog) << "No idle inhibitor during the sprint: the system bus is not available";
        return;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(m_service, objectPath(), interfaceName(), QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << QStringLiteral("Tarnwick") << reason << QStringLiteral("block");
    m_pending = new QDBusPendingCallWatcher(m_bus->asyncCall(call, callTimeout), this);
    connect(m_pending, &QDBusPendingCallWatcher::finished, this, &LogindIdleInhibitor::takeAnswer);
}

void LogindIdleInhibitor::release()
{
    m_wanted = false;
    // Closing our copy of the descriptor ends the inhibitor.
    m_descriptor = QDBusUnixFileDescriptor();
}

void LogindIdleInhibitor::takeAnswer(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    // deleteLater() leaves the QPointer set until the event loop runs, so it is cleared by hand. A
    // slot on answered() then sees no call pending and may call hold() again.
    if (watcher == m_pending)
        m_pending = nullptr;
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
    if (reply.isError()) {
        qCWarning(appLog).noquote() << "No idle inhibitor during the sprint:" << reply.error().message();
        Q_EMIT answered(false);
        return;
    }
    // A sprint that ended while the question was out lets go of the answer at once.
    if (m_wanted)
        m_descriptor = reply.value();
    Q_EMIT answered(isHeld());
}

} // namespace tw
