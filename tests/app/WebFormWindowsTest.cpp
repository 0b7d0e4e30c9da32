/*
 * Shows the feedback and support forms in a window against a local HTTP server and checks the
 * title, the page, the requests made and the links handed to the browser. Showing the window
 * starts the loader: it probes the host first, then asks for the form, and either shows it or
 * passes its address to the opener. Hosts and time limits must therefore be set before the window
 * is shown, which `useServer` and `show` do in that order. Until an answer is accepted, the
 * loading page and its title stay.
 */
#include "app/FeedbackViewController.h"
#include "app/SupportViewController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "services/ServiceSettings.h"
#include "services/WebFormLoader.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace tw;

namespace WebFormWindowsTests {

class WebFormWindowsTest : public ::testing::Test {
protected:
    WebFormWindowsTest() { ServiceSettings::registerDefaults(m_defaults); }

    // Probe and form are both sent to the loopback server. A test that leaves this out runs with
    // the registered defaults and counts as offline.
    void useServer()
    {
        const QString host = m_server.url(QString()).toString();
        m_defaults.set(ServiceSettings::reachabilityProbeHostKey(), host);
        m_defaults.set(ServiceSettings::webServiceHostKey(), host);
    }

    // No limits unless a probe limit is given: a case the site answers ends when its wait sees the
    // answer, never by a limit that a busy machine can outlast before the loopback server runs.
    void show(WebFormViewController& controller, int probeMilliseconds = 0)
    {
        // Set before the window is shown, because its appearing starts the probe.
        controller.loader().setTimeouts(probeMilliseconds, 0);
        // Takes the place of the real browser: the address is recorded and true reports it as
        // opened.
        controller.setOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
        // Qt then runs through showing the window, with its events, but puts nothing on the
        // screen; the attribute has to be set before `show`.
        m_window.setAttribute(Qt::WA_DontShowOnScreen);
        m_window.setContentViewController(&controller);
        m_window.setTitle(QStringLiteral("Feedback"));
        m_window.show();
        QApplication::processEvents();
    }

    // The folder must stay declared before the defaults, as members are built in this order and
    // the file path comes from it. The defaults thus live in a temporary file and never touch the
    // user's own.
    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    LoopbackHttpServer m_server;
    QList<QUrl> m_opened;
    Window m_window;
};

TEST_F(WebFormWindowsTest, OfflineTheLoadingPageStays)
{
    FeedbackViewController feedback(m_defaults);
    show(feedback);
    EXPECT_EQ(m_window.title(), u"Loading...");
    EXPECT_TRUE(feedback.webView()->toPlainText().contains(u"Loading"));
    // Only the loader replaces the loading page, and offline it asked nothing.
    EXPECT_FALSE(feedback.loader().isRunning());
    // Lets waiting work on the main thread run, so a late page change would show up in the checks
    // after it.
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(m_window.title(), u"Loading...");
    EXPECT_FALSE(feedback.shownURL().isValid());
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(WebFormWindowsTest, AnUnreachableSiteKeepsTheLoadingPage)
{
    useServer();
    // The server holds back its answer, so the probe can end only by its limit of 300; the wait
    // allows ten times that.
    m_server.stall = true;
    FeedbackViewController feedback(m_defaults);
    show(feedback, 300);
    ASSERT_TRUE(TestSupport::waitFor([&] { return !feedback.loader().isRunning(); }, 3000));
    EXPECT_EQ(m_window.title(), u"Loading...");
    // Nothing but the probe reached the site (it may time out before the server reads it).
    ASSERT_LE(m_server.requests().size(), 1);
    for (const auto& request : m_server.requests())
        EXPECT_EQ(request.path, "/");
}

TEST_F(WebFormWindowsTest, WithTheSiteReachableTheFormShowsWithItsQuery)
{
    useServer();
    // The same body answers the probe and the form request, as the server has just one.
    m_server.body = "<h1>Tell us what you think</h1>";
    FeedbackViewController feedback(m_defaults);
    show(feedback);
    // The address becomes valid once the form is shown, so this waits for the page and not merely
    // for the request.
    ASSERT_TRUE(TestSupport::waitFor([&] { return feedback.shownURL().isValid(); }));
    EXPECT_EQ(m_window.title(), u"Feedback");
    const QUrl shown = feedback.shownURL();
    EXPECT_EQ(shown.path(), u"/tarnwick-2/feedback.php");
    const QUrlQuery query(shown);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("v")),
        WebFormLoader::buildNumber(QCoreApplication::applicationVersion()));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("macOS")), WebFormLoader::osVersion());
    // Looking up values by name does not show their order; this checks that `v` comes first.
    EXPECT_TRUE(shown.toString().contains(u"?v="));
    EXPECT_TRUE(feedback.webView()->toPlainText().contains(u"Tell us what you think"));
    // One request for the probe and one for the form.
    ASSERT_EQ(m_server.requests().size(), 2);
    // The server records the path with its query, so scheme and host are stripped from the shown
    // address before comparing.
    EXPECT_EQ(m_server.requests()[1].path, shown.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(WebFormWindowsTest, AFormThatNeedsScriptsOpensInTheBrowser)
{
    useServer();
    // The script element is what sends this form to the browser; the plain bodies in the other
    // tests are shown in the window.
    m_server.body = "<form action=/send><script>validate()</script></form>";
    SupportViewController support(m_defaults);
    show(support);
    ASSERT_TRUE(TestSupport::waitFor([&] { return !m_opened.isEmpty(); }));
    EXPECT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first().path(), u"/tarnwick-2/pro-support.php");
    // `show` set the title to "Feedback", so this one comes from the support form itself.
    EXPECT_EQ(m_window.title(), u"Tarnwick Pro Priority Support");
    // The window now holds a note that mentions the browser, with none of the form's script text
    // in it.
    EXPECT_TRUE(support.webView()->toPlainText().contains(u"browser"));
    EXPECT_FALSE(support.webView()->toPlainText().contains(u"validate"));
}

TEST_F(WebFormWindowsTest, ReappearingStartsAgainFromTheProbe)
{
    useServer();
    m_server.body = "<p>Form</p>";
    FeedbackViewController feedback(m_defaults);
    show(feedback);
    // Both conditions are needed: the second request can arrive before its answer has been shown.
    ASSERT_TRUE(TestSupport::waitFor(
        [&] { return m_server.requests().size() == 2 && feedback.shownURL().isValid(); }));
    m_window.closeWithoutAsking();
    QApplication::processEvents();
    m_window.show();
    QApplication::processEvents();
    EXPECT_EQ(m_window.title(), u"Loading...");
    // Two more requests, 2 to 4, mean that the second appearance probed again; the third entry is
    // that probe, for "/".
    ASSERT_TRUE(TestSupport::waitFor(
        [&] { return m_server.requests().size() == 4 && feedback.shownURL().isValid(); }));
    EXPECT_EQ(m_server.requests()[2].path, "/");
}

TEST_F(WebFormWindowsTest, FixedSizesAndCentred)
{
    const struct {
        WebFormViewController::Form form;
        QSizeF size;
    } cases[] = {
        { FeedbackViewController::form(), QSizeF(768, 640) },
        { SupportViewController::form(), QSizeF(768, 680) },
    };
    // Sizes are compared without opening a window, so this part still runs where there is no
    // screen.
    for (const auto& c : cases)
        EXPECT_EQ(c.form.frameSize, c.size);
    EXPECT_EQ(
        SupportViewController::form().frameSize.height() - FeedbackViewController::form().frameSize.height(),
        40);

    const QRectF screen = Window::mainScreenFrame();
    if (screen.isEmpty())
        GTEST_SKIP() << "no screen";
    SupportViewController support(m_defaults);
    show(support);
    const QRectF frame = m_window.frame();
    EXPECT_NEAR(frame.width(), 768, 1);
    EXPECT_NEAR(frame.height(), 680, 1);
    // Centred both ways: on a screen of 1920 by 1080 the 768 by 680 window sits at x 576 and y
    // 200. The tolerance of 1 allows for rounding to whole pixels.
    EXPECT_NEAR(frame.x(), (screen.width() - frame.width()) * 0.5, 1);
    EXPECT_NEAR(frame.y(), (screen.height() - frame.height()) * 0.5, 1);
}

} // namespace WebFormWindowsTests
