#include "panels/model/CalloutTemplateManager.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "services/ServiceSettings.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tw;

namespace CalloutTemplateManagerTests {

const QByteArray remoteList = R"([{"name":"remote","headline":"From the service","price":"$5"}])";
const QByteArray fallbackList = R"([{"name":"bundled","headline":"Welcome"}])";
const QByteArray cachedList = R"([{"name":"cached"}])";

TEST(CalloutTemplateTest, DecodesTheNineKeysAndFailsTheWholeListOnAWrongType)
{
    const auto full = CalloutTemplate::listFromJSON(R"([
        {"name":"n","headline":"h","subheadline":"s","body":"","price":"p","buttonTitle":"t",
         "buttonURL":"https://example.org","buttonAction":"getting-started","imageURL":"i","other":5},
        {"headline":null},
        {}])");
    ASSERT_TRUE(full);
    ASSERT_EQ(full->size(), 3);
    const CalloutTemplate& first = full->at(0);
    EXPECT_EQ(first.name, QStringLiteral("n"));
    EXPECT_EQ(first.subheadline, QStringLiteral("s"));
    EXPECT_EQ(first.body, QString()); // present and empty
    EXPECT_TRUE(first.body.has_value());
    EXPECT_EQ(first.buttonAction, QStringLiteral("getting-started"));
    EXPECT_EQ(first.imageURL, QStringLiteral("i"));
    EXPECT_EQ(full->at(1), CalloutTemplate {});
    EXPECT_EQ(full->at(2), CalloutTemplate {});

    EXPECT_EQ(CalloutTemplate::listFromJSON("[]"), QList<CalloutTemplate> {});

    for (const char* bad : {
             R"([{"name":"fine"},{"price":5}])",
             R"([{"headline":true}])",
             R"([{"body":{}}])",
             R"([{"buttonURL":["https://example.org"]}])",
             R"([{"name":"a"}, 3])",
             R"({"name":"not a list"})",
             R"([{"name":"cut off")",
             "",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CalloutTemplate::listFromJSON(bad));
    }
}

TEST(CalloutTemplateTest, ChoosesTheLayoutAndTheButtonAndOpensOnlyWebAddresses)
{
    using Choice = CalloutTemplate::ButtonChoice;
    struct Case {
        const char* json;
        const char* tab;
        Choice button;
        const char* openedURL; // "" when nothing opens
        bool imageShown;
    };
    const Case cases[] = {
        { R"({"imageURL":"https://example.org/a.png","price":"$9"})", "CalloutTemplate3", Choice::Beep, "",
            true },
        { R"({"imageURL":"","price":""})", "CalloutTemplate1", Choice::Beep, "", false },
        { R"({"price":"$9"})", "CalloutTemplate2", Choice::Beep, "", false },
        // A remote image may only come over the web.
        { R"({"imageURL":"file:///etc/passwd"})", "CalloutTemplate3", Choice::Beep, "", false },
        { R"({"imageURL":"not an address"})", "CalloutTemplate3", Choice::Beep, "", false },
        { R"({"buttonURL":"https://example.org/buy","buttonAction":"getting-started"})", "CalloutTemplate1",
            Choice::OpenURL, "https://example.org/buy", false },
        { R"({"buttonURL":"http://example.org/x"})", "CalloutTemplate1", Choice::OpenURL,
            "http://example.org/x", false },
        { R"({"buttonAction":"getting-started"})", "CalloutTemplate1", Choice::GettingStarted, "", false },
        { R"({"buttonAction":"something-else"})", "CalloutTemplate1", Choice::Beep, "", false },
        { R"({})", "CalloutTemplate1", Choice::Beep, "", false },
        // Addresses that are not web pages fall through to the action.
        { R"({"buttonURL":"file:///bin/sh","buttonAction":"getting-started"})", "CalloutTemplate1",
            Choice::GettingStarted, "", false },
        { R"j({"buttonURL":"javascript:alert(1)"})j", "CalloutTemplate1", Choice::Beep, "", false },
        { R"({"buttonURL":"smb://server/share"})", "CalloutTemplate1", Choice::Beep, "", false },
        { R"({"buttonURL":"https://"})", "CalloutTemplate1", Choice::Beep, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto list = CalloutTemplate::listFromJSON(QByteArray("[") + c.json + "]");
        ASSERT_TRUE(list);
        const CalloutTemplate& card = list->at(0);
        EXPECT_EQ(card.tabIdentifier(), QString::fromUtf8(c.tab));
        EXPECT_EQ(card.buttonChoice(), c.button);
        EXPECT_EQ(card.openableButtonURL().toString(), QString::fromUtf8(c.openedURL));
        EXPECT_EQ(card.openableImageURL().isValid(), c.imageShown);
    }
}

class CalloutTemplateManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QFile fallback(fallbackPath());
        ASSERT_TRUE(fallback.open(QIODevice::WriteOnly));
        fallback.write(fallbackList);
        fallback.close();
        m_defaults.set(ServiceSettings::webServiceHostKey(), m_server.url(QString()).toString());
        m_manager.setClock([this] { return m_now; });
        NotificationCenter::defaultCenter().addObserver(CalloutTemplateManager::readyNotificationName(),
            nullptr, &m_context, [this](const Notification&) {
                m_posts.append({ QThread::currentThread() == QCoreApplication::instance()->thread(),
                    m_manager.templates().value(0).name.value_or(QString()) });
            });
    }

    QString fallbackPath() const { return m_folder.filePath(QStringLiteral("callouts.json")); }
    QString jsonDirectory() const { return m_folder.filePath(QStringLiteral("Support/Tarnwick/JSON")); }

    void writeCache(const QByteArray& data, const QDateTime& date)
    {
        QFile file(m_manager.jsonURL());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        m_defaults.set(CalloutTemplateManager::cacheDateKey(), date);
    }
    QByteArray cacheFile() const
    {
        QFile file(m_manager.jsonURL());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // Runs refresh() and waits for its announcement; the name of the first card shown.
    QString refreshAndWait()
    {
        const qsizetype before = m_posts.size();
        m_manager.refresh();
        EXPECT_TRUE(TestSupport::waitFor([&] { return m_posts.size() > before; }));
        return m_posts.isEmpty() ? QString() : m_posts.last().second;
    }

    struct Post {
        bool onMainThread;
        QString firstCard;
    };

    QTemporaryDir m_folder;
    LoopbackHttpServer m_server;
    CountingNetworkAccessManager m_network;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    CalloutTemplateManager m_manager { &m_network, m_defaults, jsonDirectory(), fallbackPath() };
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    QObject m_context;
    QList<QPair<bool, QString>> m_posts;
};

TEST_F(CalloutTemplateManagerTest, AFirstRunDownloadsWithTheTokenAndCachesTheAnswerOnTheMainThread)
{
    EXPECT_EQ(m_manager.dateLastCached(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    EXPECT_FALSE(QDir(jsonDirectory()).exists());
    EXPECT_EQ(m_manager.jsonURL(), jsonDirectory() + QStringLiteral("/callouts-pro.json"));
    EXPECT_TRUE(QDir(jsonDirectory()).exists()) << "computing the cache file makes its folder";

    m_server.body = remoteList;
    EXPECT_EQ(refreshAndWait(), QStringLiteral("remote"));

    ASSERT_EQ(m_server.requests().size(), 1);
    const auto& request = m_server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/callouts/api/templates/pro");
    EXPECT_EQ(request.header("Accept"), "application/vnd.fernvaleworks.tarnwick.callouts.v1");
    EXPECT_EQ(request.header("Authorization"), "Token 9d41f07c2a86e35b1c0f48d7a92e6b03");

    EXPECT_TRUE(m_posts.last().first) << "announced on the main thread";
    EXPECT_EQ(m_manager.templates().size(), 1);
    EXPECT_EQ(m_manager.templates().first().price, QStringLiteral("$5"));
    EXPECT_EQ(cacheFile(), remoteList);
    EXPECT_EQ(m_manager.dateLastCached(), m_now);

    // The token is a preference an installation may replace; the test stream adds its segment.
    m_defaults.set(CalloutTemplateManager::accessTokenKey(), QStringLiteral("replaced"));
    m_manager.setUseTestStream(true);
    m_manager.downloadTemplates();
    ASSERT_TRUE(TestSupport::waitFor([&] { return m_server.requests().size() == 2; }));
    EXPECT_EQ(m_server.requests().last().path, "/callouts/api/templates/test/pro");
    EXPECT_EQ(m_server.requests().last().header("Authorization"), "Token replaced");
}

TEST_F(CalloutTemplateManagerTest, TheCacheIsReadBelowTheLimitAndDownloadedFromIt)
{
    struct Case {
        const char* what;
        qint64 ageSeconds;
        bool cacheFilePresent;
        bool downloads;
    };
    const Case cases[] = {
        { "just written", 0, true, false },
        { "179 s old", 179, true, false },
        { "180 s old", 180, true, true },
        { "an hour old", 3600, true, true },
        { "dated in the future", -60, true, true },
        { "fresh date, file deleted", 10, false, true },
    };
    m_server.body = remoteList;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeCache(cachedList, m_now.addSecs(-c.ageSeconds));
        if (!c.cacheFilePresent)
            QFile::remove(m_manager.jsonURL());
        const qsizetype requests = m_server.requests().size();
        const QString shown = refreshAndWait();
        EXPECT_EQ(m_server.requests().size() - requests, c.downloads ? 1 : 0);
        EXPECT_EQ(shown, c.downloads ? QStringLiteral("remote") : QStringLiteral("cached"));
        EXPECT_TRUE(m_posts.last().first);
    }
}

TEST_F(CalloutTemplateManagerTest, OnlyAGoodAnswerReplacesTheCacheElseTheBundledListShows)
{
    struct Case {
        const char* what;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        { "server error with a body", 500, R"([{"name":"error page"}])" },
        { "not found", 404, "<html>gone</html>" },
        { "success with a list that does not decode", 200, R"([{"price":5}])" },
        { "success with an HTML page", 200, "<html>maintenance</html>" },
    };
    const QDateTime stale = m_now.addSecs(-600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeCache(cachedList, stale);
        m_server.status = c.status;
        m_server.body = c.body;
        EXPECT_EQ(refreshAndWait(), QStringLiteral("bundled"));
        EXPECT_EQ(cacheFile(), cachedList);
        EXPECT_EQ(m_manager.dateLastCached(), stale);
    }

    // An unreachable service takes the same road.
    CalloutTemplateManager offline { &m_network, m_defaults, jsonDirectory(), fallbackPath() };
    {
        LoopbackHttpServer gone;
        m_defaults.set(ServiceSettings::webServiceHostKey(), gone.url(QString()).toString());
    }
    const qsizetype before = m_posts.size();
    offline.downloadTemplates();
    ASSERT_TRUE(TestSupport::waitFor([&] { return m_posts.size() > before; }));
    EXPECT_EQ(offline.templates().value(0).name, QStringLiteral("bundled"));
    EXPECT_EQ(cacheFile(), cachedList);
}

TEST_F(CalloutTemplateManagerTest, WithoutAServiceHostNothingIsSentAndTheBundledListShows)
{
    m_defaults.set(ServiceSettings::webServiceHostKey(), QString());
    EXPECT_EQ(refreshAndWait(), QStringLiteral("bundled"));
    EXPECT_EQ(m_network.started, 0);
    EXPECT_TRUE(m_server.requests().isEmpty());

    // A missing fallback announces nothing and keeps the list.
    QFile::remove(fallbackPath());
    const qsizetype posts = m_posts.size();
    m_manager.downloadTemplates();
    EXPECT_EQ(m_posts.size(), posts);
    EXPECT_EQ(m_manager.templates().value(0).name, QStringLiteral("bundled"));

    // An empty list is still a complete list, and is announced.
    writeCache("[]", m_now);
    m_manager.readTemplatesFromCache();
    EXPECT_EQ(m_posts.size(), posts + 1);
    EXPECT_TRUE(m_manager.templates().isEmpty());
}

} // namespace CalloutTemplateManagerTests
