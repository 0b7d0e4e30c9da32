#include "progress/LogindIdleInhibitor.h"
#include "progress/model/SprintTimer.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusServer>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QTemporaryDir>

#include <poll.h>
#include <unistd.h>

#include <memory>

using namespace tw;
using namespace Qt::Literals::StringLiterals;

namespace {

// The login manager as a peer on a private bus: Inhibit answers with the write end of a pipe
// and keeps the read end, which reports a hang-up once every copy of the write end is closed,
// as the real manager notices that an inhibitor went.
class FakeLoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLoginManager() override
    {
        if (m_readEnd >= 0)
            ::close(m_readEnd);
    }

    QStringList lastCall;
    int calls = 0;

    // True while a descriptor handed out is still open somewhere.
    bool isInhibited() const
    {
        if (m_readEnd < 0)
            return false;
        pollfd end { m_readEnd, POLLIN, 0 };
        return ::poll(&end, 1, 0) == 0;
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(
        const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        ++calls;
        lastCall = { what, who, why, mode };
        if (m_readEnd >= 0)
            ::close(m_readEnd);
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        m_readEnd = ends[0];
        QDBusUnixFileDescriptor answer(ends[1]); // holds a copy
        ::close(ends[1]);
        return answer;
    }

private:
    int m_readEnd = -1;
};

// A private bus server with the fake manager on each connection, and a client connection to it.
class LogindIdleInhibitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_server = std::make_unique<QDBusServer>(QStringLiteral("unix:dir=") + m_folder.path());
        ASSERT_TRUE(m_server->isConnected()) << qPrintable(m_server->lastError().message());
        m_server->setAnonymousAuthenticationAllowed(true);
        QObject::connect(
            m_server.get(), &QDBusServer::newConnection, &m_manager, [this](QDBusConnection peer) {
                peer.registerObject(
                    LogindIdleInhibitor::objectPath(), &m_manager, QDBusConnection::ExportAllSlots);
            });
        m_client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToPeer(m_server->address(), QStringLiteral("fake-login-manager")));
        ASSERT_TRUE(m_client->isConnected()) << qPrintable(m_client->lastError().message());
    }

    void TearDown() override
    {
        m_client.reset();
        QDBusConnection::disconnectFromPeer(QStringLiteral("fake-login-manager"));
    }

    QTemporaryDir m_folder;
    FakeLoginManager m_manager;
    std::unique_ptr<QDBusServer> m_server;
    std::unique_ptr<QDBusConnection> m_client;
};

} // namespace

// The idle inhibitor is held from a sprint's start to its end, whichever way it ends: stopped,
// cancelled from the popover, or run to completion.
TEST_F(LogindIdleInhibitorTest, ASprintHoldsTheIdleInhibitorUntilItEnds)
{
    ManualTimerScheduler clock;
    SprintTimer timer(clock);
    LogindIdleInhibitor inhibitor(*m_client, QString());
    timer.setIdleInhibitor(&inhibitor);
    timer.setDuration(1);

    const struct {
        const char* name;
        std::function<void()> end;
    } endings[] = {
        { "stopped", [&] { timer.stop(); } },
        { "cancelled",
            [&] {
                timer.setCancelled(true);
                timer.stop();
            } },
        { "completed", [&] { clock.advance(1.2); } },
    };
    for (const auto& ending : endings) {
        timer.start();
        ASSERT_TRUE(TestSupport::waitFor([&] { return inhibitor.isHeld(); })) << ending.name;
        EXPECT_TRUE(m_manager.isInhibited()) << ending.name;
        EXPECT_EQ(m_manager.lastCall,
            QStringList({ u"idle"_s, u"Tarnwick"_s, SprintTimer::idleInhibitReason(), u"block"_s }));
        ending.end();
        EXPECT_FALSE(timer.isRunning()) << ending.name;
        EXPECT_FALSE(inhibitor.isHeld()) << ending.name;
        EXPECT_TRUE(TestSupport::waitFor([&] { return !m_manager.isInhibited(); })) << ending.name;
    }
    EXPECT_EQ(m_manager.calls, 3);
}

// A sprint that ends before the manager answers does not keep the late answer.
TEST_F(LogindIdleInhibitorTest, AnAnswerAfterTheSprintEndedIsLetGo)
{
    ManualTimerScheduler clock;
    SprintTimer timer(clock);
    LogindIdleInhibitor inhibitor(*m_client, QString());
    timer.setIdleInhibitor(&inhibitor);
    timer.start();
    timer.start(); // a restart asks once
    EXPECT_TRUE(inhibitor.isWaitingForAnswer());
    timer.stop();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !inhibitor.isWaitingForAnswer(); }));
    EXPECT_EQ(m_manager.calls, 1);
    EXPECT_FALSE(inhibitor.isHeld());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !m_manager.isInhibited(); }));
}

// Without an answering manager the sprint runs as before and one line says why.
TEST(LogindIdleInhibitorWithoutBusTest, NoManagerLogsOneLineAndTheSprintRuns)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
              if (type == QtWarningMsg)
                  warnings.append(text);
          });
    {
        // A connection to a bus address where nothing listens.
        QTemporaryDir folder;
        const QDBusConnection nowhere = QDBusConnection::connectToPeer(
            QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("none")),
            QStringLiteral("nowhere"));
        ManualTimerScheduler clock;
        SprintTimer timer(clock);
        LogindIdleInhibitor inhibitor(nowhere, QString());
        timer.setIdleInhibitor(&inhibitor);
        timer.setDuration(1);
        timer.start();
        clock.advance(0.5);
        EXPECT_TRUE(timer.isRunning());
        EXPECT_FALSE(inhibitor.isHeld());
        timer.stop();
        QDBusConnection::disconnectFromPeer(QStringLiteral("nowhere"));
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 1) << qPrintable(warnings.join(u'\n'));
    EXPECT_TRUE(warnings.first().contains(u"idle inhibitor")) << qPrintable(warnings.first());
}

#include "LogindIdleInhibitorTest.moc"
