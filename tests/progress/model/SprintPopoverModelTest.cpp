/*
 * Checks the popover that sets, starts and stops a sprint, along with the rows and number parsing
 * it uses. The popover model is short-lived while timer, history and settings persist: a test
 * opens one, types or toggles, closes it, and may open another that has to pick up the running
 * sprint from the timer. The length is remembered in the settings in minutes, while the timer
 * works in seconds. Time passes only when the test advances the scheduler.
 */
#include "ProgressTestSupport.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintPopoverModel.h"
#include "progress/model/SprintTimer.h"
#include "support/ManualTimerScheduler.h"

#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tw;

namespace SprintPopoverModelTests {

class SprintPopoverModelTest : public ::testing::Test {
protected:
    SprintPopoverModelTest()
        : m_defaults(m_root.path() + QStringLiteral("/settings.ini"))
        , m_history(m_root.path() + QStringLiteral("/history"))
        , m_timer(m_scheduler)
    {
        // Counts the hand-overs, so a test can tell a sprint that ran to its end from a cancelled
        // one.
        m_timer.setHandOver([this](const SprintTimer::FinishedSprint&) { ++m_handOvers; });
    }

    // Makes the two appearance calls in the order a shown view gets them; the model takes up the
    // remembered length and the timer's state on opening.
    std::unique_ptr<SprintPopoverModel> openPopover()
    {
        auto model = std::make_unique<SprintPopoverModel>(m_timer, m_history, m_defaults, m_scheduler);
        model->viewWillAppear();
        model->viewDidAppear();
        return model;
    }

    // The counterpart of openPopover. The typed length is expected in the settings after these two
    // calls.
    static void closePopover(SprintPopoverModel& model)
    {
        model.viewWillDisappear();
        model.viewDidDisappear();
    }

    qint64 lastDuration() const
    {
        return m_defaults.integerForKey(Global::UserDefaults::lastDodarIzorizDuration());
    }

    QTemporaryDir m_root;
    UserDefaults m_defaults;
    SprintHistoryManager m_history;
    ManualTimerScheduler m_scheduler;
    SprintTimer m_timer;
    int m_handOvers = 0;
};

TEST_F(SprintPopoverModelTest, OpensWithTheRememberedLengthAndStoresWhatWasTyped)
{
    m_defaults.set(Global::UserDefaults::lastDodarIzorizDuration(), 25);
    const auto model = openPopover();
    EXPECT_EQ(m_timer.duration(), 1500);
    EXPECT_EQ(model->fieldText(), QStringLiteral("25"));
    EXPECT_TRUE(model->isFieldEditable());
    EXPECT_EQ(model->buttonTitle(), QStringLiteral("Start"));
    EXPECT_FALSE(model->timerActive());
    EXPECT_EQ(model->announcementText(),
        QStringLiteral("I\u2019m about to start a 25 minute sprint. Who\u2019s in?"));

    // The leading space and the trailing word are dropped when the number is read, which leaves
    // 45.
    model->setFieldText(QStringLiteral(" 45 minutes"));
    closePopover(*model);
    EXPECT_EQ(lastDuration(), 45);
}

TEST_F(SprintPopoverModelTest, StartRunsTheSprintAndStopCancelsIt)
{
    const auto model = openPopover();
    model->setFieldText(QStringLiteral("20"));
    // The result says whether the popover should close: true after a start, false after the stop
    // further down. The button's title is passed in as the command.
    EXPECT_TRUE(model->toggleTimer(model->buttonTitle())); // the popover closes
    EXPECT_TRUE(m_timer.isRunning());
    EXPECT_EQ(m_timer.duration(), 1200);
    closePopover(*model);
    EXPECT_EQ(lastDuration(), 20);

    // 600 ticks of 0.1 s leave 1140 s, shown as 19:00. The extra 0.05 s puts the clock between two
    // ticks, so rounding can't decide whether the last one ran. The next 0.1 s brings one more
    // tick: 1139.9 s, cut to 18:59.
    m_scheduler.advance(60.05);
    const auto reopened = openPopover();
    EXPECT_EQ(reopened->buttonTitle(), QStringLiteral("Stop"));
    EXPECT_TRUE(reopened->timerActive());
    EXPECT_FALSE(reopened->isFieldEditable());
    EXPECT_EQ(reopened->fieldText(), QStringLiteral("19:00"));
    m_scheduler.advance(0.1);
    EXPECT_EQ(reopened->fieldText(), QStringLiteral("18:59"));
    EXPECT_EQ(reopened->announcementText(),
        QStringLiteral("I\u2019m doing a 20 minute sprint. No more Twitter until I\u2019m finished."));

    EXPECT_FALSE(reopened->toggleTimer(reopened->buttonTitle()));
    EXPECT_TRUE(m_timer.cancelled());
    EXPECT_FALSE(m_timer.isRunning());
    EXPECT_EQ(reopened->fieldText(), QStringLiteral("20"));
    EXPECT_EQ(reopened->buttonTitle(), QStringLiteral("Start"));
    // Well past the 1200 s of the sprint: a cancelled one must never be handed over.
    m_scheduler.advance(2000);
    EXPECT_EQ(m_handOvers, 0);
}

TEST_F(SprintPopoverModelTest, TheEndOfASprintReturnsToTheStartingState)
{
    m_defaults.set(Global::UserDefaults::lastDodarIzorizDuration(), 1);
    const auto model = openPopover();
    model->start();
    EXPECT_TRUE(model->timerActive());
    // Attached after the start, so the reloads counted come from the end of the sprint.
    QSignalSpy reloads(model.get(), &SprintPopoverModel::reloadTable);
    m_scheduler.advance(60.05); // the tick that reaches the end
    EXPECT_EQ(model->buttonTitle(), QStringLiteral("Start"));
    EXPECT_TRUE(model->isFieldEditable());
    // Noted between the tick that reaches zero and the one that stops the timer, to show that the
    // second brings a further reload.
    const qsizetype immediate = reloads.size();
    m_scheduler.advance(0.1); // stop(): the time returns to the duration; the table reloads again
    EXPECT_GT(reloads.size(), immediate);
    EXPECT_EQ(model->fieldText(), QStringLiteral("1"));
    // The hand-over is checked a second later, as it need not have happened at the moment of the
    // stop.
    m_scheduler.advance(1);
    EXPECT_EQ(m_handOvers, 1);
}

TEST_F(SprintPopoverModelTest, RowsOfRecentSprints)
{
    const QDateTime when = ProgressTestSupport::newYork(2026, 1, 1, 9, 0);
    struct Case {
        SprintRecord record;
        int row;
        qint64 minutes;
        const char* units;
        const char* wordUnits;
        QColor color;
    };
    // Minutes are rounded here, whereas the history file cuts them off, so 90 s is 2 in a row but
    // 1 in a record line. The singular is for exactly 1: both 0 and -1 take "words". A negative
    // count is shown in red.
    const Case cases[] = {
        { { when, 90, 1 }, 0, 2, "minutes", "word", QColor(Qt::black) }, // 1.5 minutes round to 2
        { { when, 60, 0 }, 1, 1, "minute", "words", QColor(Qt::black) },
        { { when, 1800, -1 }, 2, 30, "minutes", "words", QColor(0xaa, 0x00, 0x00) },
    };
    for (const Case& c : cases) {
        const QVariantMap row = SprintPopoverModel::rowObject(c.record, c.row);
        EXPECT_EQ(row.value(QStringLiteral("date")).toDateTime(), when);
        EXPECT_EQ(row.value(QStringLiteral("duration")).toLongLong(), c.minutes);
        EXPECT_EQ(row.value(QStringLiteral("units")).toString(), QString::fromLatin1(c.units));
        EXPECT_EQ(row.value(QStringLiteral("wordCount")).toInt(), c.record.wordCount);
        EXPECT_EQ(row.value(QStringLiteral("wordCountUnits")).toString(), QString::fromLatin1(c.wordUnits));
        EXPECT_EQ(row.value(QStringLiteral("wordCountColor")).value<QColor>(), c.color);
        // The icon belongs to the first row alone.
        EXPECT_EQ(row.value(QStringLiteral("showTwitterIcon")).toBool(), c.row == 0);
    }
}

TEST_F(SprintPopoverModelTest, IntegerValueOfTheField)
{
    // Spaces in front are skipped, a sign is accepted, and reading stops at the first character
    // that isn't a digit, so 12.9 gives 12. Text without a leading number gives 0. A number that
    // is too long is held at eighteen nines, which still fits a qint64, instead of overflowing.
    const std::pair<const char*, qint64> cases[] = {
        { "", 0 },
        { "abc", 0 },
        { "25", 25 },
        { "  7 min", 7 },
        { "-3", -3 },
        { "+4", 4 },
        { "12.9", 12 },
        { "99999999999999999999999", 999999999999999999 },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(SprintPopoverModel::integerValue(QString::fromLatin1(text)), value) << text;
}

} // namespace SprintPopoverModelTests
