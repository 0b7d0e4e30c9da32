#pragma once

#include "platform/TimerScheduler.h"

#include <QList>

#include <functional>
#include <memory>

namespace tw {

// A click on the rows of a sideboard list, acted on a moment later, so the clicked row shows
// its selection colour before anything moves (the navigator, the links panel).
//
// selectionChanged() takes the rows selected at the click; `delay` seconds later each of them
// that is still a row then (below rowCount(), which answers 0 while there is no table) is acted
// on, in ascending order. afterDelay() runs a follow-up (clearing the row's colour) as long
// after. Nothing runs once this object is gone, also between the rows of one click, so an action
// may end the owner.
//
// Main thread only. Timers run on the scheduler given, which must outlive this object.
class DelayedRowClick {
public:
    static constexpr double delay = 0.1;

    DelayedRowClick(TimerScheduler& timers, std::function<int()> rowCount, std::function<void(int row)> act);
    ~DelayedRowClick();

    DelayedRowClick(const DelayedRowClick&) = delete;
    DelayedRowClick& operator=(const DelayedRowClick&) = delete;

    void selectionChanged(QList<int> rows);
    void afterDelay(std::function<void()> action);

private:
    void actOn(const QList<int>& rows);

    TimerScheduler& m_timers;
    std::function<int()> m_rowCount;
    std::function<void(int)> m_act;
    // Expires with this object; pending timers hold it weakly.
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

} // namespace tw
