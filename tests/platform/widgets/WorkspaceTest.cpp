/*
 * Checks which addresses and files the shared Workspace passes on to its opener, and that links
 * clicked in a WebView take the same path. A recording opener stands in for the real one, so
 * nothing is launched and each test can see exactly what would have been opened. Because the
 * workspace is shared by the whole process, the opener is swapped in and out by an object whose
 * lifetime is the test's.
 */
#include "platform/widgets/Workspace.h"
#include "platform/widgets/WebView.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// Puts a recording opener on the shared workspace for one test and restores the test main's.
class RecordingOpener {
public:
    RecordingOpener()
    {
        // The lambda holds this, and the shared workspace outlives the object, so the destructor
        // has to replace it or a later open would write to a dead list.
        Workspace::shared().setOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    ~RecordingOpener()
    {
        Workspace::shared().setOpener([](const QUrl&) { return true; });
    }
    QList<QUrl> opened;
};

} // namespace

TEST(WorkspaceTest, OpensOnlyWebAndMailAddresses)
{
    RecordingOpener opener;
    LogCapture log;
    struct Case {
        const char* url;
        bool opens;
    };
    // QUrl lower-cases the scheme, which is why the capital HTTPS passes. The refused rows include
    // an allowed scheme with its host or address left empty, and paths with no scheme at all.
    const Case cases[] = {
        { "https://example.org/fountain-cheat-sheet", true },
        { "http://example.org", true },
        { "HTTPS://EXAMPLE.ORG/x", true },
        { "mailto:someone@example.org", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "data:text/html,<b>x</b>", false },
        { "ftp://example.org/file", false },
        { "https:///no-host", false },
        { "mailto:", false },
        { "/etc/passwd", false },
        { "relative/page.html", false },
    };
    for (const Case& c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        opener.opened.clear();
        EXPECT_EQ(Workspace::shared().openURL(url), c.opens) << c.url;
        // Checked besides the return value, so that a refused address is also shown never to have
        // reached the opener.
        EXPECT_EQ(opener.opened.size(), c.opens ? 1 : 0) << c.url;
    }
    EXPECT_FALSE(log.take().isEmpty());
}

TEST(WorkspaceTest, FilesOpenOnlyThroughOpenFileAndOnlyWhenTheyExist)
{
    RecordingOpener opener;
    LogCapture log;
    QTemporaryDir folder;
    const QString path = folder.filePath(u"notes.txt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The file exists, so the refusal is due to the file scheme; openFile() then accepts the same
    // path and hands the opener the same URL.
    EXPECT_FALSE(Workspace::shared().openURL(QUrl::fromLocalFile(path)));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(Workspace::shared().openFile(path));
    EXPECT_EQ(opener.opened, QList<QUrl> { QUrl::fromLocalFile(path) });

    opener.opened.clear();
    EXPECT_FALSE(Workspace::shared().openFile(folder.filePath(u"missing.txt"_s)));
    // A folder exists but is not a file, and the bare name on the next line is relative to the
    // working directory, not to this folder.
    EXPECT_FALSE(Workspace::shared().openFile(folder.path()));
    EXPECT_FALSE(Workspace::shared().openFile(u"notes.txt"_s));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(WebViewTest, LinksGoThroughTheWorkspaceAndLocalFilesAreNeverLoaded)
{
    RecordingOpener opener;
    LogCapture log;
    WebView view;
    view.loadHTMLString(u"<p><a href=\"support\">Support</a></p>"_s, QUrl(u"https://example.org/app/"_s));
    // Stands for a click. The relative link is resolved against the page's base, whose trailing
    // slash matters: without it "support" would replace "app" instead of following it.
    Q_EMIT view.anchorClicked(QUrl(u"support"_s));
    EXPECT_EQ(opener.opened, QList<QUrl> { QUrl(u"https://example.org/app/support"_s) });

    opener.opened.clear();
    Q_EMIT view.anchorClicked(QUrl(u"javascript:alert(1)"_s));
    EXPECT_TRUE(opener.opened.isEmpty());

    QTemporaryDir folder;
    const QString path = folder.filePath(u"secret.txt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret");
    file.close();
    // The file is there and has content, so an invalid result means the view declined it, not that
    // reading failed.
    EXPECT_FALSE(view.loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(path)).isValid());
    EXPECT_FALSE(
        view.loadResource(QTextDocument::ImageResource, QUrl(u"https://example.org/a.png"_s)).isValid());
}
