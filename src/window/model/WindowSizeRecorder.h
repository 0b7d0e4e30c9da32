#pragma once

#include "platform/TimerScheduler.h"

#include <QSizeF>

namespace tw {

class UserDefaults;

// Remembers the size the user gives a document window, for the next window (see
// MainWindowGeometry, which reads it back).
//
// A live resize arrives as a burst of size changes; the size is stored once the burst has
// settled for settleSeconds: the frame's width under "WindowWidth" and its height under
// "WindowHeight", as numbers. A size taken in full screen or maximised is the screen's, not one
// the user chose: it stores nothing and drops a store still pending. Sizes the application sets
// itself, and frames the window manager changes around an unchanged content, are not reported
// here. Nor is anything stored before the window's first show has settled (no size change for
// settleSeconds after windowShown()): the window manager and the layout's minimum sizes may
// still change the size then, and that is no size the user chose. Main thread only.
class WindowSizeRecorder {
public:
    static constexpr double settleSeconds = 0.4;

    WindowSizeRecorder(TimerScheduler& timers, UserDefaults& defaults);
    ~WindowSizeRecorder();
    WindowSizeRecorder(const WindowSizeRecorder&) = delete;
    WindowSizeRecorder& operator=(const WindowSizeRecorder&) = delete;

    // The window's frame became `frameSize`; `fillsScreen` while it is in full screen or
    // maximised. A frame below `minimumFrameSize` (the window's smallest frame, which a window
    // manager may let the user go below) is stored as that minimum in either direction.
    void windowResized(const QSizeF& frameSize, bool fillsScreen, const QSizeF& minimumFrameSize = QSizeF());
    // The window was shown; the first call starts the wait for the shown size to settle.
    void windowShown();
    // True once the first show has settled: from then on a resize is the user's.
    bool isSettled() const { return m_settled; }
    bool isStorePending() const { return m_pending != 0; }

private:
    void cancelPending();
    void armSettling();

    TimerScheduler& m_timers;
    UserDefaults& m_defaults;
    TimerScheduler::Handle m_pending = 0;
    TimerScheduler::Handle m_settling = 0;
    bool m_shown = false;
    bool m_settled = false;
};

} // namespace tw
