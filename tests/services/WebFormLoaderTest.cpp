/*
 * Drives the loader of a web form through its two requests: a probe of one host, then, if that
 * brings data, the form page from another. Each run ends in a loaded page, an address handed to
 * the browser, a failure message, or silence, and the fixture records which signals came. A
 * loopback server supplies the answers and a counting network manager shows what was sent. Hosts
 * are read from the defaults, so a case sets them before it calls start(). The plain tests cover
 * the static helpers for the query string and the page check.
 */
#include "services/WebFormLoader.h"
#include "platform/UserDefaults.h"
#include "services/ServiceSettings.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tw;

namespace WebFormLoaderTests {

const QString formPath = QStringLiteral("/tarnwick-2/feedback.php");

class WebFormLoaderTest : public ::testing::Test {
protected:
    // Signal handlers only store what arrives, so a test can start the loader, wait, and then
    // compare the fields. The fixed build and system version keep the expected addresses
    // independent of the machine.
    WebFormLoaderTest()
    {
        ServiceSettings::registerDefaults(m_defaults);
        m_loader.setQuery(WebFormLoader::queryString(QStringLiteral("7"), QStringLiteral("12.0.0")));
        // No limits: a case the server answers ends when its wait sees the answer, never by a
        // limit that a busy machine can outlast before the loopback server is scheduled.
        m_loader.setTimeouts(0, 0);
        QObject::connect(&m_loader, &WebFormLoader::reachable, [this] { ++m_reachable; });
        QObject::connect(&m_loader, &WebFormLoader::pageLoaded, [this](const QString& html, const QUrl& url) {
            m_html = html;
            m_url = url;
        });
        QObject::connect(
            &m_loader, &WebFormLoader::browserRequested, [this](const QUrl& url) { m_browser = url; });
        QObject::connect(
            &m_loader, &WebFormLoader::pageFailed, [this](const QUrl& url, const QString& message) {
                m_failure = message;
                m_url = url;
            });
    }

    // Probe and form share one server here, so its request list shows both steps in the order they
    // were made, and one body and status answer both.
    void useServer()
    {
        const QString host = m_server.url(QString()).toString();
        m_defaults.set(ServiceSettings::reachabilityProbeHostKey(), host);
        m_defaults.set(ServiceSettings::webServiceHostKey(), host);
    }

    // True once a page, a browser request or a failure has been recorded. Reachability alone does
    // not count, since it is reported while the form is still to come. A run that ends quietly
    // never makes this true, so such tests wait on isRunning() instead.
    bool finished() const { return !m_html.isNull() || m_browser.isValid() || !m_failure.isNull(); }

    QTemporaryDir m_folder;
    // Declaration order matters: the defaults take their path from the folder, and the loader
    // takes the defaults and the network manager. Members are built in this order and destroyed in
    // reverse, so the loader goes before what it was given.
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    CountingNetworkAccessManager m_network;
    LoopbackHttpServer m_server;
    WebFormLoader m_loader { m_defaults, &m_network, formPath };
    int m_reachable = 0;
    QString m_html;
    QUrl m_url;
    QUrl m_browser;
    QString m_failure;
};

TEST(WebFormLoaderQuery, CarriesBuildAndSystemVersionPercentEncoded)
{
    // Values are escaped as UTF-8 bytes: "é" becomes the two bytes %C3%A9. An unescaped "#" in a
    // build number would start the fragment and cut off the system version after it.
    const struct {
        const char* build;
        const char* system;
        const char* query;
    } cases[] = {
        { "7", "12.0.0", "?v=7&macOS=12.0.0" },
        { "-", "6.1.0", "?v=-&macOS=6.1.0" },
        { "2.1 beta", "12.4.0", "?v=2.1%20beta&macOS=12.4.0" },
        { "1#2", "12.0.0", "?v=1%232&macOS=12.0.0" },
        { "é", "12.0.0", "?v=%C3%A9&macOS=12.0.0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebFormLoader::queryString(QString::fromUtf8(c.build), QString::fromUtf8(c.system)),
            QString::fromUtf8(c.query))
            << c.build;
    // A missing build number turns into "-", so the v parameter is never left without a value.
    EXPECT_EQ(WebFormLoader::buildNumber(QString()), u"-");
    EXPECT_EQ(WebFormLoader::buildNumber(QStringLiteral("1042")), u"1042");
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+$)")).match(WebFormLoader::osVersion()).hasMatch())
        << qPrintable(WebFormLoader::osVersion());
}

TEST(WebFormLoaderPages, ThoseThatNeedABrowser)
{
    // The check looks for tags and not words: letter case and a blank after "<" make no
    // difference, but "scripts and forms" in running text does not count. Plain markup such as
    // headings and paragraphs can be shown without a browser.
    const struct {
        const char* html;
        bool browser;
    } cases[] = {
        { "<p>Thanks!</p>", false },
        { "<h1>Feedback</h1><p>Write to us.</p>", false },
        { "<script>alert(1)</script>", true },
        { "<SCRIPT src=x.js></SCRIPT>", true },
        { "< script>", true },
        { "<form method=post action=/send><input name=a></form>", true },
        { "<iframe src=https://example.org></iframe>", true },
        { "<p>scripts and forms are words</p>", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebFormLoader::needsBrowser(QByteArray(c.html)), c.browser) << c.html;
}

TEST_F(WebFormLoaderTest, FormAddressNeedsAUsableWebHost)
{
    // An empty result means the host is refused. Plain http is accepted for the loopback address
    // but not for example.org, a bare host name gets https, and a host with its own path keeps it,
    // joined to the form path with a single slash.
    const struct {
        const char* host;
        const char* url;
    } cases[] = {
        { "", "" },
        { "http://example.org", "" },
        { "example.org", "https://example.org/tarnwick-2/feedback.php?v=7&macOS=12.0.0" },
        { "https://example.org/site/", "https://example.org/site/tarnwick-2/feedback.php?v=7&macOS=12.0.0" },
        { "http://127.0.0.1:9", "http://127.0.0.1:9/tarnwick-2/feedback.php?v=7&macOS=12.0.0" },
    };
    for (const auto& c : cases) {
        // The loader is not rebuilt between cases, so each address shows that the host is read
        // from the defaults at the time of the call.
        m_defaults.set(ServiceSettings::webServiceHostKey(), QString::fromUtf8(c.host));
        EXPECT_EQ(m_loader.formURL(m_loader.query()).toString(QUrl::FullyEncoded), QString::fromUtf8(c.url))
            << c.host;
    }
}

TEST_F(WebFormLoaderTest, SendsNothingWithoutBothHosts)
{
    const QString host = m_server.url(QString()).toString();
    const struct {
        QString probe;
        QString web;
    } cases[] = {
        { QString(), QString() },
        { host, QString() },
        { QString(), host },
        { QStringLiteral("http://example.org"), host },
    };
    // The last case has a usable web host but a probe host over plain http, so an address that is
    // set but refused stops the run just as an empty one does.
    for (const auto& c : cases) {
        m_defaults.set(ServiceSettings::reachabilityProbeHostKey(), c.probe);
        m_defaults.set(ServiceSettings::webServiceHostKey(), c.web);
        m_loader.start();
        EXPECT_FALSE(m_loader.isRunning());
        // The command that would open such a window is not offered.
        EXPECT_FALSE(WebFormLoader::canLoad(m_defaults, formPath)) << c.probe.toStdString();
    }
    // Every answer comes through a reply, and none was made.
    EXPECT_EQ(m_network.started, 0);
    EXPECT_EQ(m_reachable, 0);
    EXPECT_FALSE(finished());
    EXPECT_TRUE(m_server.requests().isEmpty());
    // With both hosts usable the same check turns true, which shows that the refusals above came
    // from the hosts and not from the form path.
    useServer();
    EXPECT_TRUE(WebFormLoader::canLoad(m_defaults, formPath));
}

TEST_F(WebFormLoaderTest, ProbesTheHomePageThenLoadsTheFormWithItsQuery)
{
    useServer();
    // The probe gets this body too. It must not be empty, because a probe that brings no data ends
    // the run before the form is asked for.
    m_server.body = "<h1>Feedback</h1><p>Tell us.</p>";
    m_loader.start();
    ASSERT_TRUE(TestSupport::waitFor([&] { return finished(); }));
    EXPECT_EQ(m_reachable, 1);
    // Exactly two requests: the bare home page without the query, then the form with it.
    ASSERT_EQ(m_server.requests().size(), 2);
    EXPECT_EQ(m_server.requests()[0].method, "GET");
    EXPECT_EQ(m_server.requests()[0].path, "/");
    EXPECT_EQ(m_server.requests()[1].method, "GET");
    EXPECT_EQ(m_server.requests()[1].path, "/tarnwick-2/feedback.php?v=7&macOS=12.0.0");
    EXPECT_TRUE(m_server.requests()[1].body.isEmpty());
    EXPECT_EQ(m_html, u"<h1>Feedback</h1><p>Tell us.</p>");
    // The page is reported with the full address it came from, query included.
    EXPECT_EQ(m_url, m_server.url(QStringLiteral("/tarnwick-2/feedback.php?v=7&macOS=12.0.0")));
    EXPECT_FALSE(m_loader.isRunning());
}

TEST_F(WebFormLoaderTest, AnErrorAnswerWithABodyCountsAsReachable)
{
    useServer();
    // Status and body apply to both requests, so the probe is answered with a 500 as well and
    // still counts as reachable.
    m_server.status = 500;
    m_server.body = "<p>Server trouble</p>";
    m_loader.start();
    ASSERT_TRUE(TestSupport::waitFor([&] { return finished(); }));
    EXPECT_EQ(m_reachable, 1);
    // The form's own error page is shown as the server gave it.
    EXPECT_EQ(m_html, u"<p>Server trouble</p>");
}

TEST_F(WebFormLoaderTest, AProbeWithoutDataLeavesTheLoadingPage)
{
    useServer();
    m_server.body = "";
    m_loader.start();
    // No signal announces this ending, so the wait is for the loader to stop. The single request
    // shows that the form was not asked for.
    ASSERT_TRUE(TestSupport::waitFor([&] { return !m_loader.isRunning(); }));
    EXPECT_EQ(m_reachable, 0);
    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_FALSE(finished());
}

TEST_F(WebFormLoaderTest, AStalledProbeTimesOutQuietly)
{
    useServer();
    m_server.stall = true;
    // Only the first limit, the one for the probe, is switched on; the second stays off at 0. The
    // wait allows ten times that limit.
    m_loader.setTimeouts(300, 0);
    m_loader.start();
    ASSERT_TRUE(TestSupport::waitFor([&] { return !m_loader.isRunning(); }, 3000));
    EXPECT_EQ(m_reachable, 0);
    // Only the probe was sent (it may time out before the server reads it).
    ASSERT_EQ(m_network.sent.size(), 1);
    EXPECT_EQ(m_network.sent[0].operation, QNetworkAccessManager::GetOperation);
    EXPECT_EQ(m_network.sent[0].url, m_server.url(QStringLiteral("/")));
    EXPECT_FALSE(finished());
}

TEST_F(WebFormLoaderTest, AFormThatNeedsScriptsGoesToTheBrowser)
{
    useServer();
    m_server.body = "<form action=/send><textarea name=t></textarea><script>check()</script></form>";
    m_loader.start();
    ASSERT_TRUE(TestSupport::waitFor([&] { return finished(); }));
    // The browser receives the address with its query, so build and system version still reach the
    // form. The page must not be reported as loaded too, or it would be shown twice.
    EXPECT_EQ(m_browser, m_server.url(QStringLiteral("/tarnwick-2/feedback.php?v=7&macOS=12.0.0")));
    EXPECT_TRUE(m_html.isNull());
}

TEST_F(WebFormLoaderTest, AnOversizedPageIsDropped)
{
    useServer();
    // 5000 bytes against a limit of 1000: the run ends with a failure message, and not even the
    // first part of the page is delivered.
    m_loader.setMaximumPageBytes(1000);
    m_server.body = QByteArray(5000, 'x');
    m_loader.start();
    ASSERT_TRUE(TestSupport::waitFor([&] { return finished(); }));
    EXPECT_FALSE(m_failure.isEmpty());
    EXPECT_TRUE(m_html.isNull());
}

TEST_F(WebFormLoaderTest, CancelDropsTheRoad)
{
    useServer();
    m_server.stall = true;
    m_loader.start();
    // Cancelling only once the server has read the probe makes sure that a request is really under
    // way at that moment.
    ASSERT_TRUE(TestSupport::waitFor([&] { return m_server.requests().size() == 1; }));
    m_loader.cancel();
    EXPECT_FALSE(m_loader.isRunning());
    m_server.stall = false;
    // Once the dropped reply is gone, nothing can answer for it.
    ASSERT_TRUE(TestSupport::waitFor([&] { return m_network.allRepliesGone(); }));
    // Calls still queued when the reply went away run here, so a late signal would be recorded
    // before the checks below.
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(m_reachable, 0);
    EXPECT_FALSE(finished());
}

} // namespace WebFormLoaderTests
