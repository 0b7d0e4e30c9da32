#include "window/model/FolderDocumentSession.h"

#include "documents/Binder.h"
#include "documents/Document.h"
#include "platform/TimerScheduler.h"

namespace tw {

FolderDocumentSession::FolderDocumentSession(TimerScheduler& timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
{
}

FolderDocumentSession::~FolderDocumentSession()
{
    stop();
}

bool FolderDocumentSession::saveIfNeeded(Document& document, Error* error)
{
    if (!document.isDocumentEdited() || document.lastReadFailed() || document.filePath().isEmpty())
        return true;
    return document.save(error);
}

bool FolderDocumentSession::saveCurrentIfNeeded(Error* error)
{
    return m_current ? saveIfNeeded(*m_current, error) : true;
}

FolderDocumentSession::SwitchResult FolderDocumentSession::switchTo(
    const Binder& binder, const BinderItem* item)
{
    SwitchResult result;
    if (!item)
        return result;
    std::unique_ptr<Document> chosen = binder.documentForItem(*item, &result.error);
    if (!chosen)
        return result;
    if (!saveCurrentIfNeeded(&result.error))
        return result;
    result.previous = std::move(m_current);
    m_current = std::move(chosen);
    result.switched = true;
    return result;
}

std::unique_ptr<Document> FolderDocumentSession::takeCurrentDocument(Error* error)
{
    saveCurrentIfNeeded(error);
    return std::move(m_current);
}

void FolderDocumentSession::start()
{
    if (m_timer)
        return;
    scheduleNext();
}

void FolderDocumentSession::stop()
{
    if (!m_timer)
        return;
    m_timers.cancel(m_timer);
    m_timer = 0;
}

void FolderDocumentSession::scheduleNext()
{
    const QPointer<FolderDocumentSession> guard(this);
    m_timer = m_timers.schedule(autosaveInterval, [guard] {
        if (guard)
            guard->fire();
    });
}

void FolderDocumentSession::fire()
{
    // Rescheduled first, so a save that stops the session (through a slot) is not undone.
    scheduleNext();
    Error error;
    if (!saveCurrentIfNeeded(&error))
        Q_EMIT autosaveFailed(error);
}

} // namespace tw
