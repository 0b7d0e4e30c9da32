/*
 * Drives the guide's view controller inside a window that stays off the screen: tests click
 * buttons and dots, then read the model, the stored page list, the dots and a clip log. The
 * fixture swaps in its clip locator and player factory before the window takes the controller, so
 * a page change leaves text events instead of playing media. Separate tests work without that
 * fixture: one opens the real clips from the resources, one builds the registered scenes and looks
 * at the class of each content controller, and one measures how a single dot paints its title.
 */
#include "app/ApplicationScenes.h"
#include "app/FeedbackViewController.h"
#include "app/SupportViewController.h"
#include "app/guide/GettingStartedViewController.h"
#include "app/guide/GettingStartedWindowController.h"
#include "app/guide/ProgressDot.h"
#include "app/preferences/DebugPreferencesViewController.h"
#include "app/preferences/PreferencesViewController.h"
#include "common/UserDefaultsHandler.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"

#include "app/model/FakeClipPlayer.h"
#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace GettingStartedWindowTests {

const QString pagesKey = QStringLiteral("CompletedGettingStartedPages");

class GettingStartedWindowTest : public ::testing::Test {
protected:
    GettingStartedWindowTest()
    {
        // The defaults are registered before the window takes the controller, so they are in place
        // when the guide loads its view.
        UserDefaultsHandler::registerDefaults(m_defaults);
        // Every clip counts as present, whether or not the resources hold it.
        m_guide.model().setClipLocator(
            [](const QString& name) { return QUrl(QStringLiteral("qrc:/guide/") + name); });
        // The factory notes the widget it is handed, so a test can tell where a clip would be
        // drawn. It captures the fixture, which owns the guide and so outlives it.
        m_guide.setPlayerFactory([this](QWidget* container) {
            m_containers.append(container);
            return FakeClipPlayer::make(m_clips);
        });
        // This has to come before show(): the window then gets its show and layout events without
        // appearing on the screen.
        m_window.setAttribute(Qt::WA_DontShowOnScreen);
        m_window.setContentViewController(&m_guide);
        m_window.show();
        // Pending show and layout events run here, so each test starts from a settled window.
        QApplication::processEvents();
    }

    // Reads the list from the defaults and not from the model, so it proves what was really
    // recorded, in stored order. An entry that is no number would read as 0 through toInt().
    QList<int> stored() const
    {
        QList<int> pages;
        for (const QVariant& page : m_defaults.arrayForKey(pagesKey))
            pages.append(page.toInt());
        return pages;
    }

    // Looks the button up by object name, not by its caption. The assertion leaves only this
    // helper, so after a missing button the test itself goes on.
    void click(const QString& button)
    {
        auto* found = m_guide.view()->findChild<QPushButton*>(button);
        ASSERT_TRUE(found) << qPrintable(button);
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // Members are destroyed from the bottom up. The guide is last because it uses the defaults and
    // the timers, and its fake player still writes into the clip log when it is destroyed.
    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    ManualTimerScheduler m_timers;
    FakeClipLog m_clips;
    QList<QWidget*> m_containers;
    Window m_window;
    GettingStartedViewController m_guide { m_defaults, &m_timers };
};

TEST_F(GettingStartedWindowTest, DotsFollowThePagesAndOnlyTheActiveTitleIsBold)
{
    const QList<ProgressDot*>& dots = m_guide.allDots();
    // An assertion that stops the test, since the lines below index the list up to 7.
    ASSERT_EQ(dots.size(), 10);
    for (int index = 0; index < dots.size(); ++index)
        EXPECT_EQ(dots[index]->progressIndex(), index);
    EXPECT_EQ(dots[0]->state(), ProgressDotState::active);
    EXPECT_TRUE(dots[0]->textFont().bold());
    EXPECT_FALSE(dots[1]->textFont().bold());
    EXPECT_EQ(dots[0]->textRect().topLeft(), QPointF(42, 2));

    // Jumping from page 0 straight to 7 records these two pages only; pages 1 to 6 were never
    // shown and stay out of the list.
    QTest::mouseClick(dots[7], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(stored(), QList<int>({ 0, 7 }));
    EXPECT_EQ(dots[0]->state(), ProgressDotState::completed);
    EXPECT_EQ(dots[7]->state(), ProgressDotState::active);
    EXPECT_TRUE(dots[7]->textFont().bold());
    EXPECT_FALSE(dots[0]->textFont().bold());
    EXPECT_EQ(m_clips.events, QStringList { QStringLiteral("play navigator.mp4") });
    // The welcome page has no clip, so the factory ran once, for page 7, and was given the
    // container the guide now reports.
    ASSERT_EQ(m_containers.size(), 1);
    EXPECT_EQ(m_containers.first(), m_guide.videoContainer());
}

TEST_F(GettingStartedWindowTest, ButtonsStepThroughThePages)
{
    // On the first page "previous" stays where it is. It adds no second 0 either, which is why the
    // list read after "next" is 0, 1.
    click(QStringLiteral("previous"));
    EXPECT_EQ(m_guide.model().currentPageIndex(), 0);
    click(QStringLiteral("next"));
    EXPECT_EQ(stored(), QList<int>({ 0, 1 }));
    EXPECT_EQ(m_guide.allDots()[1]->state(), ProgressDotState::active);
    EXPECT_EQ(m_guide.allDots()[0]->state(), ProgressDotState::completed);
    // The page area holds the current page only.
    EXPECT_EQ(m_guide.mainView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // Page 1 has a clip, so a container must exist here; otherwise the check for its absence
    // further down would prove nothing.
    ASSERT_TRUE(m_guide.videoContainer());

    click(QStringLiteral("previous"));
    // The welcome page has no clip; the clip of the page that left is gone.
    EXPECT_EQ(m_clips.alive, 0);
    EXPECT_FALSE(m_guide.videoContainer());

    click(QStringLiteral("close"));
    EXPECT_FALSE(m_window.isVisible());
}

// The window keeps one size from the first page to the last, whatever each page holds.
TEST_F(GettingStartedWindowTest, EveryPageKeepsTheWindowsSize)
{
    // Taken after the constructor has run the pending events, so this is the laid-out size and not
    // a provisional one.
    const QSize first = m_window.size();
    for (int page = 1; page < GettingStartedModel::pageCount; ++page) {
        click(QStringLiteral("next"));
        // A page that needs more room would enlarge the window only once its layout events are
        // handled, so they run before the sizes are compared.
        QApplication::processEvents();
        ASSERT_EQ(m_guide.model().currentPageIndex(), page);
        EXPECT_EQ(m_window.size(), first) << "page " << page;
    }
}

TEST_F(GettingStartedWindowTest, TheActiveTitleIsDrawnBold)
{
    // The same title drawn as the active and as a ready dot: bold strokes cover more pixels.
    auto inkOf = [](ProgressDotState state) {
        ProgressDot dot;
        dot.setText(QStringLiteral("Navigator"));
        dot.setState(state);
        dot.resize(220, 24);
        QImage image(dot.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // Leaving out DrawWindowBackground keeps the black fill wherever the dot paints nothing,
        // so only painted strokes add to the sum.
        dot.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Column 42 is where the title's rectangle begins. Starting there leaves out whatever
            // is drawn to its left, which could differ between the two states for reasons other
            // than the font.
            for (int x = 42; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y));
        }
        return ink;
    };
    const int bold = inkOf(ProgressDotState::active);
    const int regular = inkOf(ProgressDotState::ready);
    // Without this check a regular title that drew nothing would let almost any bold title pass.
    // With a regular sum of 1000 the limit below is 1100, so bold needs at least 1101.
    EXPECT_GT(regular, 0);
    EXPECT_GT(bold, regular * 11 / 10);
}

TEST(GettingStartedClips, EveryClipIsAnMP4OfTheResources)
{
    for (const QString& name : GettingStartedModel::clipNames()) {
        if (name.isEmpty())
            continue;
        const QUrl url = GettingStartedViewController::clipURL(name);
        ASSERT_TRUE(url.isValid()) << qPrintable(name);
        // QFile finds resources by a leading colon, not by the qrc scheme: the path
        // /guide/navigator.mp4 is opened as :/guide/navigator.mp4.
        QFile clip(u':' + url.path());
        // The read below skips the box's four-byte length and compares the four-byte type that
        // follows it.
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly)) << qPrintable(name);
        // An ISO media file opens with its file-type box.
        EXPECT_EQ(clip.read(8).mid(4), "ftyp") << qPrintable(name);
    }
    // A name that climbs out of the clip folder and a name without a resource both give an invalid
    // URL.
    EXPECT_FALSE(GettingStartedViewController::clipURL(QStringLiteral("../web/loadingIndex.html")).isValid());
    EXPECT_FALSE(GettingStartedViewController::clipURL(QStringLiteral("missing.mp4")).isValid());
}

TEST(AuxiliaryScenes, AreRegisteredUnderTheirStoryboardNames)
{
    SceneRegistry registry;
    ApplicationScenes::registerAll(registry);
    // Owns the window controllers until the test ends, because contentOf hands out bare pointers
    // to their content.
    std::vector<std::unique_ptr<WindowController>> made;
    auto contentOf = [&](const QString& storyboard) -> ViewController* {
        made.push_back(registry.instantiateController<WindowController>(storyboard));
        // A storyboard name that yields no controller gives null, and qobject_cast of null is
        // null, so the expectation fails instead of the test crashing.
        return made.back() ? made.back()->contentViewController() : nullptr;
    };
    EXPECT_TRUE(qobject_cast<FeedbackViewController*>(contentOf(QStringLiteral("FeedbackWindow"))));
    EXPECT_TRUE(qobject_cast<SupportViewController*>(contentOf(QStringLiteral("SupportWindow"))));
    EXPECT_TRUE(qobject_cast<GettingStartedViewController*>(contentOf(QStringLiteral("GettingStarted"))));
    EXPECT_TRUE(qobject_cast<PreferencesViewController*>(contentOf(QStringLiteral("Preferences"))));
    EXPECT_TRUE(qobject_cast<DebugPreferencesViewController*>(contentOf(QStringLiteral("DebugPreferences"))));
}

} // namespace GettingStartedWindowTests
