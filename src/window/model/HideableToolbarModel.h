#pragma once

#include "platform/TimerScheduler.h"

#include <functional>
#include <memory>

namespace tw {

// When the document window's toolbar fades out and back in.
//
// The toolbar is shown at alpha 1, hidden at alpha 0 and fading in between; a hide starts
// only from shown and a show only from hidden, so a request during a fade is dropped.
// "Shown" and "hidden" allow for float rounding: within 2^-23 of 1 and of 0.
//
// - hideView(): when shown, not suppressed and hiding is allowed, tells didHide() first and
//   then fades to 0 over animationDuration.
// - showView(): when hidden, fades to 1 and tells didShow() once the fade has finished.
// - The pointer entering suppresses hiding and shows the toolbar animationDelay later; leaving
//   lifts the suppression and hides it animationDelay later (a leave cancels a pending show's
//   counterpart and the other way round; a timer replaced without a cancel still fires).
// - Allowing hiding lifts the suppression and hides the toolbar autoHideDelay later, also with
//   the pointer over it; forbidding it suppresses hiding and brings a hidden toolbar back.
//   Both cancel a pending auto-hide.
//
// The view supplies the hooks: its current alpha, the fade (which must call `done` when it
// has finished) and the delegate's two calls. Main thread only.
class HideableToolbarModel {
public:
    static constexpr double animationDelay = 0.1;
    static constexpr double animationDuration = 0.2;
    static constexpr double autoHideDelay = 1.0;

    struct Hooks {
        std::function<double()> alpha;
        std::function<void(double targetAlpha, double seconds, std::function<void()> done)> fade;
        std::function<void()> didHide;
        std::function<void()> didShow;
    };

    HideableToolbarModel(TimerScheduler& timers, Hooks hooks);
    ~HideableToolbarModel();

    HideableToolbarModel(const HideableToolbarModel&) = delete;
    HideableToolbarModel& operator=(const HideableToolbarModel&) = delete;

    static bool isFullyShown(double alpha);
    static bool isFullyHidden(double alpha);

    void hideView();
    void showView();
    void mouseEntered();
    void mouseExited();

    bool allowHiding() const { return m_allowHiding; }
    void setAllowHiding(bool allow);
    bool suppressHiding() const { return m_suppressHiding; }

    bool hasPendingAutoHide() const { return m_hideTimer != 0; }

private:
    void cancel(TimerScheduler::Handle& handle);
    void fadeIn();
    TimerScheduler::Handle scheduleGuarded(
        double seconds, TimerScheduler::Handle HideableToolbarModel::*field, std::function<void()> action);

    TimerScheduler& m_timers;
    Hooks m_hooks;
    bool m_suppressHiding = false;
    bool m_allowHiding = false;
    TimerScheduler::Handle m_hidingTimer = 0;
    TimerScheduler::Handle m_showingTimer = 0;
    TimerScheduler::Handle m_hideTimer = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tw
