#pragma once

#include "documents/SprintRecord.h"
#include "platform/TimerScheduler.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tw {

class SprintHistoryManager;
class SprintTimer;
class UserDefaults;

// What the sprint popover shows and does, without a widget: the minutes field (editable while no
// sprint runs, the remaining time while one does), the Start/Stop button's title and face, the
// rows of the five newest sprints, and the texts of its posts.
//
// The popover calls the appearance steps in order; while it is visible the model follows the
// timer's remaining time (setElapsedTime) and emits changed() when what it shows changed,
// reloadTable() when the table should be read again. Main thread only.
class SprintPopoverModel : public QObject {
    Q_OBJECT

public:
    SprintPopoverModel(SprintTimer& timer, SprintHistoryManager& history, UserDefaults& defaults,
        TimerScheduler& scheduler, QObject* parent = nullptr);
    ~SprintPopoverModel() override;

    QString fieldText() const { return m_fieldText; }
    // What the user typed into the field.
    void setFieldText(const QString& text) { m_fieldText = text; }
    bool isFieldEditable() const { return m_fieldEditable; }
    QString buttonTitle() const { return m_buttonTitle; }
    bool timerActive() const { return m_timerActive; }
    bool timerStart() const { return m_timerStart; }
    double elapsedTime() const { return m_elapsedTime; }
    // Runs the display rule.
    void setElapsedTime(double seconds);

    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();

    // The Start/Stop button: starts a sprint of the field's minutes when `title` is "Start"
    // (returns true: the popover closes), else cancels the running one (returns false).
    bool toggleTimer(const QString& title);
    // Starts a sprint of the field's minutes; the popover stays open.
    void start();

    // The text of the announcement post.
    QString announcementText() const;
    // Minutes (truncated) and words of the newest sprint, for the result post; none without one.
    std::optional<std::pair<int, int>> previousResult() const;

    int numberOfRows() const;
    // "date", "duration" (rounded minutes), "units", "wordCount", "wordCountUnits",
    // "wordCountColor" and "showTwitterIcon".
    QVariantMap objectValue(int row) const;
    static QVariantMap rowObject(const SprintRecord& record, int row);

    // The leading integer of `text`, as a number field reads it: blanks skipped, an optional
    // sign, digits up to the first other character; 0 when there are none.
    static qint64 integerValue(const QString& text);

Q_SIGNALS:
    void changed();
    void reloadTable();
    // The field should give up the keyboard focus.
    void focusAway();

private:
    void enterStartingState();
    void enterActiveState();
    void startSprint();

    SprintTimer& m_timer;
    SprintHistoryManager& m_history;
    UserDefaults& m_defaults;
    TimerScheduler& m_scheduler;
    QMetaObject::Connection m_binding;
    TimerScheduler::Handle m_pendingReload = 0;
    double m_elapsedTime = 0;
    QString m_fieldText;
    bool m_fieldEditable = true;
    QString m_buttonTitle = QStringLiteral("Button");
    bool m_timerActive = false;
    bool m_timerStart = true;
};

} // namespace tw
