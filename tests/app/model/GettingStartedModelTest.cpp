/*
 * Tests the guide's page model without a window. Pages are changed through the same calls the
 * buttons and dots need, and the effects are read from four places: the stored page list, the dot
 * states, the list of loaded pages and the log of the fake clip players. Time moves only when a
 * test advances the manual scheduler, so the pause before a clip repeats can be checked exactly.
 * The hooks for loading pages, locating clips and making players are set before the model is
 * opened.
 */
#include "app/model/GettingStartedModel.h"
#include "common/Global.h"
#include "common/UserDefaultsHandler.h"
#include "platform/UserDefaults.h"

#include "FakeClipPlayer.h"
#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tw;

namespace GettingStartedModelTests {

using State = ProgressDotState;
// Spelled out here so that tests can read and plant the list without going through the model.
const QString pagesKey = QStringLiteral("CompletedGettingStartedPages");

class GettingStartedModelTest : public ::testing::Test {
protected:
    GettingStartedModelTest()
    {
        UserDefaultsHandler::registerDefaults(m_defaults);
        m_model.setPageLoader([this](int index) { m_loaded.append(index); });
        m_model.setClipLocator(
            [](const QString& name) { return QUrl(QStringLiteral("qrc:/guide/") + name); });
        m_model.setPlayerFactory([this] { return FakeClipPlayer::make(m_clips); });
    }

    // Together the two calls load page 0 once and record it. Tests that make a second model call
    // viewWillAppear alone, which is enough for its dots.
    void open()
    {
        m_model.viewDidLoad();
        m_model.viewWillAppear();
    }

    QList<int> stored() const
    {
        QList<int> pages;
        for (const QVariant& page : m_defaults.arrayForKey(pagesKey))
            pages.append(page.toInt());
        return pages;
    }

    // The folder comes first and so goes last: the defaults keep their file inside it.
    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    ManualTimerScheduler m_timers;
    // Outlives the model, whose player writes into it when it goes.
    FakeClipLog m_clips;
    GettingStartedModel m_model { m_defaults, m_timers };
    QList<int> m_loaded;
};

// Page 0 is the one without a clip; an empty name at its index keeps both lists aligned by page
// number.
TEST_F(GettingStartedModelTest, TenPagesNineWithClips)
{
    ASSERT_EQ(GettingStartedModel::pageNames().size(), GettingStartedModel::pageCount);
    ASSERT_EQ(GettingStartedModel::clipNames().size(), GettingStartedModel::pageCount);
    EXPECT_EQ(GettingStartedModel::pageNames().first(), u"Welcome");
    EXPECT_TRUE(GettingStartedModel::clipNames().first().isEmpty());
    for (int index = 1; index < GettingStartedModel::pageCount; ++index)
        EXPECT_TRUE(GettingStartedModel::clipNames()[index].endsWith(u".mp4")) << index;
}

TEST_F(GettingStartedModelTest, AFreshRunOpensOnTheWelcomePage)
{
    open();
    EXPECT_EQ(stored(), QList<int> { 0 });
    EXPECT_EQ(m_model.currentPageIndex(), 0);
    EXPECT_EQ(m_loaded, QList<int> { 0 });
    EXPECT_EQ(m_model.dotState(0), State::active);
    for (int index = 1; index < GettingStartedModel::pageCount; ++index)
        EXPECT_EQ(m_model.dotState(index), State::ready) << index;
    // No player was made for the welcome page, so the log is empty and not merely free of "play".
    EXPECT_TRUE(m_clips.events.isEmpty());
}

TEST_F(GettingStartedModelTest, NextRecordsThePageAndCompletesTheFirstDot)
{
    open();
    m_model.nextScreen();
    EXPECT_EQ(stored(), QList<int>({ 0, 1 }));
    EXPECT_EQ(m_model.currentPageIndex(), 1);
    EXPECT_EQ(m_model.dotState(0), State::completed);
    EXPECT_EQ(m_model.dotState(1), State::active);
    EXPECT_EQ(m_model.dotState(2), State::ready);
    EXPECT_EQ(m_clips.events, QStringList { QStringLiteral("play plain-text.mp4") });
}

// The list keeps the order of first visits: 0, then 7, then 3. The second visit to 7 makes its dot
// active again but adds no entry.
TEST_F(GettingStartedModelTest, JumpingRecordsOnlyThePagesSeenInTheOrderSeen)
{
    open();
    m_model.jumpToPage(7);
    EXPECT_EQ(stored(), QList<int>({ 0, 7 }));
    EXPECT_EQ(m_model.dotState(7), State::active);
    EXPECT_EQ(m_model.dotState(6), State::ready);
    m_model.jumpToPage(3);
    m_model.jumpToPage(7);
    EXPECT_EQ(stored(), QList<int>({ 0, 7, 3 }));
    EXPECT_EQ(m_model.dotState(3), State::completed);
    EXPECT_EQ(m_model.dotState(7), State::active);
    // Not a page: nothing happens.
    m_model.jumpToPage(10);
    // Pages run from 0 to 9, so 10 and -1 are the nearest values outside the range on either side.
    m_model.jumpToPage(-1);
    EXPECT_EQ(m_model.currentPageIndex(), 7);
}

TEST_F(GettingStartedModelTest, StaysAtBothEndsAndRebuildsThePage)
{
    open();
    m_model.previousScreen();
    EXPECT_EQ(m_model.currentPageIndex(), 0);
    // Staying on the page still loads it again, hence the second 0.
    EXPECT_EQ(m_loaded, QList<int>({ 0, 0 }));
    EXPECT_EQ(m_model.dotState(0), State::active);

    m_model.jumpToPage(9);
    // Drops the events of the jump, so the list below holds only what "next" does on the last
    // page.
    m_clips.events.clear();
    m_model.nextScreen();
    EXPECT_EQ(m_model.currentPageIndex(), 9);
    EXPECT_EQ(m_loaded.last(), 9);
    // The last page's clip starts again from a new player; the old one stopped first.
    EXPECT_EQ(m_clips.events,
        QStringList({ QStringLiteral("stop dodarizoriz.mp4"), QStringLiteral("gone dodarizoriz.mp4"),
            QStringLiteral("play dodarizoriz.mp4") }));
    EXPECT_EQ(m_clips.alive, 1);
}

TEST_F(GettingStartedModelTest, AClipLoopsAfterAOneSecondStill)
{
    open();
    m_model.nextScreen();
    ASSERT_TRUE(m_clips.current);
    m_clips.events.clear();
    // Traces one loop: the end of the clip logs nothing, after 0.9 seconds the count is still that
    // of the finished loops, and the last 0.1 adds one event. Three loops give three restarts and
    // no "play", so the same player is used throughout.
    for (int loop = 0; loop < 3; ++loop) {
        m_clips.current->finish();
        EXPECT_TRUE(m_model.isRestartPending());
        m_timers.advance(0.9);
        EXPECT_EQ(m_clips.events.size(), loop);
        m_timers.advance(0.1);
        EXPECT_EQ(m_clips.events.size(), loop + 1);
    }
    EXPECT_EQ(m_clips.events, QStringList(3, QStringLiteral("restart plain-text.mp4")));
}

TEST_F(GettingStartedModelTest, ALeavingPagesClipStopsAndItsRestartIsCancelled)
{
    open();
    m_model.nextScreen();
    // The page is left during the pause, when a restart is already scheduled; stopping the player
    // alone would not be enough.
    m_clips.current->finish();
    ASSERT_TRUE(m_model.isRestartPending());
    // Back to the welcome page, which has no clip: the previous clip must not go on playing.
    m_model.previousScreen();
    EXPECT_EQ(m_clips.alive, 0);
    EXPECT_FALSE(m_model.isRestartPending());
    EXPECT_EQ(m_clips.events,
        QStringList({ QStringLiteral("play plain-text.mp4"), QStringLiteral("stop plain-text.mp4"),
            QStringLiteral("gone plain-text.mp4") }));
    // Five seconds is well past the one-second pause, so a timer left behind would show up as a
    // fourth event.
    m_timers.advance(5);
    EXPECT_EQ(m_clips.events.size(), 3);
}

TEST_F(GettingStartedModelTest, AHiddenGuidePlaysNothingUntilItShowsAgain)
{
    open();
    // The welcome page has nothing to resume.
    m_model.resumeClip();
    EXPECT_TRUE(m_clips.events.isEmpty());
    m_model.jumpToPage(5);
    m_clips.current->finish();
    // Suspending destroys the player and drops the pending restart. Resuming therefore starts the
    // clip from a new player, with a second "play" and not a "restart".
    m_model.suspendClip();
    EXPECT_EQ(m_clips.alive, 0);
    EXPECT_FALSE(m_model.isRestartPending());
    m_model.resumeClip();
    // The second call finds a player in place and must not add another; two would play over each
    // other.
    m_model.resumeClip();
    EXPECT_EQ(m_clips.alive, 1);
    EXPECT_EQ(m_clips.events,
        QStringList({ QStringLiteral("play bold-italics.mp4"), QStringLiteral("stop bold-italics.mp4"),
            QStringLiteral("gone bold-italics.mp4"), QStringLiteral("play bold-italics.mp4") }));
}

TEST_F(GettingStartedModelTest, PagesWithoutAClipOrPlayerStayStill)
{
    open();
    // One clip cannot be found while the others can, so page 2 tests a missing clip and page 3,
    // further down, a missing player.
    m_model.setClipLocator([](const QString& name) {
        return name == u"previewing.mp4" ? QUrl() : QUrl(QStringLiteral("qrc:/guide/") + name);
    });
    m_model.jumpToPage(2);
    EXPECT_EQ(m_clips.alive, 0);
    m_model.setPlayerFactory([] { return std::unique_ptr<ClipPlayer>(); });
    m_model.jumpToPage(3);
    EXPECT_EQ(m_clips.alive, 0);
    EXPECT_TRUE(m_clips.events.isEmpty());
    // Both pages count as seen although nothing played: recording does not depend on the clip.
    EXPECT_EQ(stored(), QList<int>({ 0, 2, 3 }));
}

TEST_F(GettingStartedModelTest, AMalformedListLeavesDotsAndRecordsNothing)
{
    // Three wrong shapes: text that looks like a list, a list with one entry that is no number,
    // and a bare number.
    const QVariant cases[] = {
        QVariant(QStringLiteral("0,1")),
        QVariant(QVariantList { 0, QStringLiteral("one") }),
        QVariant(5),
    };
    for (const QVariant& malformed : cases) {
        // A good list comes first, so the model has dot 2 completed before the value changes
        // underneath it. Each case gets a new model, as the previous one has already moved on to
        // page 1.
        m_defaults.set(pagesKey, QVariantList { 0, 2 });
        GettingStartedModel model(m_defaults, m_timers);
        model.viewWillAppear();
        ASSERT_EQ(model.dotState(2), State::completed);
        m_defaults.set(pagesKey, malformed);
        model.nextScreen();
        // The step itself still happens. Dot 2 keeps its earlier state, and the malformed value
        // stays exactly as it was instead of being replaced by a new list.
        EXPECT_EQ(model.currentPageIndex(), 1);
        EXPECT_EQ(model.dotState(2), State::completed) << qPrintable(malformed.toString());
        EXPECT_EQ(model.dotState(1), State::active);
        EXPECT_EQ(m_defaults.objectForKey(pagesKey), malformed);
    }
}

TEST_F(GettingStartedModelTest, StoredPagesOutliveTheWindow)
{
    open();
    m_model.jumpToPage(4);
    // A second model on the same defaults plays the part of a reopened guide. It starts on page 0
    // again, and being current outranks being completed, so dot 0 is active although 0 is in the
    // list.
    GettingStartedModel again(m_defaults, m_timers);
    again.viewWillAppear();
    EXPECT_EQ(again.dotState(0), State::active);
    EXPECT_EQ(again.dotState(4), State::completed);
    EXPECT_EQ(again.dotState(1), State::ready);
}

} // namespace GettingStartedModelTests
