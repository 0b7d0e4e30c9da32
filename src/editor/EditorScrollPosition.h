#pragma once

#include "platform/TimerScheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

namespace tw {

class Document;
class TWTextView;

// Keeps a document's last scroll position (in points, as its cursor block and its package
// settings store it) in step with the view that shows it.
//
// A burst of scroll steps is measured once it is over: on the next turn of the event loop, or,
// in a long text whose measure walks every paragraph above the view, a quarter second after
// the last step, so that keys that move the view do not each pay for a measure. Main thread only.
class EditorScrollPosition : public QObject {
    Q_OBJECT

public:
    explicit EditorScrollPosition(TimerScheduler& timers, QObject* parent = nullptr);
    ~EditorScrollPosition() override;

    // Measures `view`'s scrolling from now on into the document that `document` names at the
    // time of each measure (none once the window has let go of it). A measure still waiting is
    // taken at once when that document is about to write its position.
    void follow(TWTextView* view, std::function<Document*()> document);
    // Takes a measure that is still waiting at once (the window closes, the view goes).
    void measurePending();
    // Follows nothing more, after a last measure that was still waiting: the view lets go of
    // the text (the window closes), and whatever it shows from now on is no scroll position.
    void stop();

private:
    void schedule();
    // Schedules a measure when the view's first line moved since the last look: the view
    // moves its lines without touching the scroll bar's signals (Page Up and Down, the caret
    // kept in sight, a move while its updates are off), but it always asks to be drawn again.
    void scheduleIfMoved();
    void measure();
    // Into `document`, which is about to write its position: the measure still waiting, taken
    // from the view only while the view is the one that shows that document.
    void measurePendingInto(Document& document);

    TimerScheduler& m_timers;
    QPointer<TWTextView> m_view;
    std::function<Document*()> m_document;
    QList<QMetaObject::Connection> m_connections;
    // Where the view's first line stood at the last look: its paragraph and its distance from
    // the view's top.
    std::pair<int, qreal> m_top { -1, 0 };
    // A scroll happened and its position is measured on the next event-loop turn.
    bool m_pending = false;
    // In a long text, the measure that waits for the scrolling to pause.
    TimerScheduler::Handle m_timer = 0;
};

} // namespace tw
