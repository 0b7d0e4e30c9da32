/*
 * Builds a plain value for the sprint bar from the stored minutes, the timer and the running
 * state. The current duration is merged into a copy of the standard list before its index is
 * looked up, so the index fits the sorted list.
 */
#include "editor/model/EditorTouchBarModel.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace tw {

const QString& EditorTouchBarModel::customizationIdentifier()
{
    static const QString identifier = QStringLiteral("com.fernvaleworks.Tarnwick.touchBar");
    return identifier;
}

const QString& EditorTouchBarModel::sprintItemIdentifier()
{
    static const QString identifier = QStringLiteral("com.fernvaleworks.Tarnwick.TouchBarItem.dodarIzoriz");
    return identifier;
}

const QString& EditorTouchBarModel::activeSprintItemIdentifier()
{
    static const QString identifier
        = QStringLiteral("com.fernvaleworks.Tarnwick.TouchBarItem.activeDodarIzoriz");
    return identifier;
}

const QList<int>& EditorTouchBarModel::standardDurations()
{
    static const QList<int> durations { 90, 60, 30, 15 };
    return durations;
}

EditorTouchBarModel::Bar EditorTouchBarModel::make(
    std::optional<qint64> storedMinutes, double timerDurationSeconds, bool sprintRunning)
{
    // The cast drops the fraction: 1530 seconds is 25.5 minutes and gives 25.
    const qint64 last = storedMinutes ? *storedMinutes : qint64(timerDurationSeconds / 60);
    // Clamping before the narrowing cast turns a stored value beyond int's range into the nearest
    // limit instead of an unrelated number.
    const int minutes
        = int(std::clamp<qint64>(last, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    Bar bar;
    bar.durations = standardDurations();
    // For example, 25 gives 90, 60, 30, 25, 15 and index 3, while 30 adds nothing and gives index
    // 2.
    if (!bar.durations.contains(minutes)) {
        bar.durations.append(minutes);
        std::sort(bar.durations.begin(), bar.durations.end(), std::greater<int>());
    }
    bar.selectedDurationIndex = int(bar.durations.indexOf(minutes));
    bar.itemIdentifier = sprintRunning ? activeSprintItemIdentifier() : sprintItemIdentifier();
    return bar;
}

} // namespace tw
