/*
 * Runs the application's launch and quit steps against objects the fixture owns: a defaults file
 * in a temporary folder, a recorder that keeps its events in memory and a sprint timer. They reach
 * the code through one Services structure, so a test changes a setting or swaps a pointer there
 * and launches again to see the effect. The rest covers the rules for service addresses, the reply
 * to a quit request, and when the preview folder may be deleted.
 */
#include "app/model/LaunchRoad.h"
#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/ServiceClients.h"
#include "services/ServiceSettings.h"
#include "services/UsageEventRecorder.h"
#include "services/WebFormLoader.h"
#include "window/model/PreviewCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tw;

namespace {

// A timer whose running state the test can switch; durations are handled by the base class.
class RunningSprint : public IdleSprintTimer {
public:
    bool isRunning() const override { return m_running; }
    bool m_running = true;
};

class LaunchRoadTest : public ::testing::Test {
protected:
    // The services hold pointers to the members below, which are declared before them and so
    // outlive them. Fixed version and model texts make the recorded event details predictable on
    // any machine.
    LaunchRoadTest()
    {
        m_services.defaults = &m_defaults;
        m_services.recorder = &m_recorder;
        m_services.sprintTimer = &m_sprint;
        m_services.crashReporter = &m_crashReporter;
        m_services.analytics = &m_analytics;
        m_services.cachesFolder = m_folder.filePath(QStringLiteral("caches"));
        m_services.buildNumber = QStringLiteral("2.0");
        m_services.osVersion = QStringLiteral("12.5.0");
        m_services.machineModel = QStringLiteral("Model X");
    }

    // Puts a file inside a nested folder, so that clearing has to be recursive to succeed.
    // Failures are only noted and do not stop the test, because a fatal assertion needs a function
    // that returns void.
    QString makePreviews()
    {
        const QString previews = m_services.cachesFolder + QStringLiteral("/Tarnwick-2/previews");
        EXPECT_TRUE(QDir().mkpath(previews + QStringLiteral("/nested")));
        QFile file(previews + QStringLiteral("/nested/old.pdf"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return previews;
    }

    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    InMemoryUsageEventRecorder m_recorder;
    IdleSprintTimer m_sprint;
    CrashReporter m_crashReporter;
    AnalyticsClient m_analytics;
    LaunchRoad::Services m_services;
};

// The system's version goes into "App Launch" as the feedback form sends it: major.minor.patch,
// never a distribution's product name.
TEST(LaunchRoadVersionTest, TheSystemVersionIsMajorMinorPatch)
{
    // The pattern is anchored at both ends: 12.5.0 passes, while 12.5 or a version with a name in
    // front of it does not.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+$)")).match(LaunchRoad::osVersion()).hasMatch())
        << qPrintable(LaunchRoad::osVersion());
    EXPECT_EQ(LaunchRoad::osVersion(), WebFormLoader::osVersion());
}

TEST_F(LaunchRoadTest, LaunchClearsStalePreviewsRegistersDefaultsAndRecordsBothEvents)
{
    const QString previews = makePreviews();
    // Stored as the opposite of the registered value, so a launch that overwrote the user's choice
    // would be noticed.
    m_defaults.set(Global::UserDefaults::sidebarIsOpen(), false);

    LaunchRoad::didFinishLaunching(m_services);

    EXPECT_FALSE(QFileInfo::exists(previews));
    // Only the previews go; the folder that holds them stays.
    EXPECT_TRUE(QFileInfo::exists(m_services.cachesFolder + QStringLiteral("/Tarnwick-2")));
    // Registered, without touching what the user stored.
    EXPECT_EQ(m_defaults.registeredValue(Global::UserDefaults::sidebarIsOpen()), QVariant(true));
    EXPECT_FALSE(m_defaults.boolForKey(Global::UserDefaults::sidebarIsOpen()));
    EXPECT_EQ(m_defaults.registeredValue(Global::UserDefaults::columnWidthIndex()), QVariant(0));

    // Stops the test when the count is wrong, since both entries are indexed below. The install
    // event comes first and is marked to count once, while the launch event may repeat.
    ASSERT_EQ(m_recorder.events().size(), 2);
    EXPECT_EQ(m_recorder.events()[0].name, u"App Install");
    EXPECT_EQ(m_recorder.events()[0].detail1, u"2.0");
    EXPECT_EQ(m_recorder.events()[0].detail2, u"Model X");
    EXPECT_TRUE(m_recorder.events()[0].onlyOnce);
    EXPECT_EQ(m_recorder.events()[1].name, u"App Launch");
    EXPECT_EQ(m_recorder.events()[1].detail2, u"12.5.0");
    EXPECT_FALSE(m_recorder.events()[1].onlyOnce);
    EXPECT_EQ(m_recorder.configuration().appName, u"Tarnwick 2 Pro (Beta)");
    EXPECT_EQ(m_recorder.configuration().versionHeader, u"application/vnd.fernvaleworks.record_keeper.v1");
}

TEST_F(LaunchRoadTest, ServicesSendNothingWithoutAConfiguredHost)
{
    // The test has set no host, so the services are started and set up but have nowhere to send
    // to.
    LaunchRoad::didFinishLaunching(m_services);
    EXPECT_TRUE(m_crashReporter.isStarted());
    EXPECT_TRUE(m_crashReporter.hasIdentifier());
    EXPECT_FALSE(m_crashReporter.isSending());
    EXPECT_TRUE(m_analytics.isStarted());
    EXPECT_FALSE(m_analytics.isSending());
    EXPECT_TRUE(m_recorder.configuration().endpoint.isEmpty());
    // The built-in key is a setting with the built-in value.
    EXPECT_EQ(m_recorder.configuration().apiKey, u"c06cf9b12bfb9c0964217b8deb0bee82");
    EXPECT_EQ(m_defaults.stringForKey(ServiceSettings::crashReporterIdentifierKey()),
        u"7c9e2b40d8a6f15e3c0b7a9d2e4f6081");
    EXPECT_EQ(m_defaults.stringForKey(ServiceSettings::analyticsSecretKey()),
        u"e81c6d20-f4a7-4e39-b0c2-97d6e3f1a8b5");

    // A bare host with a trailing slash: the scheme is added and the slash is not doubled in the
    // endpoint expected below.
    m_defaults.set(ServiceSettings::webServiceHostKey(), QStringLiteral("events.example.org/"));
    m_defaults.set(ServiceSettings::crashReporterHostKey(), QStringLiteral("https://crash.example.org"));
    m_defaults.set(ServiceSettings::usageEventsAPIKeyKey(), QStringLiteral("own key"));
    // Settings are read at each launch, so a second one on the same objects picks up the new hosts
    // and key.
    LaunchRoad::didFinishLaunching(m_services);
    EXPECT_EQ(m_recorder.configuration().endpoint, u"https://events.example.org/tarnwick-2/data/api/events");
    EXPECT_EQ(m_recorder.configuration().apiKey, u"own key");
    EXPECT_TRUE(m_crashReporter.isSending());
}

// Blank text gives no address, a bare host gets https, and a base path is kept and joined with a
// single slash. Plain http is accepted in the loopback case alone, and the two other schemes give
// an empty URL.
TEST_F(LaunchRoadTest, ServiceAddressesNeedAWebHost)
{
    const struct {
        const char* host;
        const char* url;
    } cases[] = {
        { "", "" },
        { "   ", "" },
        { "example.org", "https://example.org/p" },
        { "https://example.org/base/", "https://example.org/base/p" },
        // Plain http went to any host, while the recorder refused it: one check serves both now.
        { "http://example.org/base/", "" },
        { "http://127.0.0.1:8080/", "http://127.0.0.1:8080/p" },
        { "file:///etc", "" },
        { "javascript:alert(1)", "" },
    };
    for (const auto& c : cases) {
        // Every case overwrites the same key, so none depends on the one before it.
        m_defaults.set(ServiceSettings::webServiceHostKey(), QString::fromUtf8(c.host));
        EXPECT_EQ(ServiceSettings::serviceURL(
                      m_defaults, ServiceSettings::webServiceHostKey(), QStringLiteral("/p"))
                      .toString(),
            QString::fromUtf8(c.url))
            << c.host;
    }
}

TEST_F(LaunchRoadTest, SprintDurationIsPreparedUnlessASprintRuns)
{
    // The setting is in minutes and the timer counts seconds: 45 × 60 = 2700. Elapsed time is set
    // to the same figure.
    m_defaults.set(Global::UserDefaults::lastDodarIzorizDuration(), 45);
    LaunchRoad::didFinishLaunching(m_services);
    EXPECT_EQ(m_sprint.duration(), 2700);
    EXPECT_EQ(m_sprint.elapsedTime(), 2700);

    RunningSprint running;
    // 600 differs from the 2700 a launch would set, so a running sprint that was overwritten would
    // show.
    running.setDuration(600);
    m_services.sprintTimer = &running;
    LaunchRoad::didFinishLaunching(m_services);
    EXPECT_EQ(running.duration(), 600);
}

TEST_F(LaunchRoadTest, QuittingAsksOnlyWhileASprintRuns)
{
    RunningSprint sprint;
    // Later holds the quit back while the sprint runs; once it has stopped, the reply is Now.
    EXPECT_EQ(LaunchRoad::shouldTerminate(sprint), LaunchRoad::TerminateReply::Later);
    sprint.m_running = false;
    EXPECT_EQ(LaunchRoad::shouldTerminate(sprint), LaunchRoad::TerminateReply::Now);
    // Of the three responses tried, only 1000 lets the application quit.
    EXPECT_TRUE(LaunchRoad::quitsForResponse(1000));
    EXPECT_FALSE(LaunchRoad::quitsForResponse(1001));
    EXPECT_FALSE(LaunchRoad::quitsForResponse(-1001));
}

// Each block sets up one arrangement that must be refused and takes it down before the next. The
// case that succeeds comes last, so a function that refused everything would fail too.
TEST_F(LaunchRoadTest, PreviewCacheIsClearedOnlyWhenItIsARealFolderInsideTheCaches)
{
    // No base path: nothing is touched (the working folder least of all).
    EXPECT_TRUE(PreviewCache::folder(QString()).isEmpty());
    // A relative base would be resolved against the working folder, so it gives no folder either.
    EXPECT_TRUE(PreviewCache::folder(QStringLiteral("relative")).isEmpty());
    EXPECT_FALSE(PreviewCache::clear(QString()));

    // A link in place of the folder: its target survives.
    const QString outside = m_folder.filePath(QStringLiteral("precious"));
    ASSERT_TRUE(QDir().mkpath(outside));
    QFile keep(outside + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    ASSERT_TRUE(QDir().mkpath(m_services.cachesFolder + QStringLiteral("/Tarnwick-2")));
    const QString previews = m_services.cachesFolder + QStringLiteral("/Tarnwick-2/previews");
    ASSERT_TRUE(QFile::link(outside, previews));
    // The path has the right name, but deleting through the link would empty a folder outside the
    // caches. Both the refusal and the surviving file are checked.
    EXPECT_FALSE(PreviewCache::clear(m_services.cachesFolder));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    // The parent a link: the real folder lies outside the caches.
    QFile::remove(previews);
    // Removing a link leaves its target alone. The real parent folder then goes too, so that a
    // link can take its name.
    QDir(m_services.cachesFolder + QStringLiteral("/Tarnwick-2")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/previews")));
    // The previews path now passes through the linked parent and ends in the outside folder,
    // although its last part is a real folder. Looking at the last part alone would miss this.
    ASSERT_TRUE(QFile::link(outside, m_services.cachesFolder + QStringLiteral("/Tarnwick-2")));
    EXPECT_FALSE(PreviewCache::clear(m_services.cachesFolder));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/previews")));

    // A plain file under that name stays too.
    QFile::remove(m_services.cachesFolder + QStringLiteral("/Tarnwick-2"));
    // The parent is a real folder again, so the plain file in place of the previews is the only
    // thing wrong.
    ASSERT_TRUE(QDir().mkpath(m_services.cachesFolder + QStringLiteral("/Tarnwick-2")));
    QFile file(previews);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(PreviewCache::clear(m_services.cachesFolder));
    EXPECT_TRUE(QFileInfo::exists(previews));

    QFile::remove(previews);
    // Now a real folder in a real parent inside the caches, with nested content: the one
    // arrangement here that may be deleted.
    makePreviews();
    EXPECT_TRUE(PreviewCache::clear(m_services.cachesFolder));
    EXPECT_FALSE(QFileInfo::exists(previews));
}

// Quitting clears the folder without a launch before it; the caches path in the services is
// enough.
TEST_F(LaunchRoadTest, TerminationClearsThePreviewsAgain)
{
    const QString previews = makePreviews();
    LaunchRoad::willTerminate(m_services);
    EXPECT_FALSE(QFileInfo::exists(previews));
}

} // namespace
