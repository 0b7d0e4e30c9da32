/*
 * Stores a window size through two restartable timers: one waits for the first show to settle, and
 * only after it has fired do resizes start the other, which writes the size. A handle of 0 means
 * no timer is running, and each callback zeroes its own handle first.
 */
#include "window/model/WindowSizeRecorder.h"

#include "platform/UserDefaults.h"
#include "window/model/MainWindowGeometry.h"

namespace tw {

WindowSizeRecorder::WindowSizeRecorder(TimerScheduler& timers, UserDefaults& defaults)
    : m_timers(timers)
    , m_defaults(defaults)
{
}

WindowSizeRecorder::~WindowSizeRecorder()
{
    // Both callbacks capture this, so neither may fire after destruction. A size still waiting is
    // dropped, not written.
    cancelPending();
    if (m_settling != 0)
        m_timers.cancel(m_settling);
}

void WindowSizeRecorder::windowShown()
{
    if (m_shown)
        return;
    m_shown = true;
    armSettling();
}

void WindowSizeRecorder::armSettling()
{
    if (m_settling != 0)
        m_timers.cancel(m_settling);
    m_settling = m_timers.schedule(settleSeconds, [this] {
        m_settling = 0;
        m_settled = true;
    });
}

void WindowSizeRecorder::cancelPending()
{
    if (m_pending != 0)
        m_timers.cancel(m_pending);
    m_pending = 0;
}

void WindowSizeRecorder::windowResized(
    const QSizeF& frameSize, bool fillsScreen, const QSizeF& minimumFrameSize)
{
    cancelPending();
    if (!m_settled) {
        // Still the first show's own sizes: the wait starts again from this one.
        if (m_shown)
            armSettling();
        return;
    }
    if (fillsScreen || frameSize.isEmpty())
        return;
    // Each dimension is raised separately: 500 x 900 with a minimum of 600 x 400 is stored as 600
    // x 900. The default minimum, an invalid QSizeF of -1 x -1, changes nothing.
    const QSizeF stored = frameSize.expandedTo(minimumFrameSize);
    m_pending = m_timers.schedule(settleSeconds, [this, stored] {
        m_pending = 0;
        m_defaults.set(MainWindowGeometry::windowWidthKey(), stored.width());
        m_defaults.set(MainWindowGeometry::windowHeightKey(), stored.height());
    });
}

} // namespace tw
