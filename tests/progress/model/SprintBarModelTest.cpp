/*
 * Takes the sprint bar through whole sprints on a clock that the test advances by hand, so five
 * minutes of countdown pass without waiting. A test starts the shared timer, whose change signal
 * calls the bar's tick; the bar then reads its window's document text, adds it to the timer's
 * lists, asks for a width animation and updates the face that the test checks. Animations can be
 * held back, which lets a test look at the bar between the request and the end. Several windows
 * can hang on one timer, and a bar reacts to time changes only once the timer has been started.
 */
#include "progress/model/SprintBarModel.h"
#include "platform/UserDefaults.h"
#include "progress/model/SprintTimer.h"
#include "services/ServiceSettings.h"
#include "support/ManualTimerScheduler.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace tw;

namespace SprintBarModelTests {

// One document window's bar: its document text and the width animations it was asked for,
// finished by the test (or at once).
struct Window {
    // The callbacks capture this, so a Window has to stay where it was built. Because they read
    // text and hasDocument when called, a test can change either in the middle of a sprint and the
    // model sees the new value the next time it asks.
    Window(SprintTimer& timer, TimerScheduler& scheduler, QString documentText)
        : text(std::move(documentText))
        , model(timer, scheduler)
    {
        model.setDocumentText([this]() -> std::optional<QString> {
            if (!hasDocument)
                return std::nullopt;
            return text;
        });
        model.setWidthAnimation([this](double width, double seconds, std::function<void()> finished) {
            animations.append({ width, seconds });
            if (finishAnimationsAtOnce)
                finished();
            else
                pending.push_back(std::move(finished));
        });
        QObject::connect(&model, &SprintBarModel::barChanged, &model, [this] { ++changes; });
        // Qt calls slots in the order they were connected, so with two windows the one built first
        // ticks first. The expected order of the starting and ending strings rests on this.
        QObject::connect(&timer, &SprintTimer::elapsedTimeChanged, &model, &SprintBarModel::tick);
    }

    void finishAnimations()
    {
        // The list is swapped out first so that a finished callback may ask for another animation:
        // the new one lands in pending instead of growing the vector being looped over, which
        // would invalidate its iterators.
        std::vector<std::function<void()>> running;
        running.swap(pending);
        for (const auto& finished : running)
            finished();
    }

    QString text;
    bool hasDocument = true;
    bool finishAnimationsAtOnce = true;
    SprintBarModel model;
    QList<QPair<double, double>> animations;
    std::vector<std::function<void()>> pending;
    int changes = 0;
};

class SprintBarModelTest : public ::testing::Test {
protected:
    SprintBarModelTest()
        : m_defaults(m_root.path() + QStringLiteral("/settings.ini"))
        , m_timer(m_scheduler)
    {
        // The bar tests don't look at the finished sprint's data, so the hand-over does nothing.
        m_timer.setHandOver([](const SprintTimer::FinishedSprint&) {});
    }

    // The elapsed time holds what is left: it begins at the full length and counts down to zero.
    // Both values are set before start, so a connected bar gets these changes while the timer
    // isn't running and ignores them.
    void startSprint(double seconds)
    {
        m_timer.setDuration(seconds);
        m_timer.setElapsedTime(seconds);
        m_timer.start();
    }

    // Advances by whole ticks (the timer counts down in tenths).
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_scheduler.advance(SprintTimer::TickInterval);
    }

    // The order of these members matters: the settings path is built from the directory, and the
    // timer is built on the scheduler. Destruction runs backwards, so the directory is removed
    // last.
    QTemporaryDir m_root;
    UserDefaults m_defaults;
    ManualTimerScheduler m_scheduler;
    SprintTimer m_timer;
};

TEST_F(SprintBarModelTest, AFiveMinuteSprintGrowsCountsDownFinishesAndShrinks)
{
    Window first(m_timer, m_scheduler, QStringLiteral("First window"));
    Window second(m_timer, m_scheduler, QStringLiteral("Second window"));
    // The first window holds its animations back while the second ends them at once, so both cases
    // run against the same timer.
    first.finishAnimationsAtOnce = false;
    startSprint(300);
    EXPECT_EQ(first.model.activityCount(), 0) << "setting up the sprint is no tick of a running timer";
    EXPECT_TRUE(first.animations.isEmpty());

    ticks(1);
    EXPECT_EQ(first.model.activityCount(), 1);
    EXPECT_EQ(m_timer.startingStrings(),
        QStringList({ QStringLiteral("First window"), QStringLiteral("Second window") }));
    ASSERT_EQ(first.animations.size(), 1);
    EXPECT_EQ(first.animations.first(), qMakePair(SprintBarModel::ActiveWidth, SprintBarModel::growSeconds));
    EXPECT_EQ(first.model.width(), 160);
    EXPECT_TRUE(first.model.bar().isActive);
    EXPECT_TRUE(first.model.bar().timeVisible);
    EXPECT_EQ(first.model.bar().timeCompleted, QString()) << "no time while the bar is still growing";

    // Ticks during the growth show no time yet; the message starts once the bar is wide.
    ticks(1);
    EXPECT_EQ(first.model.bar().timeCompleted, QString());
    first.finishAnimations();
    EXPECT_TRUE(first.model.shouldShowSprintMessage());
    ticks(1); // 299.7 s left
    // Fractions of a second are cut off: 299.7 s becomes 299 s, which is 4 minutes and 59 seconds.
    // The percentage isn't rounded: 0.3 of 300 s gives 0.1.
    EXPECT_EQ(first.model.bar().timeCompleted, QStringLiteral("04:59"));
    EXPECT_NEAR(first.model.bar().percentComplete, 100 * (300 - 299.7) / 300, 1e-9);
    EXPECT_EQ(first.model.bar().iconCycle, 2);
    EXPECT_EQ(second.model.bar().timeCompleted, QStringLiteral("04:59"));
    // Counting on from 2, seven ticks would give 9, which wraps round to 1.
    ticks(7);
    EXPECT_EQ(first.model.bar().iconCycle, 1) << "the icon cycles through 1 to 8";
    EXPECT_EQ(m_timer.startingStrings().size(), 2) << "each window adds its text once";

    // Changed during the sprint to show that the ending text is read at the end, not remembered
    // from the start.
    first.text = QStringLiteral("First window, later");
    // Ten ticks have passed so far (1 + 1 + 1 + 7), which leaves 299.0 s, or 2990 ticks.
    ticks(2990); // the remaining time reaches zero
    EXPECT_TRUE(first.model.bar().showCompleted);
    EXPECT_TRUE(first.model.bar().active);
    EXPECT_EQ(first.model.bar().percentComplete, 100);
    EXPECT_EQ(first.model.bar().action, SprintBarModel::Action::TweetSuccess);
    EXPECT_TRUE(first.model.isCloseArmed());
    EXPECT_EQ(m_timer.endingStrings(),
        QStringList({ QStringLiteral("First window, later"), QStringLiteral("Second window") }));

    ticks(1); // the timer stops and sets the remaining time back: the bar keeps its face
    EXPECT_FALSE(m_timer.isRunning());
    EXPECT_TRUE(first.model.bar().showCompleted);
    EXPECT_EQ(first.model.bar().percentComplete, 100);
    EXPECT_EQ(first.model.width(), 160);

    // The tick above already used 0.1 s of the wait, so this step stops 0.1 s short of the close
    // and the next one passes it by 0.05 s. Landing beside the mark keeps floating-point rounding
    // from deciding the result.
    m_scheduler.advance(SprintBarModel::finishedSeconds - 0.2);
    EXPECT_EQ(first.model.width(), 160);
    m_scheduler.advance(0.15);
    EXPECT_EQ(first.model.width(), 24) << "ten seconds after the end";
    EXPECT_EQ(
        first.animations.last(), qMakePair(SprintBarModel::InactiveWidth, SprintBarModel::shrinkSeconds));
    EXPECT_FALSE(first.model.bar().showCompleted);
    EXPECT_EQ(first.model.activityCount(), 0);
    EXPECT_FALSE(first.model.shouldShowSprintMessage());
    EXPECT_EQ(first.model.bar().action, SprintBarModel::Action::TweetSuccess) << "until the bar has shrunk";
    first.finishAnimations();
    EXPECT_FALSE(first.model.bar().active);
    EXPECT_EQ(first.model.bar().action, SprintBarModel::Action::OpenSprintPopover);
    EXPECT_EQ(second.model.width(), 24);
    EXPECT_EQ(m_timer.endingStrings().size(), 2);
}

TEST_F(SprintBarModelTest, ClickingTheFinishedBarPostsTheLastSprintAndClosesASecondLater)
{
    ServiceSettings::registerDefaults(m_defaults);
    m_defaults.set(ServiceSettings::postComposerHostKey(), QStringLiteral("post.example.com"));
    m_defaults.set(ServiceSettings::webServiceHostKey(), QStringLiteral("https://www.example.org"));
    Window window(m_timer, m_scheduler, QStringLiteral("Text"));
    QList<SprintRecord> history;
    // The getter refers to the local list, so each round below can swap the history and keep the
    // window.
    window.model.setHistory([&] { return history; });
    QStringList posts;
    window.model.setPostComposer(&m_defaults, [&](const QUrl& url) {
        posts.append(QUrlQuery(url).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded));
    });

    // 1530 s is 25.5 minutes: the post says 25.
    const struct {
        QList<SprintRecord> history;
        QString post;
    } cases[] = {
        { { SprintRecord { {}, 600, 90 }, SprintRecord { {}, 1530, 812 } },
            QStringLiteral("Done! I wrote 812 words in this 25 minute.") },
        { {}, QStringLiteral("I finished my sprint! Yay!") },
    };
    // Both rounds share one window and timer, so the second also depends on the first having
    // closed the bar completely. The first post names 812 words, not 90, because the last record
    // in the history is the one used.
    for (const auto& example : cases) {
        history = example.history;
        posts.clear();
        startSprint(1);
        // Ten ticks use up the one second and the eleventh stops the timer.
        ticks(11);
        ASSERT_EQ(window.model.bar().action, SprintBarModel::Action::TweetSuccess);
        // Five seconds lie within the ten-second wait, so the finished face is still up and the
        // click posts instead of opening the popover.
        m_scheduler.advance(5);
        window.model.barClicked();
        EXPECT_EQ(posts, QStringList({ example.post }));
        EXPECT_EQ(SprintBarModel::resultPostText(example.history), example.post);
        EXPECT_EQ(window.model.width(), 160);
        m_scheduler.advance(0.95);
        EXPECT_EQ(window.model.width(), 160);
        m_scheduler.advance(0.1);
        EXPECT_EQ(window.model.width(), 24) << "one second after the click, not ten after the end";
        EXPECT_EQ(window.model.bar().action, SprintBarModel::Action::OpenSprintPopover);
        // Runs past the moment when the ten-second close would have come; there is still one post.
        m_scheduler.advance(10);
        EXPECT_EQ(posts.size(), 1);
    }
}

TEST_F(SprintBarModelTest, ACancelledSprintStaysWideAndInactiveUntilTheNextClose)
{
    Window window(m_timer, m_scheduler, QStringLiteral("Text"));
    int popoverOpenings = 0;
    window.model.setOpenSprintPopover([&] { ++popoverOpenings; });
    startSprint(300);
    ticks(20);
    // A popover closing while the sprint runs only takes the highlight off the bar.
    window.model.setPopoverShown(true);
    window.model.closeSprintBar();
    EXPECT_FALSE(window.model.bar().active);
    EXPECT_EQ(window.model.width(), 160);
    EXPECT_TRUE(window.model.bar().isActive);

    // The flag is set before stop, so the stop already finds the sprint cancelled: the bar is
    // marked to hide but stays wide, and no ending text is added.
    m_timer.setCancelled(true);
    m_timer.stop();
    EXPECT_FALSE(window.model.bar().isActive);
    EXPECT_FALSE(window.model.bar().timeVisible);
    EXPECT_TRUE(window.model.sprintBarShouldHide());
    EXPECT_EQ(window.model.width(), 160);
    EXPECT_TRUE(m_timer.endingStrings().isEmpty());

    // The same call left the bar wide while the sprint ran; now that the bar is marked to hide, it
    // shrinks.
    window.model.closeSprintBar();
    EXPECT_EQ(window.model.width(), 24);
    EXPECT_EQ(window.model.activityCount(), 0);
    window.model.barClicked();
    EXPECT_EQ(popoverOpenings, 1);

    // The next sprint starts over: its first tick grows the bar and adds the text again.
    startSprint(60);
    ticks(1);
    EXPECT_EQ(window.model.width(), 160);
    // One entry, not two: the text added by the cancelled sprint is no longer in the list.
    EXPECT_EQ(m_timer.startingStrings(), QStringList({ QStringLiteral("Text") }));
}

TEST_F(SprintBarModelTest, TheStopCommandShrinksARunningBar)
{
    Window window(m_timer, m_scheduler, QStringLiteral("Text"));
    startSprint(300);
    ticks(5);
    m_timer.stop();
    // The sprint wasn't marked as cancelled here, so the test sets the hide mark itself, before
    // the close that is to shrink the bar.
    window.model.setSprintBarShouldHide(true);
    window.model.closeSprintBar();
    EXPECT_EQ(window.model.width(), 24);
    EXPECT_FALSE(window.model.bar().isActive);
}

TEST_F(SprintBarModelTest, AWindowWithoutADocumentTextIgnoresTheTimer)
{
    Window window(m_timer, m_scheduler, QStringLiteral("Text"));
    window.hasDocument = false;
    startSprint(300);
    ticks(3);
    // Without a text the tick changes nothing, so barChanged isn't even emitted.
    EXPECT_EQ(window.changes, 0);
    EXPECT_EQ(window.model.width(), 24);
    EXPECT_TRUE(m_timer.startingStrings().isEmpty());

    // Opened during the sprint: the first tick it sees starts its bar.
    window.hasDocument = true;
    ticks(1);
    EXPECT_EQ(window.model.width(), 160);
    EXPECT_EQ(m_timer.startingStrings(), QStringList({ QStringLiteral("Text") }));
}

TEST_F(SprintBarModelTest, ClosingTheWindowDuringASprintAddsItsTextOnce)
{
    Window window(m_timer, m_scheduler, QStringLiteral("Text"));
    window.model.windowWillClose();
    EXPECT_TRUE(m_timer.endingStrings().isEmpty()) << "no sprint runs";
    startSprint(300);
    ticks(1);
    window.text = QStringLiteral("Text and more");
    window.model.windowWillClose();
    // The second call finds the text already added; the list must not get it twice.
    window.model.windowWillClose();
    EXPECT_EQ(m_timer.endingStrings(), QStringList({ QStringLiteral("Text and more") }));
}

TEST_F(SprintBarModelTest, AnAnimationEndingAfterTheModelIsGoneDoesNothing)
{
    std::function<void()> finished;
    {
        // Built directly instead of through Window, because the model has to be destroyed while
        // the test keeps its finished callback.
        auto model = std::make_unique<SprintBarModel>(m_timer, m_scheduler);
        model->setDocumentText([] { return std::optional<QString>(QStringLiteral("Text")); });
        model->setWidthAnimation(
            [&](double, double, std::function<void()> done) { finished = std::move(done); });
        QObject::connect(&m_timer, &SprintTimer::elapsedTimeChanged, model.get(), &SprintBarModel::tick);
        startSprint(300);
        ticks(1);
        ASSERT_TRUE(finished);
    }
    // The callback outlives the model and must not reach into it. The stop that follows doesn't
    // reach the model either, since Qt drops a connection when its receiver is destroyed.
    finished();
    m_timer.stop();
}

} // namespace SprintBarModelTests
