#include "editor/EditorScrollPosition.h"

#include "documents/Document.h"
#include "platform/MainQueue.h"
#include "text/TWTextView.h"

#include <QScrollBar>

namespace tw {

EditorScrollPosition::EditorScrollPosition(TimerScheduler& timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
{
}

// A measure still waiting finds this object gone and does nothing.
EditorScrollPosition::~EditorScrollPosition() = default;

void EditorScrollPosition::follow(TWTextView* view, std::function<Document*()> document)
{
    m_view = view;
    m_document = std::move(document);
    if (view)
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &EditorScrollPosition::schedule);
}

void EditorScrollPosition::schedule()
{
    if (m_view && m_view->estimatesScrollingHeights()) {
        m_timers.cancel(m_timer);
        QPointer<EditorScrollPosition> self(this);
        m_timer = m_timers.schedule(0.25, [self] {
            if (self) {
                self->m_timer = 0;
                self->measure();
            }
        });
        return;
    }
    if (m_pending)
        return;
    m_pending = true;
    QPointer<EditorScrollPosition> self(this);
    MainQueue::post([self] {
        if (!self)
            return;
        self->m_pending = false;
        self->measure();
    });
}

void EditorScrollPosition::measure()
{
    Document* document = m_document ? m_document() : nullptr;
    if (document && m_view)
        document->setLastScrollPosition(m_view->verticalScrollOffset());
}

void EditorScrollPosition::measurePending()
{
    if (!m_timer)
        return;
    m_timers.cancel(m_timer);
    m_timer = 0;
    measure();
}

} // namespace tw
