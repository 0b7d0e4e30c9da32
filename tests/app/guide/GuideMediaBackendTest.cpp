/*
 * Checks that the guide shows painted still pictures on its clip pages when the media backend has
 * no plugins. The backend reads its environment as it loads, so the second test starts this same
 * executable again with GStreamer pointed at an empty folder and runs only the first test there. A
 * marker variable tells that process to do the work, and the parent judges it by exit status and
 * printed output.
 */
#include "app/guide/ClipFrameView.h"
#include "app/guide/GettingStartedViewController.h"
#include "app/guide/MediaSupport.h"
#include "common/UserDefaultsHandler.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace GuideMediaBackendTests {

const char childMarker[] = "TW_GUIDE_WITHOUT_MEDIA_PLUGINS";

// Run by the test below in a process of its own, whose media backend finds no plugins: the
// guide steps onto its clip pages with the application's own player choice.
TEST(GuideWithoutMediaPlugins, ChildProcess)
{
    // An unset and an empty variable count the same, so the parent has to give the marker some
    // text.
    if (qEnvironmentVariableIsEmpty(childMarker))
        GTEST_SKIP() << "runs only in the process the next test starts";
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    UserDefaultsHandler::registerDefaults(defaults);
    Window window;
    GettingStartedViewController guide(defaults, nullptr);
    window.setContentViewController(&guide);
    window.show();
    QApplication::processEvents();

    // Proves that the changed environment took effect; with working plugins the still pictures
    // below would not be put to the test.
    EXPECT_FALSE(MediaSupport::canPlayClips());
    auto* next = guide.view()->findChild<QPushButton*>(QStringLiteral("next"));
    ASSERT_TRUE(next);
    // Two steps, so the guide also leaves one clip page for another.
    for (int page = 1; page <= 2; ++page) {
        QTest::mouseClick(next, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(guide.model().currentPageIndex(), page);
        QWidget* container = guide.videoContainer();
        ASSERT_TRUE(container) << "page " << page;
        auto* still = container->findChild<ClipFrameView*>(QStringLiteral("clipStill"));
        ASSERT_TRUE(still) << "page " << page << " shows its still picture";
        EXPECT_FALSE(still->image().isNull()) << "page " << page;
        // The picture is painted: the frame is more than its dark ground.
        const QImage painted = still->grab().toImage();
        // The corner pixel serves as the ground colour. Every fourth pixel in both directions is
        // compared with it: a view of 400 by 200 gives 100 × 50 = 5000 samples, of which more than
        // 100 must differ.
        const QRgb ground = painted.pixel(0, 0);
        int differing = 0;
        for (int y = 0; y < painted.height(); y += 4) {
            for (int x = 0; x < painted.width(); x += 4)
                differing += painted.pixel(x, y) != ground;
        }
        EXPECT_GT(differing, 100) << "page " << page;
    }
}

// A fault went: stepping onto the first clip page ended the process inside the media backend
// when GStreamer had no plugins.
TEST(GuideWithoutMediaPlugins, ReachesItsClipPagesShowingStills)
{
    QTemporaryDir folder;
    const QString noPlugins = folder.filePath(QStringLiteral("no-plugins"));
    // The folder exists but stays empty, so a plugin search there succeeds and finds nothing.
    ASSERT_TRUE(QDir().mkpath(noPlugins));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childMarker), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("gstreamer"));
    // GStreamer reads the versioned names before the plain ones, and has separate variables for
    // the system path and for additional paths. One left unset could still lead to installed
    // plugins.
    for (const char* name :
        { "GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH" })
        environment.insert(QString::fromLatin1(name), noPlugins);
    // GStreamer caches the plugins it has found. A registry file of its own keeps the child from
    // reading or rewriting the user's cache.
    environment.insert(QStringLiteral("GST_REGISTRY_1_0"), folder.filePath(QStringLiteral("registry.bin")));
    environment.insert(QStringLiteral("GST_REGISTRY"), folder.filePath(QStringLiteral("registry.bin")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // Backend messages and test results arrive in one stream, so a failure below prints both in
    // order.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=GuideWithoutMediaPlugins.ChildProcess") });
    // False also when the child could not be started, not only when two minutes run out.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough: a skipped test, or a filter that matches nothing, also ends with
    // 0. The output has to report one passed test.
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_FALSE(output.contains(u"SKIPPED")) << output.toStdString();
}

} // namespace GuideMediaBackendTests
