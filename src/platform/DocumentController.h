#pragma once

#include "platform/Error.h"
#include "platform/SchedulerHolder.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileSystemWatcher;

namespace tw {

class DocumentBase;

// Keeps the open documents and knows the document types: which type name a file extension
// stands for and which class reads it. The application registers the types and installs the
// factory that makes a window controller for a document; the core never makes windows itself.
//
// Documents added to a controller become its children and are deleted (later) when they
// close. Main thread only.
class DocumentController : public QObject {
    Q_OBJECT

public:
    struct DocumentType {
        QString name; // the type name documents carry as fileType ("Fountain", "Markdown" ...)
        QStringList extensions; // without the dot, compared case-insensitively
        std::function<std::unique_ptr<DocumentBase>()> make;
    };

    // Makes a window controller for `document` (the application's object, which it parents and
    // shows as it likes) or returns nullptr when it makes none.
    using WindowControllerFactory = std::function<QObject*(DocumentBase& document)>;

    enum ErrorCode {
        UnknownType = 1, // no registered type for the file or type name
        NotAFile = 2, // the path names nothing that can be opened
    };
    static QString errorDomain();

    explicit DocumentController(QObject* parent = nullptr);
    ~DocumentController() override;

    // The application-wide controller; made on first use and never destroyed.
    static DocumentController& shared();

    // A later registration of the same name replaces the earlier one.
    void registerDocumentType(const DocumentType& type);
    void unregisterDocumentType(const QString& name);
    QList<DocumentType> documentTypes() const { return m_types; }
    bool hasDocumentType(const QString& name) const;
    // The type of new untitled documents: the one set, else the first registered.
    QString defaultType() const;
    void setDefaultType(const QString& name);
    // The type registered for the path's extension (case-insensitive); for a directory that no
    // extension claims, the folder type; empty when none applies.
    QString typeForPath(const QString& path) const;
    // The type that opens plain directories (a folder opened as a project); empty for none.
    void setFolderType(const QString& name) { m_folderType = name; }
    QString folderType() const { return m_folderType; }
    // The first extension of the type; empty when the type is unknown or has none.
    QString preferredExtensionForType(const QString& name) const;
    // Every extension of the type, the preferred one first; empty when the type is unknown.
    QStringList extensionsForType(const QString& name) const;
    // The type registered for the extension (without its dot, case-insensitive); empty for none.
    QString typeForExtension(const QString& extension) const;

    // A new document of the type, not added to the controller; nullptr and `error` on failure.
    std::unique_ptr<DocumentBase> makeUntitledDocumentOfType(const QString& typeName, Error* error);
    // A new document of the type read from `path`; nullptr and `error` on failure. `beforeReading`,
    // when given, is called with the new document before it reads the file.
    std::unique_ptr<DocumentBase> makeDocument(const QString& path, const QString& typeName, Error* error,
        const std::function<void(DocumentBase&)>& beforeReading = {});

    // Makes an untitled document of the default type and adds it; with `display` it also makes
    // its windows and shows them.
    DocumentBase* openUntitledDocumentAndDisplay(bool display, Error* error);
    // Opens the file (or returns the document that already has it open). A symbolic link is
    // resolved first; the type comes from the extension.
    DocumentBase* openDocument(const QString& path, bool display, Error* error);

    void addDocument(std::unique_ptr<DocumentBase> document);
    // Lets go of the document and deletes it on a later turn of the event loop.
    void removeDocument(DocumentBase* document);
    QList<DocumentBase*> documents() const;
    DocumentBase* documentForPath(const QString& path) const;

    void setWindowControllerFactory(WindowControllerFactory factory);
    // The factory's window controller, or nullptr without a factory.
    QObject* makeWindowController(DocumentBase& document) const;

    // Applied to every document added from now on (see DocumentBase::setAutosaveDelay).
    void setAutosaveDelay(int milliseconds) { m_autosaveDelay = milliseconds; }
    int autosaveDelay() const { return m_autosaveDelay; }

    // The timers of automatic autosaving; the controller's own runs them on the event loop.
    // An installed scheduler (tests move its time by hand) must outlive its use; nullptr
    // brings the controller's own back.
    // Installing another one drops the autosaves its documents had scheduled on the last one.
    TimerScheduler& timerScheduler() const;
    void setTimerScheduler(TimerScheduler* scheduler);
    // The installed scheduler, or nullptr while the controller's own is used.
    TimerScheduler* installedTimerScheduler() const { return m_timerScheduler.injected(); }

    // Asked when an automatic autosave falls due; true puts it off to the next pause (the
    // application answers true while an input method is composing text).
    using AutosaveHold = std::function<bool()>;
    void setAutosaveHold(AutosaveHold hold) { m_autosaveHold = std::move(hold); }
    const AutosaveHold& autosaveHold() const { return m_autosaveHold; }

    // Whether a timed autosave in place encodes and writes a document that offers a snapshot of
    // its contents (DocumentBase::backgroundDataOfType) on a worker thread, so that the window
    // does not wait for it. Off unless turned on (the application turns it on at start); off,
    // every write runs on the main thread.
    bool writesInBackground() const { return m_writesInBackground; }
    void setWritesInBackground(bool on) { m_writesInBackground = on; }

    // Where untitled documents are autosaved: the application's "Autosave Information" folder
    // unless another was set.
    QString autosaveFolder() const;
    void setAutosaveFolder(const QString& folder) { m_autosaveFolder = folder; }
    // A new path in the autosave folder (made when missing) for a copy of a document of
    // `typeName` that is to come back named `displayName`; an empty name (or an "Untitled" one)
    // comes back with the next free "Untitled" name. The copy is written as `copyTypeName` (by
    // default the document's own type) and ends in that type's extension; when that is another
    // type, the extension of the document's type stands before it ("<uuid>.md.tarnwick"), so the
    // copy comes back as a document of its own type (autosavedTypeOfCopy).
    QString autosaveCopyPath(
        const QString& displayName, const QString& typeName, const QString& copyTypeName = QString()) const;
    // `path`, a copy made by autosaveCopyPath, named for a document that is now of `typeName`
    // and written as `copyTypeName`: the same name with the extensions of those types. `path`
    // itself when its name already says so, or when it is no such copy or a type is unknown.
    QString autosaveCopyPathForTypes(
        const QString& path, const QString& typeName, const QString& copyTypeName) const;
    // The type of the document a copy made by autosaveCopyPath keeps in another type's format
    // (the type of the extension before the last); empty when the copy is of its document's type.
    QString autosavedTypeOfCopy(const QString& fileName) const;
    // The name a copy made by autosaveCopyPath comes back with; empty for a copy without one.
    static QString displayNameOfAutosaveCopy(const QString& fileName);
    // The name the copy of a document with a file comes back with: the file's name without its
    // extension, followed by " (recovered)".
    static QString recoveredName(const QString& fileName);
    // "Untitled", "Untitled 2", "Untitled 3", …: the names untitled documents get as they are
    // added, the lowest one no open document has.
    static bool isUntitledName(const QString& name);

    // Opens every autosave copy in the autosave folder as the untitled document it was, with
    // unsaved changes, and shows it with `display`. Copies of a kind no type reads, or that
    // fail to read, stay where they are and are reported through `failures`.
    QList<DocumentBase*> reopenAutosavedDocuments(bool display, QList<Error>* failures = nullptr);

    // Files changed by other programs: the file of every document that watches its file
    // (DocumentBase::watchesFileOnDisk) and the folder it lies in are watched, so a file
    // replaced by a rename (as careful programs and this one write) is seen too. A burst of
    // changes is looked at once, fileCheckDelay seconds after the last, on the timer
    // scheduler (DocumentBase::checkFileOnDisk). The document's own writes change nothing it
    // does not already know, so they set nothing off.
    static constexpr double fileCheckDelay = 0.3;
    // The paths watched now (files and folders).
    QStringList watchedPaths() const;
    // True while a look at a changed file is due.
    bool hasPendingFileChecks() const { return !m_fileChecks.isEmpty(); }

Q_SIGNALS:
    void documentAdded(DocumentBase* document);
    void documentRemoved(DocumentBase* document);

private:
    const DocumentType* findType(const QString& name) const;
    // The extensions that end a copy of a document of `typeName` written as `copyTypeName`
    // (".md.tarnwick", ".md"); empty when the copy's type has none.
    QString copyExtensions(const QString& typeName, const QString& copyTypeName) const;
    void nameUntitledDocument(DocumentBase* document);
    static void nameAutosaveCopy(DocumentBase* document);
    void updateWatchedPaths();
    void fileSystemChanged(const QString& path);
    void scheduleFileCheck(DocumentBase* document);

    QList<DocumentType> m_types;
    QString m_defaultType;
    QString m_folderType;
    QList<DocumentBase*> m_documents;
    WindowControllerFactory m_windowControllerFactory;
    int m_autosaveDelay = 0;
    SchedulerHolder m_timerScheduler;
    AutosaveHold m_autosaveHold;
    QString m_autosaveFolder;
    bool m_writesInBackground = false;
    QFileSystemWatcher* m_watcher = nullptr;
    QHash<DocumentBase*, TimerScheduler::Handle> m_fileChecks;
};

} // namespace tw
