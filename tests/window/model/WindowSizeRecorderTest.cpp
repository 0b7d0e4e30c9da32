#include "window/model/WindowSizeRecorder.h"

#include "platform/UserDefaults.h"
#include "window/model/MainWindowGeometry.h"

#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

using namespace tw;

namespace {

class WindowSizeRecorderTest : public ::testing::Test {
protected:
    std::optional<QSizeF> stored() const
    {
        const QVariant width = m_defaults.objectForKey(MainWindowGeometry::windowWidthKey());
        const QVariant height = m_defaults.objectForKey(MainWindowGeometry::windowHeightKey());
        if (!width.isValid() || !height.isValid())
            return std::nullopt;
        return QSizeF(width.toDouble(), height.toDouble());
    }

    // A recorder for a window whose first show has settled.
    void settle(WindowSizeRecorder& recorder)
    {
        recorder.windowShown();
        m_timers.advance(WindowSizeRecorder::settleSeconds * 2);
        ASSERT_TRUE(recorder.isSettled());
    }

    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    ManualTimerScheduler m_timers;
};

TEST_F(WindowSizeRecorderTest, TheSizeIsStoredOnceTheResizeSettles)
{
    WindowSizeRecorder recorder(m_timers, m_defaults);
    settle(recorder);
    // A live resize: many sizes in quick succession; only the last one counts.
    for (int width = 900; width <= 1000; width += 20) {
        recorder.windowResized(QSizeF(width, 700), false);
        m_timers.advance(WindowSizeRecorder::settleSeconds / 4);
    }
    EXPECT_FALSE(stored());
    m_timers.advance(WindowSizeRecorder::settleSeconds);
    EXPECT_EQ(stored(), QSizeF(1000, 700));
    EXPECT_FALSE(recorder.isStorePending());
    // The next window asks for what was stored.
    EXPECT_EQ(MainWindowGeometry::requestedSize(m_defaults), QSizeF(1000, 700));
}

// A window manager that lets the user make the window smaller than its minimum: the next window
// is asked for the minimum, not the smaller size.
TEST_F(WindowSizeRecorderTest, ASizeBelowTheMinimumIsStoredAsTheMinimum)
{
    WindowSizeRecorder recorder(m_timers, m_defaults);
    settle(recorder);
    const QSizeF minimum(665, 331);
    const struct {
        QSizeF frame;
        QSizeF stored;
    } cases[] = {
        { QSizeF(500, 200), minimum },
        { QSizeF(900, 250), QSizeF(900, 331) },
        { QSizeF(600, 700), QSizeF(665, 700) },
        { QSizeF(900, 700), QSizeF(900, 700) },
    };
    for (const auto& c : cases) {
        recorder.windowResized(c.frame, false, minimum);
        m_timers.advance(WindowSizeRecorder::settleSeconds * 2);
        EXPECT_EQ(stored(), c.stored) << c.frame.width() << " x " << c.frame.height();
    }
}

TEST_F(WindowSizeRecorderTest, ScreenFillingSizesAreNeverStored)
{
    const struct {
        const char* name;
        bool fillsScreenLast;
        std::optional<QSizeF> expected;
    } cases[] = {
        { "a resize followed by full screen stores nothing", true, std::nullopt },
        { "leaving full screen stores the window's own size", false, QSizeF(800, 600) },
    };
    for (const auto& c : cases) {
        m_defaults.removeObject(MainWindowGeometry::windowWidthKey());
        m_defaults.removeObject(MainWindowGeometry::windowHeightKey());
        WindowSizeRecorder recorder(m_timers, m_defaults);
        settle(recorder);
        recorder.windowResized(QSizeF(1440, 900), true);
        recorder.windowResized(QSizeF(800, 600), false);
        recorder.windowResized(c.fillsScreenLast ? QSizeF(1440, 900) : QSizeF(800, 600), c.fillsScreenLast);
        m_timers.advance(WindowSizeRecorder::settleSeconds * 2);
        EXPECT_EQ(stored(), c.expected) << c.name;
    }
}

TEST_F(WindowSizeRecorderTest, ARecorderGoneBeforeTheResizeSettledStoresNothing)
{
    {
        WindowSizeRecorder recorder(m_timers, m_defaults);
        settle(recorder);
        recorder.windowResized(QSizeF(900, 700), false);
    }
    m_timers.advance(WindowSizeRecorder::settleSeconds * 2);
    EXPECT_FALSE(stored());
}

} // namespace

TEST_F(WindowSizeRecorderTest, SizesOfTheFirstShowAreNotTheUsers)
{
    WindowSizeRecorder recorder(m_timers, m_defaults);
    // Before the window shows, and while its first show settles (the window manager and the
    // layout's minimum sizes at work), nothing is stored however long each size stays.
    recorder.windowResized(QSizeF(800, 600), false);
    m_timers.advance(WindowSizeRecorder::settleSeconds * 2);
    recorder.windowShown();
    for (const QSizeF size : { QSizeF(950, 1000), QSizeF(950, 990) }) {
        m_timers.advance(WindowSizeRecorder::settleSeconds / 2);
        recorder.windowResized(size, false);
    }
    EXPECT_FALSE(recorder.isSettled());
    m_timers.advance(WindowSizeRecorder::settleSeconds * 2);
    EXPECT_TRUE(recorder.isSettled());
    EXPECT_FALSE(stored());
    // Showing it again later starts no new wait; the user's resize is stored.
    recorder.windowShown();
    recorder.windowResized(QSizeF(700, 500), false);
    m_timers.advance(WindowSizeRecorder::settleSeconds * 2);
    EXPECT_EQ(stored(), QSizeF(700, 500));
}
