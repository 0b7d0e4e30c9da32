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

    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    ManualTimerScheduler m_timers;
};

TEST_F(WindowSizeRecorderTest, TheSizeIsStoredOnceTheResizeSettles)
{
    WindowSizeRecorder recorder(m_timers, m_defaults);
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
        recorder.windowResized(QSizeF(900, 700), false);
    }
    m_timers.advance(WindowSizeRecorder::settleSeconds * 2);
    EXPECT_FALSE(stored());
}

} // namespace
