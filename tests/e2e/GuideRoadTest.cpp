#include "ChildSession.h"
#include "LaunchedApplication.h"

#include "app/AppDelegate.h"
#include "app/guide/ClipFrameView.h"
#include "app/guide/GettingStartedViewController.h"
#include "app/guide/MediaSupport.h"
#include "app/guide/ProgressDot.h"
#include "app/launch/LaunchScreenViewController.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace tw;
using namespace Qt::StringLiterals;

namespace GuideRoadTests {

const char childMarker[] = "TW_GUIDE_ROAD";

GettingStartedViewController* shownGuide(AppDelegate& delegate)
{
    WindowController* window = delegate.gettingStartedWindowController();
    return window ? qobject_cast<GettingStartedViewController*>(window->contentViewController()) : nullptr;
}

QPushButton* button(GettingStartedViewController& guide, const QString& name)
{
    return guide.view()->findChild<QPushButton*>(name);
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The clip of the page on screen shows a picture: frames of the playing clip, or its still
// where this machine cannot play clips.
bool showsClipPicture(GettingStartedViewController& guide)
{
    QWidget* container = guide.videoContainer();
    const ClipFrameView* view = container ? container->findChild<ClipFrameView*>() : nullptr;
    return view && !view->image().isNull();
}

// The child's part, the guide driven as a hurried user drives it: hundreds of page changes by
// Next, Previous and the dots while clips load and play, the launch window closed behind it,
// Next past the last page, Close while a clip plays and the guide opened again over itself. The
// process must come through all of it and end normally.
TEST(GuideRoadChild, PageChangesWhileClipsLoadAndPlay)
{
    if (qEnvironmentVariableIsEmpty(childMarker))
        GTEST_SKIP() << "runs only as the child of GuideRoadTest";
    QTemporaryDir folder;
    LaunchedApplication application(folder.filePath(u"caches"_s));
    application.delegate.openLaunchScreen();
    WindowController* launch = application.delegate.launchScreenWindowController();
    ASSERT_TRUE(launch);
    auto* launchScreen = qobject_cast<LaunchScreenViewController*>(launch->contentViewController());
    ASSERT_TRUE(launchScreen);
    launchScreen->openGettingStarted();
    GettingStartedViewController* guide = shownGuide(application.delegate);
    ASSERT_TRUE(guide);

    // Some steps wait, bounded, until the page's clip shows; the others move on at once, while the
    // clip still loads.
    int picturesSeen = 0;
    const auto letClipPlay = [&] {
        if (TestSupport::waitFor([&] { return showsClipPicture(*guide); }, 3000))
            ++picturesSeen;
    };
    quint32 seed = 20240611;
    const auto draw = [&seed](quint32 count) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % count;
    };

    for (int step = 0; step < 260; ++step) {
        const quint32 pick = draw(10);
        if (pick < 5)
            click(button(*guide, u"next"_s));
        else if (pick < 7)
            click(button(*guide, u"previous"_s));
        else
            click(guide->allDots().at(int(draw(10))));
        if (step % 20 == 0)
            letClipPlay();
        else
            QApplication::processEvents();
        if (step == 100) {
            ASSERT_TRUE(application.delegate.launchScreenWindowController());
            launch->window()->performClose();
        }
    }

    // Next past the last page, then Previous and Next in turn there.
    click(guide->allDots().at(9));
    letClipPlay();
    for (int step = 0; step < 40; ++step) {
        click(button(*guide, step < 20 || step % 2 ? u"next"_s : u"previous"_s));
        QApplication::processEvents();
    }
    EXPECT_EQ(guide->model().currentPageIndex(), 9);

    // Close while a clip plays and open the guide again; or open it again over the open one,
    // which drops the playing guide.
    for (int round = 0; round < 4; ++round) {
        click(guide->allDots().at(1 + round));
        letClipPlay();
        if (round % 2 == 0)
            click(button(*guide, u"close"_s));
        application.delegate.showGettingStarted();
        guide = shownGuide(application.delegate);
        ASSERT_TRUE(guide);
        click(button(*guide, u"next"_s));
        QApplication::processEvents();
    }
    // The pictures shown were the playing clips' frames where this machine plays clips.
    EXPECT_GT(picturesSeen, 0);
    if (MediaSupport::canPlayClips()) {
        EXPECT_TRUE(guide->videoContainer()->findChild<ClipFrameView*>(u"clipFrames"_s));
    }
    // The guide plays on while the application ends.
    std::fputs("quit\n", stdout);
    std::fflush(stdout);
}

// A fault went: changing pages while a clip played ended the process inside the media backend.
TEST(GuideRoadTest, PageChangesWhileClipsLoadAndPlayNeverEndTheProcess)
{
    expectChildSessionEndsWithQuit(
        u"GuideRoadChild.*"_s, { { QString::fromLatin1(childMarker), u"1"_s } }, 240000);
}

} // namespace GuideRoadTests
