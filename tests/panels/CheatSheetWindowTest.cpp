/*
 * Shows the cheat sheet windows against a loopback web server and checks which of three sources
 * supplies the page: the site, the cached copy, or the page bundled with the application. Each
 * showing starts by writing a marker into the view, then hides and shows the window and waits for
 * the marker to go. The cache and the defaults live in a temporary folder, so the cache begins
 * empty and the user's settings are not touched.
 */
#include "app/ApplicationResources.h"
#include "panels/FountainCheatSheetViewController.h"
#include "panels/MarkdownCheatSheetViewController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "services/ServiceSettings.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>

using namespace tw;

namespace CheatSheetWindowTests {

class CheatSheetWindowTest : public ::testing::Test {
protected:
    CheatSheetWindowTest()
    {
        // The bundled pages are read from the resource path :/web, so the resources are loaded
        // before a controller looks for them.
        ApplicationResources::load();
        ServiceSettings::registerDefaults(m_defaults);
    }

    void useServer()
    {
        // Only tests that call this send requests to the loopback server; the others keep the
        // registered default host.
        m_defaults.set(ServiceSettings::webServiceHostKey(), m_server.url(QString()).toString());
    }

    // Shows the window (again) and waits until the view shows something new.
    QString showAndWait(CheatSheetViewController& controller, bool expectChange = true)
    {
        controller.setFolders(cachesFolder(), QStringLiteral(":/web"));
        // The controller is installed once and kept for later showings. A test that switches
        // controllers has to empty the window first, or the new one would never be attached.
        if (!m_window.contentViewController()) {
            m_window.setAttribute(Qt::WA_DontShowOnScreen);
            m_window.setContentViewController(&controller);
        }
        controller.view();
        // The marker makes a reload visible even when the new page has the same text as the last
        // one, as happens when the cached copy is shown again.
        controller.webView()->setPlainText(QStringLiteral("(before)"));
        // A window that is already visible would not appear anew, so it is hidden first to make
        // every call a fresh showing.
        m_window.hide();
        m_window.show();
        QApplication::processEvents();
        const auto text = [&] { return controller.webView()->toPlainText(); };
        EXPECT_EQ(TestSupport::waitFor([&] { return text() != u"(before)"; }, expectChange ? 5000 : 300),
            expectChange);
        return text();
    }

    QString cachesFolder() const { return m_folder.filePath(QStringLiteral("Caches")); }
    QString cacheFile(const QString& page) const
    {
        QFile file(cachesFolder() + u'/' + page + QStringLiteral(".html"));
        // A file that cannot be opened gives "(none)", which keeps it apart from an empty cached
        // page.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(none)");
    }

    // The folder is declared before the defaults because its path is needed to build their file
    // name.
    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    LoopbackHttpServer m_server;
    Window m_window;
};

TEST_F(CheatSheetWindowTest, ShowsTheSiteThenTheCacheThenTheBundledPageAndNeverCachesAnErrorPage)
{
    useServer();
    FountainCheatSheetViewController controller(m_defaults);

    m_server.body = "<p>fresh from the site</p>";
    EXPECT_EQ(showAndWait(controller), u"fresh from the site");
    EXPECT_EQ(controller.url(), m_server.url(QStringLiteral("/app-support/fountain-cheat-sheet")));
    EXPECT_EQ(m_server.requests().last().path, "/app-support/fountain-cheat-sheet");
    EXPECT_EQ(cacheFile(QStringLiteral("fountain-cheat-sheet")), u"<p>fresh from the site</p>");

    // Every showing asks again; an error page shows the last good copy and is not kept.
    m_server.status = 500;
    m_server.body = "<p>internal error</p>";
    EXPECT_EQ(showAndWait(controller), u"fresh from the site");
    // The second request proves that the page was asked for again and that the cached copy was
    // used because of the failed answer, not in place of asking.
    EXPECT_EQ(m_server.requests().size(), 2);
    EXPECT_EQ(cacheFile(QStringLiteral("fountain-cheat-sheet")), u"<p>fresh from the site</p>");

    // Without a cached copy the application's own page stands in.
    QDir(cachesFolder()).removeRecursively();
    EXPECT_TRUE(showAndWait(controller).startsWith(u"Fountain Cheat Sheet"));
    EXPECT_EQ(cacheFile(QStringLiteral("fountain-cheat-sheet")), u"(none)");

    // Closing through the menu command closes at once.
    controller.performClose();
    EXPECT_FALSE(m_window.isVisible());
}

TEST_F(CheatSheetWindowTest, WithoutAHostNothingIsSentAndTheBundledPageShows)
{
    struct Case {
        const char* title;
        std::function<std::unique_ptr<CheatSheetViewController>(UserDefaults&)> make;
    };
    const Case cases[] = {
        { "Fountain Cheat Sheet",
            [](UserDefaults& d) { return std::make_unique<FountainCheatSheetViewController>(d); } },
        { "Markdown Cheat Sheet",
            [](UserDefaults& d) { return std::make_unique<MarkdownCheatSheetViewController>(d); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto controller = c.make(m_defaults);
        EXPECT_TRUE(showAndWait(*controller).startsWith(QString::fromUtf8(c.title)));
        // The server is running throughout, so an empty request list means that nothing was sent
        // to it.
        EXPECT_TRUE(m_server.requests().isEmpty());
        // The text keeps a standard margin from the window's edges.
        WebView* view = controller->webView();
        QApplication::processEvents();
        EXPECT_GE(
            view->cursorRect(QTextCursor(view->document())).left(), CheatSheetViewController::textMargin);
        // The controller is destroyed at the end of this pass, so the window must let go of it
        // first. The empty window also lets showAndWait() install the next one.
        m_window.setContentViewController(nullptr);
    }
}

} // namespace CheatSheetWindowTests
