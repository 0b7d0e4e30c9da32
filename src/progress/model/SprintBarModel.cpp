/*
 * Drives one sprint bar as a small state machine, moved on by timer ticks, clicks and a one-shot
 * close timer. A tick copies the timer's state into the bar's fields and, at the end of a sprint,
 * arms the close; the close resets the state and shrinks the bar. The activity count and the hide
 * flag tie these steps together: the count singles out a sprint's first tick, and the flag decides
 * whether a close really collapses the bar or only removes its highlight.
 */
#include "progress/model/SprintBarModel.h"

#include "platform/UserDefaults.h"
#include "progress/model/DurationText.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintTimer.h"
#include "services/TwitterHelper.h"

#include <QPointer>

#include <cmath>

namespace tw {

namespace {

const QString& emptyHistoryPost()
{
    static const QString text = QStringLiteral("I finished my sprint! Yay!");
    return text;
}

} // namespace

SprintBarModel::SprintBarModel(SprintTimer& timer, TimerScheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_timer(timer)
    , m_scheduler(scheduler)
{
}

SprintBarModel::~SprintBarModel()
{
    // The scheduled block captures this without a guard, so it must be cancelled before the object
    // goes.
    cancelCloseTimer();
}

void SprintBarModel::setPostComposer(const UserDefaults* defaults, Opener open)
{
    m_defaults = defaults;
    m_open = std::move(open);
}

void SprintBarModel::tick(double remaining)
{
    const std::optional<QString> text = m_documentText ? m_documentText() : std::nullopt;
    if (!text)
        return;

    // Only running ticks are counted, so a count of 1 further down means the first tick of a
    // sprint. Clearing the hide flag keeps a popover that closes in mid-sprint from collapsing the
    // bar.
    if (m_timer.isRunning()) {
        ++m_activityCount;
        m_sprintBarShouldHide = false;
        m_bar.showCompleted = false;
        m_bar.timeVisible = true;
        m_bar.isActive = true;
    } else {
        m_bar.timeVisible = false;
    }

    if (SprintTimer::hasReachedEnd(remaining)) {
        m_bar.showCompleted = true;
        m_bar.active = true;
        m_timer.appendEndingString(*text);
        setupTimerForSprintClose(finishedSeconds);
    } else if (m_shouldShowSprintMessage) {
        m_bar.iconCycle += 1;
        // Wraps after the last icon: 8 becomes 9, which is above iconCycleCount, and the cycle
        // restarts at 1.
        if (std::round(m_bar.iconCycle) > iconCycleCount)
            m_bar.iconCycle = 1;
        m_bar.timeCompleted = DurationText::stringValueWithFormat(remaining);
    } else {
        m_bar.timeCompleted = QString();
    }

    if (m_bar.showCompleted) {
        m_bar.percentComplete = 100;
    } else {
        // The share done comes from the time left: with 1500 s planned and 375 s remaining, (1500
        // - 375) / 1500 * 100 gives 75.
        const double duration = m_timer.duration();
        // A zero duration would divide by zero; such a sprint is over before it starts.
        m_bar.percentComplete = duration > 0 ? (duration - remaining) / duration * 100 : 100;
    }

    // Has to follow the running branch, because it overrides the hide and active flags set there.
    if (m_timer.cancelled()) {
        m_sprintBarShouldHide = true;
        m_bar.isActive = false;
    }
    Q_EMIT barChanged();

    // The hide flag rules out a first tick that also ended or cancelled the sprint. The message
    // flag is set only when the growth has finished, so the time text waits for the full width.
    if (!m_sprintBarShouldHide && m_activityCount == 1) {
        m_timer.appendStartingString(*text);
        const QPointer<SprintBarModel> guard(this);
        animateWidth(ActiveWidth, growSeconds, [guard] {
            if (guard)
                guard->m_shouldShowSprintMessage = true;
        });
    }
}

void SprintBarModel::setupTimerForSprintClose(double seconds)
{
    // At most one close is pending: the one second after a click replaces the ten seconds armed
    // when the sprint ended.
    cancelCloseTimer();
    m_sprintBarShouldHide = true;
    m_bar.action = Action::TweetSuccess;
    m_closeTimer = m_scheduler.schedule(seconds, [this] {
        m_closeTimer = 0;
        closeSprintBar();
    });
    Q_EMIT barChanged();
}

void SprintBarModel::closeSprintBar()
{
    if (!m_sprintBarShouldHide) {
        m_bar.active = false;
        Q_EMIT barChanged();
        return;
    }
    m_bar.showCompleted = false;
    m_bar.isActive = false;
    m_bar.timeCompleted = QString();
    m_shouldShowSprintMessage = false;
    m_activityCount = 0;
    Q_EMIT barChanged();
    const QPointer<SprintBarModel> guard(this);
    animateWidth(InactiveWidth, shrinkSeconds, [guard] {
        if (!guard)
            return;
        // Colour and click action go back to idle only after the shrink, so the bar keeps its
        // active look while it narrows.
        guard->m_bar.active = false;
        guard->m_bar.action = Action::OpenSprintPopover;
        Q_EMIT guard->barChanged();
    });
}

QString SprintBarModel::resultPostText(const QList<SprintRecord>& history)
{
    if (history.isEmpty())
        return emptyHistoryPost();
    const SprintRecord& last = history.constLast();
    // The fraction of a minute is dropped: 1530 s is 25.5 minutes and is posted as 25.
    return TwitterHelper::successText(static_cast<int>(std::trunc(last.duration / 60)), last.wordCount);
}

void SprintBarModel::tweetSuccess()
{
    // Stops the pending close first, so that it cannot fire while the composer is being opened; a
    // new one is armed at the end.
    cancelCloseTimer();
    const QList<SprintRecord> history
        = m_history ? m_history() : SprintHistoryManager::sharedManager().sprints();
    const UserDefaults& defaults = m_defaults ? *m_defaults : UserDefaults::standard();
    if (history.isEmpty()) {
        // The link code is not used by the composer; the product page is always the link.
        TwitterHelper::tweet(emptyHistoryPost(), QString(), defaults, m_open);
    } else {
        const SprintRecord& last = history.constLast();
        TwitterHelper::tweetSuccess(
            static_cast<int>(std::trunc(last.duration / 60)), last.wordCount, defaults, m_open);
    }
    setupTimerForSprintClose(clickedSeconds);
}

void SprintBarModel::barClicked()
{
    if (m_bar.action == Action::TweetSuccess) {
        tweetSuccess();
        return;
    }
    if (m_openSprintPopover)
        m_openSprintPopover();
}

void SprintBarModel::setPopoverShown(bool shown)
{
    m_bar.active = shown;
    Q_EMIT barChanged();
}

void SprintBarModel::windowWillClose()
{
    if (!m_timer.isRunning() || m_endingTextAddedOnClose)
        return;
    const std::optional<QString> text = m_documentText ? m_documentText() : std::nullopt;
    if (!text)
        return;
    m_endingTextAddedOnClose = true;
    m_timer.appendEndingString(*text);
}

void SprintBarModel::animateWidth(double width, double seconds, std::function<void()> finished)
{
    m_width = width;
    // Without an animation the completion runs inside this call, so callers make their own state
    // changes before asking for the width.
    if (m_widthAnimation)
        m_widthAnimation(width, seconds, std::move(finished));
    else
        finished();
}

void SprintBarModel::cancelCloseTimer()
{
    if (m_closeTimer)
        m_scheduler.cancel(m_closeTimer);
    m_closeTimer = 0;
}

} // namespace tw
