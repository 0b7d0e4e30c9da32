#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tw {

// What the editor's Touch Bar holds: one sprint item (start a sprint with a choice of durations,
// or stop the running one) and the duration choices with the last used one selected.
class EditorTouchBarModel {
public:
    static const QString& customizationIdentifier(); // "com.fernvaleworks.Tarnwick.touchBar"
    static const QString& sprintItemIdentifier(); // "...TouchBarItem.dodarIzoriz"
    static const QString& activeSprintItemIdentifier(); // "...TouchBarItem.activeDodarIzoriz"
    // 90, 60, 30, 15 minutes.
    static const QList<int>& standardDurations();

    struct Bar {
        QList<int> durations;
        int selectedDurationIndex = 0;
        // The one item of the bar.
        QString itemIdentifier;
    };

    // The bar for a last duration of `storedMinutes` ("LastDodarIzorizDuration" when stored,
    // else the sprint timer's duration in whole minutes): a duration outside the standard list
    // joins it, longest first; `sprintRunning` gives the stop item instead of the start item.
    static Bar make(std::optional<qint64> storedMinutes, double timerDurationSeconds, bool sprintRunning);
};

} // namespace tw
