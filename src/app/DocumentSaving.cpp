/*
 * Carries a document's text to its file, or asks the user first when a plain write would not do.
 * Save, Save As and closing an untitled document meet in runSavePanel, which chooses the path,
 * turns away a file open elsewhere and writes. Their results go back through finish as one
 * Outcome. Sheets answer later, so the callbacks that use the document again hold it through a
 * QPointer and check it first. Revert and outside-change questions are counted on the document
 * itself, and keepWithoutQuestions reads that count to choose between the file and the autosave
 * copy.
 */
#include "app/DocumentSaving.h"

#include "app/AppDelegate.h"
#include "app/FolderWindowController.h"
#include "app/model/RecentDocuments.h"
#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "platform/DocumentBase.h"
#include "platform/DocumentController.h"
#include "platform/Sentences.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/SavePanel.h"
#include "window/DocumentContainerViewController.h"
#include "window/PlainTextSaveQuestion.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QVariant>

namespace tw {

namespace {

// Completions are optional (save and saveAs default to an empty one), and calling an empty
// std::function throws, so the outcomes of saving and closing are reported through here.
void finish(const DocumentSaving::Completion& done, DocumentSaving::Outcome outcome)
{
    if (done)
        done(outcome);
}

void noteRecent(const QString& path)
{
    // Without an application delegate the list goes to the standard defaults, so saving does not
    // depend on a running delegate.
    UserDefaults& defaults
        = AppDelegate::shared() ? AppDelegate::shared()->defaults() : UserDefaults::standard();
    RecentDocuments(defaults).noteDocumentPath(path);
}

} // namespace

QString DocumentSaving::saveChangesMessage(const QString& displayName)
{
    return QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(displayName);
}

QString DocumentSaving::saveChangesInformativeText()
{
    return QStringLiteral("Your changes will be lost if you don't save them.");
}

QString DocumentSaving::saveButtonTitle()
{
    return QStringLiteral("Save…");
}

QString DocumentSaving::dontSaveButtonTitle()
{
    return QStringLiteral("Don't Save");
}

QString DocumentSaving::cancelButtonTitle()
{
    return QStringLiteral("Cancel");
}

QString DocumentSaving::saveFailedMessage(const QString& displayName)
{
    return QStringLiteral("The document “%1” could not be saved.").arg(displayName);
}

QString DocumentSaving::revertMessage(const QString& displayName)
{
    return QStringLiteral("Do you want to revert to the most recently saved version of the document “%1”?")
        .arg(displayName);
}

QString DocumentSaving::revertButtonTitle()
{
    return QStringLiteral("Revert");
}

QString DocumentSaving::closeAnywayButtonTitle()
{
    return QStringLiteral("Close Without Saving");
}

QString DocumentSaving::outsideChangeMessage(const QString& displayName)
{
    return QStringLiteral("The file of the document “%1” was changed by another application.")
        .arg(displayName);
}

QString DocumentSaving::keepThisVersionButtonTitle()
{
    return QStringLiteral("Keep This Version");
}

QString DocumentSaving::loadVersionOnDiskButtonTitle()
{
    return QStringLiteral("Load Version on Disk");
}

QString DocumentSaving::windowTitle(const QString& displayName, bool edited)
{
    // With unsaved changes "Draft" becomes "Draft — Edited"; otherwise the name is returned
    // unchanged.
    return edited ? displayName + QStringLiteral(" — Edited") : displayName;
}

Alert DocumentSaving::saveFailureAlert(const DocumentBase& document, const Error& error)
{
    Alert alert;
    alert.style = Alert::Style::Critical;
    alert.messageText = saveFailedMessage(document.displayName());
    // An error without a description still gives the alert a reason, so the text under the message
    // is not left blank.
    alert.informativeText = error.localizedDescription.isEmpty()
        ? QStringLiteral("The file could not be written.")
        : Sentences::sentence(error.localizedDescription);
    return alert;
}

void DocumentSaving::reportFailure(const DocumentBase& document, const Error& error, QWidget* window)
{
    AlertPresenter::shared().beginSheet(saveFailureAlert(document, error), window, [](int) {});
}

namespace {

bool isOutsideChange(const Error& error)
{
    // The domain is compared as well as the code, because an error code has a meaning only within
    // its own domain.
    return error.domain == DocumentBase::errorDomain() && error.code == DocumentBase::ChangedOnDisk;
}

// Counts the revert and outside-change questions open on a document (a dynamic property, so a
// document that goes takes its count with it).
constexpr const char* openQuestionsProperty = "tw_openQuestions";

// Adds `change` (+1 when a question opens, -1 when it is answered) to the document's count. It is
// a count and not a flag because two questions can overlap: 1, then 2, then back to 1 still reads
// as open.
void noteQuestion(DocumentBase& document, int change)
{
    const int open = document.property(openQuestionsProperty).toInt() + change;
    // Setting an invalid QVariant removes a dynamic property, so a count that falls to 0 or below
    // leaves nothing behind. A missing property reads as 0 through toInt, which is how the first
    // question starts from zero.
    document.setProperty(openQuestionsProperty, open > 0 ? QVariant(open) : QVariant());
}

} // namespace

bool DocumentSaving::hasOpenQuestion(const DocumentBase& document)
{
    return document.property(openQuestionsProperty).toInt() > 0;
}

bool DocumentSaving::keepWithoutQuestions(DocumentBase& document, Error* error)
{
    if (!document.isDocumentEdited())
        return true;
    // The file is written in place only when all of these hold; one failing condition sends the
    // text to the copy. An open question counts against it because the user has not yet said which
    // version should survive. The state on disk is looked at last, and only when the checks before
    // it have passed.
    const bool fileIsSafe = !document.filePath().isEmpty() && document.autosavesInPlace()
        && !hasOpenQuestion(document) && !document.hasUnansweredOutsideChange()
        && !document.isFileMissingOnDisk() && !document.lastReadFailed()
        && document.fileStateOnDisk() == DocumentBase::DiskState::Unchanged;
    if (fileIsSafe) {
        // The error of the attempt in place stays local: when that write fails the copy is tried
        // next, and `error` tells only how the copy fared.
        Error inPlace;
        if (document.saveToPath(
                document.filePath(), document.fileType(), DocumentBase::SaveOperation::Autosave, &inPlace))
            return true;
    }
    // The document's one copy, named after its file when it has one, so the next start shows
    // whose text it holds.
    return document.autosaveToCopy(error);
}

void DocumentSaving::askAboutOutsideChange(
    DocumentBase& document, QWidget* window, std::function<void(bool keptThisVersion)> done)
{
    Alert alert;
    alert.messageText = outsideChangeMessage(document.displayName());
    alert.informativeText = QStringLiteral(
        "This document has changes that are not saved. Keep this version to save it over the file, or "
        "load the version on disk and lose the changes made here.");
    // The order of the titles fixes the responses below: the first button answers
    // firstButtonReturn, the second firstButtonReturn + 1. Reordering them would swap keeping and
    // loading.
    alert.buttonTitles = { keepThisVersionButtonTitle(), loadVersionOnDiskButtonTitle() };
    const QPointer<DocumentBase> guard(&document);
    const QPointer<QWidget> windowGuard(window);
    // Counted before the sheet goes up and taken back first thing in its callback, ahead of the
    // early returns, so that a document which is closed but still alive does not keep a question
    // that has been answered.
    noteQuestion(document, 1);
    AlertPresenter::shared().beginSheet(alert, window, [guard, windowGuard, done](int response) {
        if (guard)
            noteQuestion(*guard, -1);
        if (!guard || guard->isClosed())
            return;
        if (response != Alert::firstButtonReturn && response != Alert::firstButtonReturn + 1) {
            // Dismissed: nothing is written over the file until a Save asks again.
            if (done)
                done(false);
            return;
        }
        if (response == Alert::firstButtonReturn) {
            // The file is adopted before `done` hears true, because save and prepareToClose start
            // their write again from that answer.
            guard->adoptFileOnDisk();
            if (done)
                done(true);
            return;
        }
        // A failed load also ends in done(false). The caller can tell it from a good one by asking
        // whether the document is still edited, as prepareToClose does.
        Error error;
        if (!guard->revertToContentsOf(guard->filePath(), guard->fileType(), &error))
            reportReloadFailure(*guard, error, windowGuard);
        if (done)
            done(false);
    });
}

void DocumentSaving::reportReloadFailure(const DocumentBase& document, const Error& error, QWidget* window)
{
    Alert failed;
    failed.style = Alert::Style::Critical;
    failed.messageText = QStringLiteral("The changed file of the document “%1” could not be read.")
                             .arg(document.displayName());
    failed.informativeText = Sentences::join({ error.localizedDescription,
        QStringLiteral("The document keeps what it shows; it is not saved over the file.") });
    AlertPresenter::shared().beginSheet(failed, window, [](int) {});
}

void DocumentSaving::save(DocumentBase& document, QWidget* window, Completion done)
{
    // An untitled document has no path to write to, so Save turns into the save panel here and the
    // panel reports the outcome.
    if (document.filePath().isEmpty()) {
        runSavePanel(document, window, std::move(done));
        return;
    }
    Error error;
    // Only a change made by another program leads to a question; other errors fall through to the
    // failure alert below.
    if (!document.save(&error) && isOutsideChange(error)) {
        // Saving would write over another program's version: the user chooses first.
        const QPointer<DocumentBase> guard(&document);
        const QPointer<QWidget> windowGuard(window);
        // Keeping this version runs save again from the start, so a file changed once more in the
        // meantime brings the question back. Loading the version on disk or dismissing the sheet
        // counts as Cancelled, since this save wrote nothing.
        askAboutOutsideChange(document, window, [guard, windowGuard, done](bool kept) {
            if (guard && kept)
                save(*guard, windowGuard, done);
            else
                finish(done, Outcome::Cancelled);
        });
        return;
    }
    // An error left null is what counts as success from here on; one that is set is shown before
    // the completion hears Failed.
    if (!error.isNull()) {
        reportFailure(document, error, window);
        finish(done, Outcome::Failed);
        return;
    }
    finish(done, Outcome::Saved);
}

void DocumentSaving::saveAs(DocumentBase& document, QWidget* window, Completion done)
{
    runSavePanel(document, window, std::move(done));
}

// Asks for a path and writes the document there in its own type. There are three gates before the
// write: the panel's answer, the check for another window on the file, and the question about
// saving as plain text. Stopping at one of them gives Cancelled; only a failed write gives Failed.
void DocumentSaving::runSavePanel(DocumentBase& document, QWidget* window, Completion done)
{
    SavePanel::Request request;
    request.setTypeExtensions(document.controller().extensionsForType(document.fileType()));
    QString proposed;
    // Only a Document can propose a name of its own. Other kinds of document, and an empty
    // proposal, fall back to the display name.
    if (auto* prepared = qobject_cast<Document*>(&document))
        proposed = prepared->prepareSavePanel();
    request.nameFieldValue = proposed.isEmpty() ? document.displayName() : proposed;
    // Beside the document's file; an untitled document starts in the home folder.
    request.directory
        = document.filePath().isEmpty() ? QDir::homePath() : QFileInfo(document.filePath()).absolutePath();
    const QPointer<DocumentBase> guard(&document);
    const QPointer<QWidget> windowGuard(window);
    // Lets the panel turn down a file open elsewhere while the user is still choosing. With the
    // document gone there is nothing to compare against, so nothing is refused.
    request.refuses
        = [guard](const QString& path) { return guard && !windowShowingFile(*guard, path).isEmpty(); };
    SavePanel::begin(request, window, [guard, windowGuard, done](const std::optional<QString>& path) {
        if (!guard || guard->isClosed() || !path || path->isEmpty()) {
            finish(done, Outcome::Cancelled);
            return;
        }
        // Two windows on one file would each write over the other's text.
        if (const QString other = windowShowingFile(*guard, *path); !other.isEmpty()) {
            // The path is checked again although the panel has already asked `refuses`, because
            // this is the last look before writing and other windows may have opened the file
            // while the panel was up.
            AlertPresenter::shared().beginSheet(
                openElsewhereAlert(QFileInfo(*path).fileName(), other), windowGuard, [](int) {});
            finish(done, Outcome::Cancelled);
            return;
        }
        // The write is kept as a closure because the plain-text question may be answered later.
        // The path is copied into `target`, as the reference passed to this callback need not live
        // that long, and the document is checked again when the closure runs.
        const auto write = [guard, windowGuard, done, target = *path] {
            if (!guard || guard->isClosed()) {
                finish(done, Outcome::Cancelled);
                return;
            }
            Error error;
            if (!guard->saveToPath(target, guard->fileType(), DocumentBase::SaveOperation::SaveAs, &error)) {
                reportFailure(*guard, error, windowGuard);
                finish(done, Outcome::Failed);
                return;
            }
            // Noted only after a successful write, and with the path the document now holds, so a
            // failed or cancelled save adds nothing to the recent documents.
            noteRecent(guard->filePath());
            finish(done, Outcome::Saved);
        };
        // A package going into a plain-text file leaves behind what only a package keeps: the
        // writer decides, knowing what.
        PlainTextSaveQuestion::ask(*guard, *path, windowGuard, [write, done](bool writeAsText) {
            if (writeAsText)
                write();
            else
                finish(done, Outcome::Cancelled);
        });
    });
}

QString DocumentSaving::windowShowingFile(const DocumentBase& document, const QString& path)
{
    const QFileInfo target(path);
    // canonicalFilePath is empty for a file that does not exist. Without this return, a new name
    // would match any open document whose own file is gone, since both sides would compare as
    // empty.
    if (!target.exists())
        return {};
    // Canonical paths resolve symbolic links and dot segments, so "/a/b/../x.txt" and "/a/x.txt"
    // count as one file, as do a link and its target.
    const QString canonical = target.canonicalFilePath();
    const auto sameFile = [&canonical](const DocumentBase& other) {
        // Untitled documents are left out first, having no file to compare.
        return !other.filePath().isEmpty() && QFileInfo(other.filePath()).canonicalFilePath() == canonical;
    };
    for (DocumentBase* open : document.controller().documents()) {
        if (open != &document && !open->isClosed() && sameFile(*open))
            return open->displayName();
    }
    // A folder window's pane shows a document of its own; the window is the folder's.
    for (FolderWindowController* folderWindow : FolderWindowController::all()) {
        // A folder window may have no pane, or a pane with no document in it; both are passed
        // over.
        DocumentContainerViewController* pane = folderWindow->documentPane();
        Document* shown = pane ? pane->currentDocument() : nullptr;
        if (shown && shown != &document && sameFile(*shown))
            return folderWindow->folderDocument() ? folderWindow->folderDocument()->displayName()
                                                  : shown->displayName();
    }
    return {};
}

Alert DocumentSaving::openElsewhereAlert(const QString& fileName, const QString& windowName)
{
    Alert alert;
    alert.style = Alert::Style::Warning;
    alert.messageText = QStringLiteral("“%1” is open in the window “%2”.").arg(fileName, windowName);
    alert.informativeText = QStringLiteral(
        "A file is saved from one window only. Close that window first, or choose another name.");
    return alert;
}

bool DocumentSaving::canRevert(const DocumentBase& document)
{
    // Both conditions are needed: without a file there is no saved version to go back to, and
    // without a difference there is nothing to undo.
    return document.differsFromSavedVersion() && !document.filePath().isEmpty();
}

void DocumentSaving::revertToSaved(DocumentBase& document, QWidget* window)
{
    // Checked here as well, so a call made when there is nothing to revert ends without a
    // question.
    if (!canRevert(document))
        return;
    Alert alert;
    alert.messageText = revertMessage(document.displayName());
    alert.informativeText = QStringLiteral("Your current changes will be lost.");
    alert.buttonTitles = { revertButtonTitle(), cancelButtonTitle() };
    const QPointer<DocumentBase> guard(&document);
    const QPointer<QWidget> windowGuard(window);
    noteQuestion(document, 1);
    AlertPresenter::shared().beginSheet(alert, window, [guard, windowGuard](int response) {
        if (guard)
            noteQuestion(*guard, -1);
        // Cancelling and dismissing the sheet both leave the document as it is; only the first
        // button reverts.
        if (!guard || guard->isClosed() || response != Alert::firstButtonReturn)
            return;
        Error error;
        if (!guard->revertToContentsOf(guard->filePath(), guard->fileType(), &error)) {
            Alert failed;
            failed.style = Alert::Style::Critical;
            failed.messageText
                = QStringLiteral("The document “%1” could not be reverted.").arg(guard->displayName());
            failed.informativeText = error.localizedDescription;
            AlertPresenter::shared().beginSheet(failed, windowGuard, [](int) {});
        }
    });
}

void DocumentSaving::prepareToClose(DocumentBase& document, QWidget* window, Completion done)
{
    // Saved here means that nothing is left to write, so the caller can let the document go
    // without a sheet.
    if (!document.isDocumentEdited()) {
        finish(done, Outcome::Saved);
        return;
    }
    const QPointer<DocumentBase> guard(&document);
    const QPointer<QWidget> windowGuard(window);
    if (!document.filePath().isEmpty()) {
        Error error;
        // A document with a file is written without asking, and the user sees a sheet only when
        // that fails. An outside change gets its own question; other errors get the failure alert
        // with a way to close regardless.
        if (document.autosave(&error)) {
            finish(done, Outcome::Saved);
            return;
        }
        if (isOutsideChange(error)) {
            // Kept, it is written on the next try; loaded, it has nothing left to save.
            askAboutOutsideChange(document, window, [guard, windowGuard, done](bool kept) {
                // Keeping this version runs the whole preparation again, now past the outside
                // change. Otherwise the edited state decides: a version loaded from disk leaves no
                // changes and gives Saved, while a dismissed question or a failed load leaves them
                // and gives Failed, so the document stays.
                if (!guard)
                    finish(done, Outcome::Cancelled);
                else if (kept)
                    prepareToClose(*guard, windowGuard, done);
                else
                    finish(done, guard->isDocumentEdited() ? Outcome::Failed : Outcome::Saved);
            });
            return;
        }
        Alert alert = saveFailureAlert(document, error);
        // Cancel comes first, so closing anyway is firstButtonReturn + 1. Any other response, a
        // dismissal included, ends in Failed and loses nothing.
        alert.buttonTitles = { cancelButtonTitle(), closeAnywayButtonTitle() };
        AlertPresenter::shared().beginSheet(alert, window, [guard, done](int response) {
            if (guard && response == Alert::firstButtonReturn + 1) {
                // The file keeps what it held; the changes the user let go are not retried.
                guard->updateChangeCount(DocumentBase::ChangeType::Cleared);
                finish(done, Outcome::Discarded);
                return;
            }
            finish(done, Outcome::Failed);
        });
        return;
    }

    // From here on the document is untitled, so nothing can be written before the user names a
    // file.
    Alert alert;
    alert.messageText = saveChangesMessage(document.displayName());
    alert.informativeText = saveChangesInformativeText();
    alert.buttonTitles = { saveButtonTitle(), dontSaveButtonTitle(), cancelButtonTitle() };
    AlertPresenter::shared().beginSheet(alert, window, [guard, windowGuard, done](int response) {
        if (!guard || guard->isClosed()) {
            finish(done, Outcome::Cancelled);
            return;
        }
        if (response == Alert::firstButtonReturn) {
            // The panel's outcome becomes the answer to closing: cancelling the panel gives
            // Cancelled, and the document stays open with its changes.
            runSavePanel(*guard, windowGuard, done);
            return;
        }
        if (response == Alert::firstButtonReturn + 1) {
            // The autosave copy goes together with the changes; left in place, it could bring back
            // at the next start the text the user chose to drop.
            guard->discardAutosavedContents();
            guard->updateChangeCount(DocumentBase::ChangeType::Cleared);
            finish(done, Outcome::Discarded);
            return;
        }
        // Reached by the Cancel button and by a dismissed sheet alike, so changes are dropped only
        // on an explicit answer.
        finish(done, Outcome::Cancelled);
    });
}

} // namespace tw
