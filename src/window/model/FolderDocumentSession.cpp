/*
 * Owns the document a pane shows and decides when it is written and when it may go. switchTo and
 * prepareToLeave go through leave, saveCurrent and the timer through save; both turn to
 * askOutsideChange when another program changed the file, and leave also to askFailedSave. Answers
 * may arrive much later, so the callbacks hold QPointers and check them before going on. m_asking
 * is raised before a question and lowered first in its answer, which keeps these roads from
 * overlapping. The writing done without questions falls back to an autosave copy instead.
 */
#include "window/model/FolderDocumentSession.h"

#include "documents/Binder.h"
#include "documents/Document.h"
#include "platform/DocumentController.h"
#include "platform/TimerScheduler.h"

#include <QCoreApplication>

namespace tw {

namespace {

// The domain is compared as well as the code, since a code has meaning only within its domain.
bool isOutsideChange(const Error& error)
{
    return error.domain == DocumentBase::errorDomain() && error.code == DocumentBase::ChangedOnDisk;
}

Error missingFileError(const Document& document)
{
    return Error(DocumentBase::errorDomain(), DocumentBase::MissingOnDisk,
        QCoreApplication::translate(
            "FolderDocumentSession", "The file “%1” has been deleted or moved by another application.")
            .arg(document.displayName()));
}

} // namespace

FolderDocumentSession::FolderDocumentSession(TimerScheduler& timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
{
}

FolderDocumentSession::~FolderDocumentSession()
{
    // Only the timer is stopped. Nothing is written here, and m_current goes with the session, so
    // edited text must be dealt with earlier through prepareToLeave or takeCurrentDocument.
    stop();
}

void FolderDocumentSession::switchTo(const Binder& binder, const BinderItem* item, SwitchDone done)
{
    if (!item || m_asking) {
        // The default result has neither switched set nor an error, so the caller sees that
        // nothing changed and nothing went wrong.
        done(SwitchResult {});
        return;
    }
    SwitchResult refused;
    std::unique_ptr<Document> chosen = binder.documentForItem(*item, &refused.error);
    if (!chosen) {
        done(std::move(refused));
        return;
    }
    // Held until the shown document may go; dropped unseen when it stays.
    const auto held = std::make_shared<std::unique_ptr<Document>>(std::move(chosen));
    const QPointer<FolderDocumentSession> self(this);
    // std::function needs a copyable callable, so the lambda shares the holder of the chosen
    // document instead of capturing the unique_ptr itself.
    auto swap = [self, held, item, done](bool mayGo) {
        if (!self)
            return;
        SwitchResult result;
        if (!mayGo) {
            // Null when the user cancelled, because askFailedSave clears m_lastError for that
            // answer.
            result.error = self->m_lastError;
            done(std::move(result));
            return;
        }
        // The old document moves into the result before its place is taken, so it is still alive
        // while slots of currentDocumentChanged take it off screen.
        result.previous = std::move(self->m_current);
        self->m_current = std::move(*held);
        // The kept path belongs to the document that just left; carried over, the next document's
        // copy could be written over it.
        self->m_keptCopy.clear();
        self->m_currentItem = item;
        result.switched = true;
        Q_EMIT self->currentDocumentChanged(self->m_current.get());
        done(std::move(result));
    };
    if (!m_current) {
        swap(true);
        return;
    }
    leave(*m_current, std::move(swap));
}

void FolderDocumentSession::prepareToLeave(Done done)
{
    if (answeredAtOnce(done))
        return;
    leave(*m_current, std::move(done));
}

bool FolderDocumentSession::answeredAtOnce(const Done& done)
{
    // An open question is tested first: after takeCurrentDocument there may be no document while
    // its question still waits, and the answer is then false.
    if (m_asking)
        done(false);
    else if (!m_current)
        done(true);
    else
        return false;
    return true;
}

void FolderDocumentSession::leave(Document& document, Done done)
{
    // Cleared at the start so that a failure from an earlier attempt is not reported for this one.
    m_lastError = Error();
    if (!document.isDocumentEdited()) {
        done(true);
        return;
    }
    // A file removed by another program is not brought back unasked.
    if (document.fileStateOnDisk() == DocumentBase::DiskState::Missing) {
        askFailedSave(document, missingFileError(document), std::move(done));
        return;
    }
    Error error;
    if (document.save(&error)) {
        done(true);
        return;
    }
    if (!isOutsideChange(error)) {
        askFailedSave(document, error, std::move(done));
        return;
    }
    const QPointer<FolderDocumentSession> self(this);
    const QPointer<Document> guard(&document);
    // While the question was open the document may have been deleted or taken, so it must still be
    // the shown one before anything is done to it.
    askOutsideChange(document, [self, guard, done, error](bool kept, bool loaded) {
        if (!self || !guard || guard.data() != self->m_current.get()) {
            done(false);
            return;
        }
        // Leaving starts over instead of saving directly, so a removal or a further change of the
        // file in the meantime is asked about as well.
        if (kept) {
            // What is on disk now counts as known: the save writes over it.
            self->leave(*guard, done);
            return;
        }
        // Asked, the user chose; unasked, the caller tells why the document stayed.
        if (!loaded && !self->m_questions)
            self->m_lastError = error;
        // Loading the disk version lets the document go only if the reload left it unedited.
        done(loaded && !guard->isDocumentEdited());
    });
}

void FolderDocumentSession::saveCurrent(Done done)
{
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing
    // and later code can call it untested.
    if (!done)
        done = [](bool) {};
    if (answeredAtOnce(done))
        return;
    save(*m_current, false, std::move(done));
}

void FolderDocumentSession::save(Document& document, bool fromTimer, Done done)
{
    Error error;
    // A timed save that finds the file changed goes straight to the question. A save by the user
    // always tries first and learns of the change from the error.
    if (!fromTimer || document.fileStateOnDisk() != DocumentBase::DiskState::Changed) {
        if (document.save(&error)) {
            done(true);
            return;
        }
        if (!isOutsideChange(error)) {
            if (fromTimer)
                Q_EMIT autosaveFailed(error);
            else if (m_questions)
                m_questions->tellFailure(document, FolderDocumentQuestions::Failure::Save, error);
            done(false);
            return;
        }
    }
    const QPointer<FolderDocumentSession> self(this);
    const QPointer<Document> guard(&document);
    // After a kept answer the save runs again with the same fromTimer, so a failure in the second
    // round is reported the same way as one in the first.
    askOutsideChange(document, [self, guard, fromTimer, done](bool kept, bool) {
        if (self && guard && kept && guard.data() == self->m_current.get()) {
            self->save(*guard, fromTimer, done);
            return;
        }
        done(false);
    });
}

void FolderDocumentSession::askOutsideChange(
    Document& document, std::function<void(bool kept, bool loaded)> then)
{
    if (!m_questions) {
        then(false, false);
        return;
    }
    // Raised before the call, because the answer may arrive inside it; set afterwards, the flag
    // would stay on with no question open.
    m_asking = true;
    const QPointer<FolderDocumentSession> self(this);
    const QPointer<Document> guard(&document);
    m_questions->askAboutOutsideChange(
        document, [self, guard, then](FolderDocumentQuestions::OutsideChangeAnswer answer) {
            if (!self)
                return;
            // Lowered before `then` runs, since that may open the next question and raise the flag
            // again; lowering it later would clear it under that question.
            self->m_asking = false;
            if (!guard) {
                then(false, false);
                return;
            }
            switch (answer) {
            case FolderDocumentQuestions::OutsideChangeAnswer::KeepThisVersion:
                guard->adoptFileOnDisk();
                then(true, false);
                return;
            case FolderDocumentQuestions::OutsideChangeAnswer::LoadVersionOnDisk: {
                Error error;
                if (guard->revertToContentsOf(guard->filePath(), guard->fileType(), &error)) {
                    then(false, true);
                    return;
                }
                if (self->m_questions)
                    self->m_questions->tellFailure(*guard, FolderDocumentQuestions::Failure::Reload, error);
                then(false, false);
                return;
            }
            case FolderDocumentQuestions::OutsideChangeAnswer::Dismissed:
                break;
            }
            then(false, false);
        });
}

void FolderDocumentSession::askFailedSave(Document& document, const Error& error, Done done)
{
    // Remembered for switchTo, which hands this error to its caller when there is no one to ask.
    m_lastError = error;
    if (!m_questions) {
        done(false);
        return;
    }
    m_asking = true;
    const QPointer<FolderDocumentSession> self(this);
    const QPointer<Document> guard(&document);
    m_questions->askAboutFailedSave(
        document, error, [self, guard, done](FolderDocumentQuestions::FailedSaveAnswer answer) {
            if (!self)
                return;
            self->m_asking = false;
            if (!guard || guard.data() != self->m_current.get()) {
                done(false);
                return;
            }
            switch (answer) {
            // Leaves the switch for the path question below; the other answers end here.
            case FolderDocumentQuestions::FailedSaveAnswer::SaveAs:
                break;
            case FolderDocumentQuestions::FailedSaveAnswer::DontSave:
                // The user let the typed text go; the file keeps what it held.
                self->m_lastError = Error();
                // Clearing the count makes the document unedited, so writeWithoutAsking, for one,
                // will not keep a copy of text the user gave up.
                guard->updateChangeCount(DocumentBase::ChangeType::Cleared);
                done(true);
                return;
            case FolderDocumentQuestions::FailedSaveAnswer::Cancel:
                // Staying was a choice, not a failure, so no error is left for the caller to
                // report.
                self->m_lastError = Error();
                done(false);
                return;
            }
            self->m_asking = true;
            self->m_questions->chooseSavePath(
                *guard, [self, guard, done](const std::optional<QString>& path) {
                    if (!self)
                        return;
                    self->m_asking = false;
                    // No path and an empty path both count as cancelling, and the document stays
                    // as it is.
                    if (!guard || guard.data() != self->m_current.get() || !path || path->isEmpty()) {
                        self->m_lastError = Error();
                        done(false);
                        return;
                    }
                    Error saveAsError;
                    if (guard->saveToPath(
                            *path, guard->fileType(), DocumentBase::SaveOperation::SaveAs, &saveAsError)) {
                        self->m_lastError = Error();
                        done(true);
                        return;
                    }
                    // Told, then asked again: the text still has no file.
                    self->m_questions->tellFailure(
                        *guard, FolderDocumentQuestions::Failure::SaveAs, saveAsError);
                    // Goes round with the new error until a save succeeds or the user picks Don't
                    // Save or Cancel, so `done` is still answered once.
                    self->askFailedSave(*guard, saveAsError, done);
                });
        });
}

bool FolderDocumentSession::writeWithoutAsking(Document& document, Error* error, QString* copyPath)
{
    // With nothing to write, `copyPath` keeps whatever the caller put in it.
    if (!document.isDocumentEdited())
        return true;
    // Written over its file only when nothing there would be lost: not over another program's
    // version, not where the file was removed, not over a file that could not be read.
    const bool safe = !document.filePath().isEmpty() && !document.lastReadFailed()
        && !document.hasUnansweredOutsideChange()
        && document.fileStateOnDisk() == DocumentBase::DiskState::Unchanged;
    // The error of this save is dropped because the copy below still follows; only a failure of
    // the copy reaches the caller.
    if (safe && document.save(nullptr))
        return true;

    // The document's own autosave copy, which the application's end writes too: however often
    // and from wherever the text is kept, there is one copy and one window at the next start.
    if (copyPath && !copyPath->isEmpty() && document.autosavedContentsPath().isEmpty())
        document.setAutosavedContentsPath(*copyPath);
    if (!document.autosaveToCopy(error))
        return false;
    if (copyPath)
        *copyPath = document.autosavedContentsPath();
    return true;
}

bool FolderDocumentSession::writeCurrentWithoutAsking(Error* error, QString* copyPath)
{
    if (!m_current)
        return true;
    // The path travels in and out through `copy`: the earlier copy is offered for reuse, and the
    // path that comes back is remembered for the next call. A failed write leaves the remembered
    // path unchanged.
    QString copy = m_keptCopy;
    const bool written = writeWithoutAsking(*m_current, error, &copy);
    m_keptCopy = copy;
    if (copyPath)
        *copyPath = copy;
    return written;
}

std::unique_ptr<Document> FolderDocumentSession::takeCurrentDocument(Error* error, QString* copyPath)
{
    // Must come before the members are emptied, since it writes m_current and reads m_keptCopy.
    // Its result does not stop the handover; a failure shows in `error`.
    writeCurrentWithoutAsking(error, copyPath);
    m_currentItem = nullptr;
    m_keptCopy.clear();
    std::unique_ptr<Document> taken = std::move(m_current);
    // Listeners are told only if there was a document, and it is still alive in `taken` while they
    // run.
    if (taken)
        Q_EMIT currentDocumentChanged(nullptr);
    return taken;
}

void FolderDocumentSession::start()
{
    // A second start would overwrite the id of the pending shot, which stop() could then no longer
    // cancel.
    if (m_timer)
        return;
    scheduleNext();
}

void FolderDocumentSession::stop()
{
    if (!m_timer)
        return;
    m_timers.cancel(m_timer);
    // Zero stands for no timer, which isRunning() and start() test.
    m_timer = 0;
}

// Arms a single shot; fire() arms the next one, so m_timer names the pending shot and stop() can
// cancel it.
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
    // A skipped turn costs one interval at most, as the next shot is already set.
    if (m_asking || !m_current || !m_current->isDocumentEdited() || m_current->lastReadFailed())
        return;
    // A file deleted on purpose is not brought back by a timer; switching or closing asks.
    if (m_current->fileStateOnDisk() == DocumentBase::DiskState::Missing)
        return;
    // The outcome can be ignored here, because save itself emits autosaveFailed or asks about an
    // outside change.
    save(*m_current, true, [](bool) {});
}

} // namespace tw
