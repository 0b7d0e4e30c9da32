/*
 * Fades a toolbar in and out through the view's hooks, keeping no shown or hidden flag: each
 * request is judged by the alpha the view reports at that moment. Pointer moves and permission
 * changes start timers that end in hideView() or showView(), which test the conditions again when
 * they run. Three handles remember the pending timers, 0 meaning none.
 */
#include "window/model/HideableToolbarModel.h"

#include <cmath>

namespace tw {

namespace {

// The spacing of single-precision floats at 1.0.
constexpr double alphaTolerance = 1.0 / (1 << 23);

} // namespace

HideableToolbarModel::HideableToolbarModel(TimerScheduler& timers, Hooks hooks)
    : m_timers(timers)
    , m_hooks(std::move(hooks))
{
}

HideableToolbarModel::~HideableToolbarModel()
{
    cancel(m_hidingTimer);
    cancel(m_showingTimer);
    cancel(m_hideTimer);
}

bool HideableToolbarModel::isFullyShown(double alpha)
{
    // A fade that stops at 1 - 2^-24 still counts as shown, while 0.999 counts as still fading.
    return std::abs(alpha - 1.0) < alphaTolerance;
}

bool HideableToolbarModel::isFullyHidden(double alpha)
{
    return alpha < alphaTolerance;
}

void HideableToolbarModel::cancel(TimerScheduler::Handle& handle)
{
    if (handle != 0)
        m_timers.cancel(handle);
    handle = 0;
}

// The handle is known only after schedule() returns, yet the callback needs it, so both share it
// through a heap cell that is filled in afterwards.
TimerScheduler::Handle HideableToolbarModel::scheduleGuarded(
    double seconds, TimerScheduler::Handle HideableToolbarModel::*field, std::function<void()> action)
{
    // Timers replaced without a cancel may fire after the model is gone; the weak token tells.
    auto handle = std::make_shared<TimerScheduler::Handle>(0);
    *handle = m_timers.schedule(seconds, [this, alive = std::weak_ptr<bool>(m_alive), handle, field, action] {
        // Tested before any member is touched, since `this` dangles once the token has expired.
        if (alive.expired())
            return;
        // A replaced timer finds its successor's handle here and must leave it, or the successor
        // could no longer be cancelled.
        if (this->*field == *handle)
            this->*field = 0;
        action();
    });
    return *handle;
}

void HideableToolbarModel::hideView()
{
    // The pending auto-hide goes even when the request is then dropped.
    cancel(m_hideTimer);
    if (!isFullyShown(m_hooks.alpha()) || m_suppressHiding || !m_allowHiding)
        return;
    if (m_hooks.didHide)
        m_hooks.didHide();
    m_hooks.fade(0.0, animationDuration, [] {});
}

void HideableToolbarModel::showView()
{
    cancel(m_hideTimer);
    if (!isFullyHidden(m_hooks.alpha()))
        return;
    fadeIn();
}

void HideableToolbarModel::fadeIn()
{
    // Copied so that the end of the fade needs nothing from the model, which may be gone by then.
    const std::function<void()> didShow = m_hooks.didShow;
    m_hooks.fade(1.0, animationDuration, [didShow] {
        if (didShow)
            didShow();
    });
}

void HideableToolbarModel::mouseEntered()
{
    m_suppressHiding = true;
    cancel(m_hidingTimer);
    // A show still pending from an earlier entry is replaced, not cancelled: it fires too, and
    // finds the toolbar no longer hidden.
    m_showingTimer
        = scheduleGuarded(animationDelay, &HideableToolbarModel::m_showingTimer, [this] { showView(); });
}

void HideableToolbarModel::mouseExited()
{
    m_suppressHiding = false;
    cancel(m_showingTimer);
    m_hidingTimer
        = scheduleGuarded(animationDelay, &HideableToolbarModel::m_hidingTimer, [this] { hideView(); });
}

void HideableToolbarModel::setAllowHiding(bool allow)
{
    m_allowHiding = allow;
    cancel(m_hideTimer);
    if (allow) {
        m_suppressHiding = false;
        m_hideTimer
            = scheduleGuarded(autoHideDelay, &HideableToolbarModel::m_hideTimer, [this] { hideView(); });
        return;
    }
    // A hide pending from mouseExited() may still fire; hideView() then drops it because hiding is
    // forbidden.
    m_suppressHiding = true;
    if (isFullyHidden(m_hooks.alpha()))
        fadeIn();
}

} // namespace tw
