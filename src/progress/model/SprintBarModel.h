#pragma once

#include "documents/SprintRecord.h"
#include "platform/TimerScheduler.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tw {

class SprintTimer;
class UserDefaults;

// What one document window's sprint bar shows and does while the application-wide sprint timer
// runs. The window feeds it every change of the timer's remaining time (tick()); the widget
// copies bar() into the bar and runs the width animations the model asks for.
//
// The bar's life:
// - idle: InactiveWidth wide, a click opens the sprint popover;
// - running: the first tick seen while the timer runs adds the document's whole text to the
//   timer's starting texts and grows the bar to ActiveWidth over growSeconds; once grown, each
//   tick shows the remaining time (MM:SS), a cycling icon (1 to 8) and the share done;
// - finished: the tick whose remaining time is zero (in single precision) shows completion at
//   100 %, adds the document's text to the ending texts and arms the close: a click now posts
//   the result and closes the bar one second later, else it closes after finishedSeconds;
// - cancelled: the timer's cancelled flag makes the bar inactive and lets the next close shrink
//   it;
// - closing: closeSprintBar() with the bar due to hide resets the counters and shrinks it over
//   shrinkSeconds; without that it only makes the bar inactive (a popover closed).
// Every window runs the same ticks, so each adds its own document's text.
//
// Main thread only. Timers go through the scheduler; an animation's completion reaches the model
// only while it exists.
class SprintBarModel : public QObject {
    Q_OBJECT

public:
    static constexpr double InactiveWidth = 24;
    static constexpr double ActiveWidth = 160;
    static constexpr double growSeconds = 0.35;
    static constexpr double shrinkSeconds = 0.25;
    static constexpr double finishedSeconds = 10;
    static constexpr double clickedSeconds = 1;
    static constexpr int iconCycleCount = 8;

    // What a click on the bar does.
    enum class Action {
        OpenSprintPopover,
        TweetSuccess,
    };

    // The fields the window sets on its bar.
    struct Bar {
        bool active = false; // drawn in the active colour
        bool isActive = false; // a sprint runs (stop icon)
        bool showCompleted = false;
        bool timeVisible = false;
        QString timeCompleted;
        double iconCycle = 1;
        double percentComplete = 0;
        Action action = Action::OpenSprintPopover;
    };

    // Animates the bar to `width` points over `seconds` and calls `finished` at the end.
    using WidthAnimation = std::function<void(double width, double seconds, std::function<void()> finished)>;
    // The whole text of the window's document; none while the window shows no document with a
    // text storage (the model then ignores ticks).
    using DocumentText = std::function<std::optional<QString>()>;
    using Opener = std::function<void(const QUrl& url)>;

    SprintBarModel(SprintTimer& timer, TimerScheduler& scheduler, QObject* parent = nullptr);
    ~SprintBarModel() override;

    void setDocumentText(DocumentText text) { m_documentText = std::move(text); }
    // Without an animation the width changes at once.
    void setWidthAnimation(WidthAnimation animation) { m_widthAnimation = std::move(animation); }
    // Opens the sprint popover on a click while no result is offered.
    void setOpenSprintPopover(std::function<void()> open) { m_openSprintPopover = std::move(open); }
    // Where the post composer goes (defaults: the shared settings, the desktop's browser).
    void setPostComposer(const UserDefaults* defaults, Opener open);
    // The sprint history whose last record the result post reports (default: the shared one).
    void setHistory(std::function<QList<SprintRecord>()> history) { m_history = std::move(history); }

    const Bar& bar() const { return m_bar; }
    // The width last asked for (the bar reaches it when its animation ends).
    double width() const { return m_width; }
    int activityCount() const { return m_activityCount; }
    bool shouldShowSprintMessage() const { return m_shouldShowSprintMessage; }
    bool sprintBarShouldHide() const { return m_sprintBarShouldHide; }
    bool isCloseArmed() const { return m_closeTimer != 0; }

    // One change of the timer's remaining time (seconds).
    void tick(double remaining);
    // Posts the result on the next close.
    void setSprintBarShouldHide(bool hide) { m_sprintBarShouldHide = hide; }
    // Offers the result and closes the bar `seconds` from now.
    void setupTimerForSprintClose(double seconds);
    void closeSprintBar();
    // Opens the post composer with the last recorded sprint (minutes truncated) or, with no
    // record, "I finished my sprint! Yay!"; the bar closes one second later.
    void tweetSuccess();
    void barClicked();
    // The popover of the bar opened or closed: the bar is drawn active while it shows.
    void setPopoverShown(bool shown);
    // The window closes while a sprint runs: its document's text goes to the ending texts
    // (once per sprint, whatever the ticks added).
    void windowWillClose();

    // The post text of the result post: TwitterHelper's success text for the last record, the
    // fixed text without one.
    static QString resultPostText(const QList<SprintRecord>& history);

Q_SIGNALS:
    // The bar's fields changed; the widget copies them and redraws.
    void barChanged();

private:
    void animateWidth(double width, double seconds, std::function<void()> finished);
    void cancelCloseTimer();

    SprintTimer& m_timer;
    TimerScheduler& m_scheduler;
    DocumentText m_documentText;
    WidthAnimation m_widthAnimation;
    std::function<void()> m_openSprintPopover;
    std::function<QList<SprintRecord>()> m_history;
    const UserDefaults* m_defaults = nullptr;
    Opener m_open;
    Bar m_bar;
    double m_width = InactiveWidth;
    int m_activityCount = 0;
    bool m_shouldShowSprintMessage = false;
    bool m_sprintBarShouldHide = false;
    TimerScheduler::Handle m_closeTimer = 0;
    bool m_endingTextAddedOnClose = false;
};

} // namespace tw
