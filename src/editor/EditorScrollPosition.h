#pragma once

#include "platform/TimerScheduler.h"

#include <QObject>
#include <QPointer>
#include <functional>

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
    // time of each measure (none once the window has let go of it).
    void follow(TWTextView* view, std::function<Document*()> document);
    // Takes a measure that is still waiting at once (the window closes, the view goes).
    void measurePending();

private:
    void schedule();
    void measure();

    TimerScheduler& m_timers;
    QPointer<TWTextView> m_view;
    std::function<Document*()> m_document;
    // A scroll happened and its position is measured on the next event-loop turn.
    bool m_pending = false;
    // In a long text, the measure that waits for the scrolling to pause.
    TimerScheduler::Handle m_timer = 0;
};

} // namespace tw
