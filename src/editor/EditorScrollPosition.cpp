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
    stop();
    m_view = view;
    m_document = std::move(document);
    if (view) {
        m_top = view->topOfView();
        m_connections.append(connect(
            view->verticalScrollBar(), &QScrollBar::valueChanged, this, &EditorScrollPosition::schedule));
        m_connections.append(
            connect(view, &QPlainTextEdit::updateRequest, this, &EditorScrollPosition::scheduleIfMoved));
    }
    // The document is about to write its position: a scroll not measured yet (keys in a long
    // text, a save in the same turn as the scroll) is measured first. The document named now is
    // the one asked about, also once the window let go of it on the way to its last write.
    if (Document* shown = m_document ? m_document() : nullptr) {
        m_connections.append(connect(
            shown, &Document::lastScrollPositionWanted, this, [this, followed = QPointer<Document>(shown)] {
                if (followed)
                    measurePendingInto(*followed);
            }));
    }
}

void EditorScrollPosition::stop()
{
    measurePending();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_view = nullptr;
    m_document = nullptr;
}

void EditorScrollPosition::scheduleIfMoved()
{
    if (!m_view)
        return;
    if (m_view->topOfView() != m_top)
        schedule();
}

void EditorScrollPosition::schedule()
{
    if (m_view)
        m_top = m_view->topOfView();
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
        // Taken meanwhile when a write asked for it.
        if (!self || !self->m_pending)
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
    if (!m_timer && !m_pending)
        return;
    m_timers.cancel(m_timer);
    m_timer = 0;
    m_pending = false;
    measure();
}

void EditorScrollPosition::measurePendingInto(Document& document)
{
    if (!m_timer && !m_pending)
        return;
    m_timers.cancel(m_timer);
    m_timer = 0;
    m_pending = false;
    if (m_view)
        document.setLastScrollPosition(m_view->verticalScrollOffset());
}

} // namespace tw
