/*
 * Checks what a usage event looks like on the wire, when it may be sent and what is remembered
 * between launches. A RecordKeeper is built on stored defaults and a network manager, then
 * configured, then asked to log. The defaults hold the installation identifier and a marker for
 * each once-only event, and relaunch opens the same file again to imitate a new start of the
 * application. The tests count started requests on the network manager and read the arrived ones
 * from the loopback server.
 */
#include "services/RecordKeeper.h"
#include "platform/UserDefaults.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace tw;

namespace RecordKeeperTestFile {

const QString eventsPath = QStringLiteral("/tarnwick-2/data/api/events");
const QString apiKey = QStringLiteral("c06cf9b12bfb9c0964217b8deb0bee82");
const QString mediaType = QStringLiteral("application/vnd.fernvaleworks.record_keeper.v1");

class RecordKeeperTest : public ::testing::Test {
protected:
    UsageEventRecorder::Configuration configuration(const QString& endpoint) const
    {
        return { endpoint, apiKey, mediaType, QStringLiteral("Tarnwick 2.0") };
    }

    // A fresh recorder on the same stored defaults, as a new launch of the application sees them.
    std::unique_ptr<RecordKeeper> relaunch(const QString& endpoint)
    {
        m_defaults = std::make_unique<UserDefaults>(m_defaultsPath);
        auto keeper = std::make_unique<RecordKeeper>(*m_defaults, &m_network);
        keeper->configure(configuration(endpoint));
        return keeper;
    }

    QString endpoint() const { return m_server.url(eventsPath).toString(); }

    // Waits for at least this many requests, so a test that wants an exact number has to compare
    // the size afterwards.
    bool waitForRequests(qsizetype count)
    {
        return TestSupport::waitFor([&] { return m_server.requests().size() >= count; });
    }

    // A body that is not JSON, or has no "event" object, gives an empty object, so such a request
    // shows up as a failed comparison and not as a crash.
    static QJsonObject eventOf(const LoopbackHttpServer::Request& request)
    {
        return QJsonDocument::fromJson(request.body).object().value(u"event").toObject();
    }

    // The order of these members matters: the path is computed from the folder and the defaults
    // are opened at that path, so each has to be constructed after the one it uses. The initial
    // defaults serve tests that build their recorder directly.
    QTemporaryDir m_folder;
    QString m_defaultsPath = m_folder.filePath(QStringLiteral("defaults.ini"));
    std::unique_ptr<UserDefaults> m_defaults = std::make_unique<UserDefaults>(m_defaultsPath);
    LoopbackHttpServer m_server;
    CountingNetworkAccessManager m_network;
};

TEST_F(RecordKeeperTest, SendsOneCompactJSONRecordWithTheConfiguredHeaders)
{
    auto keeper = relaunch(endpoint());
    keeper->logEvent(QStringLiteral("Document Save"), QStringLiteral("fountain"), QString());
    ASSERT_TRUE(waitForRequests(1));

    const auto& request = m_server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, eventsPath.toUtf8()); // no query, nothing appended
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Accept"), mediaType.toUtf8());
    EXPECT_EQ(request.header("Authorization"), "Token " + apiKey.toUtf8());
    // Compact JSON is written on a single line, so a line break would betray the indented form.
    EXPECT_FALSE(request.body.contains('\n'));

    const QJsonObject root = QJsonDocument::fromJson(request.body).object();
    // Comparing the whole key list also excludes further top-level fields; the size check below
    // does the same inside the event.
    EXPECT_EQ(root.keys(), QStringList { QStringLiteral("event") });
    const QJsonObject event = root.value(u"event").toObject();
    const QList<QPair<QString, QString>> expected {
        { QStringLiteral("app_name"), QStringLiteral("Tarnwick 2.0") },
        { QStringLiteral("uuid"), keeper->uuid() },
        { QStringLiteral("name"), QStringLiteral("Document Save") },
        { QStringLiteral("detail1"), QStringLiteral("fountain") },
        { QStringLiteral("detail2"), QString() }, // an empty detail is sent, as ""
    };
    EXPECT_EQ(event.size(), expected.size());
    for (const auto& [key, value] : expected) {
        // The type is checked separately because toString() gives an empty string for a missing
        // key or a non-string value, which would pass for the empty detail2.
        EXPECT_TRUE(event.value(key).isString()) << key.toStdString();
        EXPECT_EQ(event.value(key).toString(), value) << key.toStdString();
    }
}

TEST_F(RecordKeeperTest, InstallGoesOnceAcrossLaunchesWhileLaunchGoesEveryTimeWithTheSameUUID)
{
    // The first pass sends install and launch, the second only launch, because the install marker
    // was stored in the defaults file: 2 + 1 = 3 requests. The recorder is destroyed at the end of
    // each pass, before the replies have been waited for.
    for (int launch = 0; launch < 2; ++launch) {
        auto keeper = relaunch(endpoint());
        keeper->logEvent(QStringLiteral("App Install"), QStringLiteral("2.0"), QStringLiteral("PC"), true);
        keeper->logEvent(QStringLiteral("App Launch"), QStringLiteral("2.0"), QStringLiteral("Debian 12"));
    }
    // A record is sent when it is logged: three were, and all three arrived.
    EXPECT_EQ(m_network.started, 3);
    ASSERT_TRUE(waitForRequests(3));
    EXPECT_EQ(m_server.requests().size(), 3);

    QStringList names;
    for (const auto& request : m_server.requests())
        names << eventOf(request).value(u"name").toString();
    // Sorted because requests under way at the same time may arrive in either order.
    names.sort();
    EXPECT_EQ(names,
        (QStringList {
            QStringLiteral("App Install"), QStringLiteral("App Launch"), QStringLiteral("App Launch") }));
    const QString uuid = eventOf(m_server.requests().first()).value(u"uuid").toString();
    // Upper-case hexadecimal in groups of 8, 4, 4, 4 and 12, without braces.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(uuid)
            .hasMatch())
        << uuid.toStdString();
    for (const auto& request : m_server.requests())
        EXPECT_EQ(eventOf(request).value(u"uuid").toString(), uuid);
}

TEST_F(RecordKeeperTest, SendsNothingWhereItMayNot)
{
    struct Case {
        const char* what;
        QString endpoint; // configured only when not null
        bool configured;
        QVariant storedMarker;
    };
    // The first four cases must send nothing at all. In the last two a marker is present and its
    // value does not matter, so false or text blocks the once-only event as well as true would.
    const QList<Case> cases {
        { "before configuration", QString(), false, {} },
        { "empty endpoint (host not set)", QStringLiteral(""), true, {} },
        { "plain http to another host", QStringLiteral("http://events.example.org/e"), true, {} },
        { "not a URL", QStringLiteral("https://exa mple.org:99999/e"), true, {} },
        { "marker already stored, even false", endpoint(), true, false },
        { "marker already stored as text", endpoint(), true, QStringLiteral("no") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one defaults object, so the marker of the case before has to be cleared
        // first.
        m_defaults->removeObject(RecordKeeper::onlyOnceKey(QStringLiteral("App Install")));
        if (c.storedMarker.isValid())
            m_defaults->set(RecordKeeper::onlyOnceKey(QStringLiteral("App Install")), c.storedMarker);
        RecordKeeper keeper(*m_defaults, &m_network);
        if (c.configured)
            keeper.configure(configuration(c.endpoint));
        m_network.started = 0;
        keeper.logEvent(QStringLiteral("App Install"), QStringLiteral("2.0"), QStringLiteral("PC"), true);
        keeper.logEvent(QStringLiteral("App Launch"), QStringLiteral("2.0"), QStringLiteral("PC"));
        // A stored marker holds back only the install event, so the launch event still goes out
        // and the count is one. In the other cases neither event may start a request.
        EXPECT_EQ(m_network.started, c.storedMarker.isValid() ? 1 : 0);
        if (!c.storedMarker.isValid()) {
            // No marker was left, so once configured the event still goes out.
            EXPECT_FALSE(
                m_defaults->objectForKey(RecordKeeper::onlyOnceKey(QStringLiteral("App Install"))).isValid());
            // The same recorder is given a usable endpoint and the install event is logged again;
            // the count goes from 0 to 1, so a refused attempt does not use up the event's single
            // chance.
            keeper.configure(configuration(endpoint()));
            keeper.logEvent(QStringLiteral("App Install"), QStringLiteral("2.0"), QStringLiteral("PC"), true);
            EXPECT_EQ(m_network.started, 1);
        }
    }
}

TEST_F(RecordKeeperTest, AOnceOnlyEventWhoseRequestFailsIsNotSentAgain)
{
    QString closedEndpoint;
    {
        // Gives an address with nothing listening: the server is destroyed at the end of this
        // block, before the recorder is used.
        LoopbackHttpServer gone;
        closedEndpoint = gone.url(eventsPath).toString();
    }
    auto keeper = relaunch(closedEndpoint);
    keeper->logEvent(QStringLiteral("App Install"), QString(), QString(), true);
    EXPECT_EQ(m_network.started, 1);
    // Read straight after logging, with no wait in between: the marker is stored when the request
    // is started, not when it succeeds. A failed install event is therefore lost and not repeated.
    EXPECT_TRUE(m_defaults->boolForKey(RecordKeeper::onlyOnceKey(QStringLiteral("App Install"))));
    // The marker depends on the name only.
    keeper->logEvent(QStringLiteral("App Install"), QStringLiteral("other"), QStringLiteral("details"), true);
    EXPECT_EQ(m_network.started, 1);
}

TEST_F(RecordKeeperTest, TheInstallationIdentifierIsKeptUntilLostOrUnusable)
{
    auto first = relaunch(endpoint());
    const QString uuid = first->uuid();
    EXPECT_EQ(m_defaults->stringForKey(RecordKeeper::uuidKey()), uuid);
    // Configuring a second time must not create a new identifier, and neither must the relaunch
    // below, which reads it back from the file.
    first->configure(configuration(endpoint()));
    EXPECT_EQ(first->uuid(), uuid);
    EXPECT_EQ(relaunch(endpoint())->uuid(), uuid);

    // Three ways to lose the identifier: the entry removed, a number and a boolean. A value of the
    // wrong type is replaced, not turned into text.
    const QList<QVariant> lostValues { QVariant(), QVariant(42), QVariant(true) };
    for (const QVariant& stored : lostValues) {
        // An invalid variant has no type name, and the null pointer it returns could not be used
        // as a trace message.
        SCOPED_TRACE(stored.typeName() ? stored.typeName() : "removed");
        if (stored.isValid())
            m_defaults->set(RecordKeeper::uuidKey(), stored);
        else
            m_defaults->removeObject(RecordKeeper::uuidKey());
        RecordKeeper keeper(*m_defaults, &m_network);
        keeper.configure(configuration(endpoint()));
        // 32 hexadecimal digits and four hyphens make 36 characters.
        EXPECT_EQ(keeper.uuid().size(), 36);
        EXPECT_NE(keeper.uuid(), uuid);
        // The replacement is written back at once, so the next launch finds it and keeps it.
        EXPECT_EQ(m_defaults->objectForKey(RecordKeeper::uuidKey()).toString(), keeper.uuid());
    }
}

} // namespace RecordKeeperTestFile
