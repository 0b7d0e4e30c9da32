/*
 * Sorts the clicked rows at once, then lets a timer act on them, checking each against the row
 * count of that moment.
 */
#include "ui/model/DelayedRowClick.h"

#include <algorithm>

namespace tw {

DelayedRowClick::DelayedRowClick(
    TimerScheduler& timers, std::function<int()> rowCount, std::function<void(int row)> act)
    : m_timers(timers)
    , m_rowCount(std::move(rowCount))
    , m_act(std::move(act))
{
}

DelayedRowClick::~DelayedRowClick() = default;

void DelayedRowClick::selectionChanged(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    afterDelay([this, rows] { actOn(rows); });
}

void DelayedRowClick::afterDelay(std::function<void()> action)
{
    // `action` may hold a bare `this`, so it is called only after the weak pointer shows the
    // object still lives.
    m_timers.schedule(delay, [life = std::weak_ptr<char>(m_life), action = std::move(action)] {
        if (!life.expired())
            action();
    });
}

void DelayedRowClick::actOn(const QList<int>& rows)
{
    // A local copy: once m_act has ended the owner, members such as m_rowCount can't be read.
    const std::weak_ptr<char> life = m_life;
    for (const int row : rows) {
        if (life.expired())
            return;
        // The rows may have changed during the delay.
        if (row < 0 || row >= m_rowCount())
            continue;
        m_act(row);
    }
}

} // namespace tw
