#pragma once

#include "platform/Error.h"
#include "platform/FileWrapper.h"
#include "platform/PackageLimits.h"
#include "platform/TimerScheduler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tw {

class DocumentController;
class UndoManager;

// One open document as the document architecture sees it: where its file is and of which type,
// whether it has unsaved changes, how it is read and written, autosaved and reverted, and which
// window controllers show it. Subclasses supply the format by overriding the read and write
// primitives; everything else (atomic writes, bookkeeping after a save, refusing to save over a
// file that could not be read) is done here.
//
// Reading and writing have two levels: as one block of bytes (readFromData / dataOfType) for
// single-file formats, and as a FileWrapper tree (readFromFileWrapper / fileWrapperOfType) for
// packages. The defaults of the wrapper level delegate to the data level, so a single-file
// format overrides only the data pair.
//
// Errors are Error values; the application shows them. Files are always written as one step
// (QSaveFile for a file, a swapped folder for a package), so a failed save leaves the previous
// file as it was.
//
// Main thread only. The application makes windows through the factory it installs on the
// DocumentController; this class never includes a widget header.
class DocumentBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fileType READ fileType WRITE setFileType NOTIFY fileTypeChanged)
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(bool documentEdited READ isDocumentEdited NOTIFY documentEditedChanged)

public:
    enum class ChangeType {
        Done, // a change was made
        Undone, // a change was undone
        Redone, // an undone change was made again
        Cleared, // the document now matches its file (after a save, a read or a revert)
        Autosaved, // the changes were written to an autosave copy, not to the file
    };

    enum class SaveOperation {
        Save, // to the document's own file (or a first save of an untitled document)
        SaveAs, // to a new file, which becomes the document's file
        SaveTo, // a copy; the document keeps its file and its change state
        Autosave, // in place, to the document's own file
        AutosaveElsewhere, // to the autosave copy of an untitled document
    };

    enum ErrorCode {
        NoFile = 1, // there is no file to save to or revert from
        ReadFailedBefore = 2, // the file could not be read last time; saving over it is refused
        TooLarge = 3, // the file exceeds maximumFileSize()
        NotImplemented = 4, // the subclass does not read or write this way
        ChangedOnDisk = 5, // another program changed the file since it was read or saved
        MissingOnDisk = 6, // the file was deleted or moved away since it was read or saved
    };

    // How the file on disk compares with what the document last read from it or wrote to it.
    enum class DiskState {
        Unchanged, // the same file with the same content (also: no file, or not watched)
        Changed, // another content (written over, or replaced by another file)
        Missing, // nothing at the document's path any more
    };
    static QString errorDomain();

    explicit DocumentBase(QObject* parent = nullptr);
    ~DocumentBase() override;

    // The absolute path of the document's file; empty for an untitled document.
    QString filePath() const { return m_filePath; }
    QUrl fileURL() const;
    void setFilePath(const QString& path);

    // The document type name ("Fountain", "Markdown" ...), as registered with the controller.
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& type);

    // An explicit name when one was set, else the file's name, else "Untitled".
    QString displayName() const;
    void setDisplayName(const QString& name);

    // The change count: Done and Redone add one, Undone takes one away, Cleared resets it.
    // The document has unsaved changes while the count is not zero.
    virtual void updateChangeCount(ChangeType change);
    virtual bool isDocumentEdited() const { return m_changeCount != 0; }
    int changeCount() const { return m_changeCount; }

    // The document's undo history. Its steps move the change count.
    UndoManager* undoManager() const { return m_undoManager; }

    // Reads the file at `path` (a regular file or a package folder; a symbolic link is refused,
    // resolve it first) through readFromFileWrapper. Refuses regular files larger than
    // maximumFileSize() and package folders over packageLimits() before reading them.
    // Formats that are not read as one wrapper (a folder opened as a project) override it.
    virtual bool readFromPath(const QString& path, const QString& typeName, Error* error);
    virtual bool readFromFileWrapper(const FileWrapper& wrapper, const QString& typeName, Error* error);
    virtual bool readFromData(const QByteArray& data, const QString& typeName, Error* error);

    virtual std::optional<QByteArray> dataOfType(const QString& typeName, Error* error);
    // A null wrapper on failure, with `error` set.
    virtual FileWrapper fileWrapperOfType(const QString& typeName, Error* error);

    // Writes the document to `path` as one step. Changes no state of the document.
    bool writeToPath(const QString& path, const QString& typeName, Error* error);

    // Writes, then updates the document's file, type and change count as the operation asks.
    // Saving over the document's own file is refused while the last read of that file failed.
    bool saveToPath(const QString& path, const QString& typeName, SaveOperation operation, Error* error);
    // Save to the document's own file in its own type (NoFile for an untitled document).
    bool save(Error* error);

    // Whether autosave writes to the document's own file.
    virtual bool autosavesInPlace() const { return false; }
    // Writes unsaved changes: in place when autosavesInPlace() and the document has a file,
    // otherwise to autosavedContentsPath(). Does nothing without unsaved changes.
    bool autosave(Error* error);
    // Where an untitled document is autosaved: a file in the controller's autosave folder,
    // named after this document object. Empty until the first autosave.
    QString autosavedContentsPath() const { return m_autosavedContentsPath; }
    // The type an autosave copy is written as: by default the document's own. A document whose
    // own type may keep less than it holds (a package given a text type) keeps everything in
    // its copies; the copy's name then says both types (DocumentController::autosaveCopyPath).
    virtual QString autosavingFileType() const { return m_fileType; }
    // Adopts an autosave copy read back from an earlier run: later autosaves write there.
    void setAutosavedContentsPath(const QString& path) { m_autosavedContentsPath = path; }
    // Deletes the autosave copy (the user chose not to keep the changes, or they went to a file).
    void discardAutosavedContents();
    // Automatic autosaving: autosave() runs `milliseconds` after the last change, and at the
    // latest autosaveMaximumInterval() after the first change not yet written, so steady typing
    // is written too. 0 (the default) turns automatic autosaving off. The timers come from the
    // controller's scheduler; while the controller's hold says so (an input method is
    // composing), the write waits for the next pause.
    void setAutosaveDelay(int milliseconds);
    int autosaveDelay() const { return m_autosaveDelay; }
    void setAutosaveMaximumInterval(int milliseconds) { m_autosaveMaximumInterval = qMax(0, milliseconds); }
    int autosaveMaximumInterval() const { return m_autosaveMaximumInterval; }
    // True while an automatic autosave is due.
    bool hasScheduledAutosave() const { return m_idleAutosave != 0 || m_latestAutosave != 0; }
    // While a question about this document is open (revert, save, outside change), timed
    // autosaves wait: one that falls due is put off until the last hold is released, then runs
    // after the next full pause. Holds nest; an explicit autosave() is not held.
    void holdAutosave();
    void releaseAutosave();
    bool isAutosaveHeld() const { return m_autosaveHolds > 0; }
    // Drops the automatic autosave that is due; the next change schedules one again.
    void cancelScheduledAutosave();

    // Reads the file again, dropping the undo history. On failure the document keeps what it
    // held and saving over the file is refused until a read succeeds or it is saved elsewhere
    // (a file that is simply gone holds nothing to protect: Save writes it again).
    //
    // Autosaving in place writes the file between saves, so the file alone no longer holds the
    // version the writer saved. Before the first in-place autosave after an open, a save or a
    // revert, the file as it was is kept as the saved version (see savedVersionPath()). A revert
    // of the document's own file, while the file holds only this document's autosaves, puts the
    // saved version back into the file and reads that; a file another program changed is read
    // as it is now, and becomes the saved version.
    virtual bool revertToContentsOf(const QString& path, const QString& typeName, Error* error);
    // The copy of the saved version: a hidden folder of the autosave folder (hidden, so the
    // copies are never reopened as untitled documents). Empty while the file itself is the saved
    // version. The copy goes when the document is saved, reverted or closed.
    QString savedVersionPath() const { return m_savedVersionPath; }
    // True while there is something for Revert to Saved to undo: unsaved changes, or changes
    // autosaved in place over the saved version.
    bool differsFromSavedVersion() const { return isDocumentEdited() || !m_savedVersionPath.isEmpty(); }
    static QString savedVersionsFolderName() { return QStringLiteral(".Saved Versions"); }

    // Files changed by other programs. The controller watches the file of every document that
    // has a regular file and calls checkFileOnDisk() a moment after the file or its folder
    // changed. Writing in place (a save or an autosave) is refused with ChangedOnDisk while the
    // file holds another content than the one the document knows, and an autosave in place
    // with MissingOnDisk while the file is gone: nothing another program wrote is overwritten
    // unasked, and a file deleted on purpose is not brought back by a timer.
    DiskState fileStateOnDisk() const;
    // An unedited document reads the changed file again (revertToContentsOf); an edited one
    // emits fileChangedOnDisk() once per outside change and keeps its text until
    // adoptFileOnDisk() or a revert settles it. A missing file leaves the text alone and marks
    // the document edited; timed autosaves then fail (and say why) instead of writing the file
    // again, so it is not lost unasked when the document goes.
    void checkFileOnDisk();
    // The user keeps this version: what is on disk now counts as known, so the next save or
    // autosave writes over it.
    void adoptFileOnDisk();
    // True between a missing file being noticed and the next read or save of the file.
    bool isFileMissingOnDisk() const { return m_fileMissing; }
    // True while an outside change waits for an answer (fileChangedOnDisk() was emitted).
    bool hasUnansweredOutsideChange() const { return m_outsideChangeTold; }
    // Whether the controller watches this document's file or package (a folder read as a
    // package is compared by the entries inside it); a folder opened as a project is not.
    virtual bool watchesFileOnDisk() const;

    // The largest regular file readFromPath accepts, in bytes; 0 means no limit.
    virtual qint64 maximumFileSize() const { return 0; }
    // What a package folder this document reads may hold (PackageLimits::folderError judges it
    // from the sizes on disk before any of it is read); the defaults unless a package document
    // holds its members to tighter limits.
    virtual PackageLimits packageLimits() const;
    // Why readFromPath would refuse `path` from its size alone (a regular file over
    // maximumFileSize(), a package folder over packageLimits()); none to read it.
    std::optional<Error> sizeErrorBeforeReading(const QString& path) const;

    // True when the last read (opening or reverting) failed.
    bool lastReadFailed() const { return m_lastReadFailed; }

    // Waits for a timed autosave being written on a worker thread and takes in its result (the
    // saved state, what is known of the file, a failure told through autosaveFailed). Does
    // nothing when none is under way. Writing, reverting, checking the file and closing call it
    // first, so they see the file as the write left it.
    void finishBackgroundWrite();
    bool isWritingInBackground() const { return m_backgroundWrite != nullptr; }

    // The path being written while a write is in progress, else an empty string. Formats whose
    // bytes depend on the file name (its extension) look here first.
    QString pathBeingWritten() const { return m_pathBeingWritten; }

    // The controller the document was added to, else the shared one.
    DocumentController& controller() const;

    // Asks the controller's window-controller factory for a window; subclasses may override.
    virtual void makeWindowControllers();
    // Window controllers are the application's objects; the document does not own them.
    void addWindowController(QObject* controller);
    void removeWindowController(QObject* controller);
    QList<QObject*> windowControllers() const;
    // Asks the document's windows to come forward (the window controllers listen).
    void showWindows();

    // Ends the document: tells its windows, leaves the controller (which deletes it later).
    void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void fileTypeChanged();
    void filePathChanged();
    void displayNameChanged();
    void documentEditedChanged(bool edited);
    void showWindowsRequested();
    void willClose();
    // Automatic autosaving failed; the document keeps its changes and its file stays as it was.
    void autosaveFailed(const Error& error);
    // The document was written to a file (saved, saved as, or autosaved in place).
    void savedToFile(const QString& path);
    // Another program changed the file of this edited document (see checkFileOnDisk()).
    void fileChangedOnDisk();
    // The file is gone from its path; the document keeps its text, marked edited.
    void fileMissingOnDisk();
    // An unedited document read its changed file again.
    void reloadedFromDisk();
    // Reading the changed file failed; the document keeps what it held.
    void reloadFromDiskFailed(const Error& error);

protected:
    // The bytes of the document's contents as a job that may run on another thread, made from
    // a snapshot taken here on the main thread. Used by the timed autosave in place when the
    // controller writes in the background. The default offers none (an empty function), and
    // the autosave is written on the main thread. The job returns no value, and reports why,
    // when the contents cannot be encoded.
    using BackgroundData = std::function<std::optional<QByteArray>(Error* error)>;
    virtual BackgroundData backgroundDataOfType(const QString& typeName);

    // Emits documentEditedChanged when isDocumentEdited() differs from the last value told.
    void notifyEditedState();
    // (Re)starts the autosave timer when automatic autosaving is on.
    void scheduleAutosave();

private:
    // What is known of a file: its identity, size and status-change time, and a digest of the
    // bytes read or written (regular files only; empty when unknown).
    struct FileStamp {
        bool exists = false;
        bool regular = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 changeTime = 0; // nanoseconds
        QByteArray digest;
        // A package: a digest of the identity, size and times of every entry inside it.
        bool directory = false;
        QByteArray tree;
        // Read so soon after the file's last change that a write in the same tick of the file
        // system's clock would leave the same times: its content is compared, not its times.
        bool racy = false;
        bool sameFile(const FileStamp& other) const
        {
            return exists == other.exists && device == other.device && inode == other.inode
                && size == other.size && changeTime == other.changeTime && tree == other.tree;
        }
    };
    static FileStamp stampOf(const QString& path);
    static QByteArray digestOf(const QByteArray& bytes);
    // `mayBeRacy`: the stamp comes from a read, which another program's write may have just
    // preceded.
    void noteKnownFile(const QString& path, FileStamp stamp, const QByteArray* contents, bool mayBeRacy);
    // As the public writeToPath; `written` receives the bytes of a single-file format.
    bool writeToPath(
        const QString& path, const QString& typeName, Error* error, std::optional<QByteArray>* written);
    void runScheduledAutosave();
    // Starts the timed autosave in place on a worker thread; false (nothing started) when the
    // write is to run on the main thread as usual: writing in the background is off, the
    // document offers no snapshot, or the file may not be written unasked (those cases are
    // told by the usual write).
    bool autosaveInBackground();
    struct BackgroundWrite;
    // Copies the file, as it is before the first in-place autosave writes it, beside the
    // autosave copies. A failed copy is no reason to hold back the writer's text: the autosave
    // goes on, and a revert then returns to the last autosave.
    void keepSavedVersion();
    void discardSavedVersion();
    // Writes the kept saved version back over the document's file, as one step.
    bool restoreSavedVersion(Error* error);

    QString m_filePath;
    QString m_fileType;
    QString m_displayName;
    int m_changeCount = 0;
    bool m_lastToldEdited = false;
    bool m_lastReadFailed = false;
    bool m_closed = false;
    QString m_pathBeingWritten;
    QString m_autosavedContentsPath;
    int m_autosaveDelay = 0;
    int m_autosaveMaximumInterval = 30000;
    // The scheduler the pending timers were scheduled on, kept so they are cancelled there.
    TimerScheduler* m_autosaveScheduler = nullptr;
    TimerScheduler::Handle m_idleAutosave = 0;
    TimerScheduler::Handle m_latestAutosave = 0;
    UndoManager* m_undoManager = nullptr;
    QList<QPointer<QObject>> m_windowControllers;
    QString m_knownFilePath;
    // Refreshed when a look finds the same bytes under a new identity or time.
    mutable FileStamp m_knownFile;
    QString m_savedVersionPath;
    int m_autosaveHolds = 0;
    bool m_fileMissing = false;
    bool m_outsideChangeTold = false;
    // The autosave being written on a worker thread, until its result is taken in.
    std::shared_ptr<BackgroundWrite> m_backgroundWrite;

public:
    // Writes the unsaved changes to the autosave copy as for an untitled document, never to the
    // document's file (used when the file must not be written unasked and the process ends).
    // The document stays edited. Does nothing without unsaved changes.
    bool autosaveToCopy(Error* error);
};

} // namespace tw
