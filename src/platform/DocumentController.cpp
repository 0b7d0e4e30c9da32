/*
 * Keeps the list of open documents, owns them as QObject children, and maps registered types to
 * file extensions and factories. Opening a file resolves its path, looks for a document already on
 * it, picks a type by extension, then makes and reads the document. New, opened and recovered
 * documents all pass through addDocument, which names them, connects their signals and starts
 * watching their files. Changes on disk lead to a delayed check per document. Autosave copies
 * carry the document's name and types in their file names, which is what recovery reads back.
 */
#include "platform/DocumentController.h"

#include "platform/DocumentBase.h"
#include "platform/MemoryRelease.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace tw {

QString DocumentController::errorDomain()
{
    return QStringLiteral("com.fernvaleworks.Tarnwick.documentcontroller");
}

DocumentController::DocumentController(QObject* parent)
    : QObject(parent)
{
}

DocumentController::~DocumentController()
{
    // The documents are children and go with the controller; tell listeners first.
    const QList<DocumentBase*> documents = m_documents;
    // The member list is emptied before the signals go out, so a listener asking for documents()
    // already gets none. The loop runs over the local copy, whose documents still exist until the
    // QObject base destructor deletes them.
    m_documents.clear();
    for (DocumentBase* document : documents)
        Q_EMIT documentRemoved(document);
}

DocumentController& DocumentController::shared()
{
    // Never destroyed: documents may still be referenced while the process winds down.
    static DocumentController* controller = new DocumentController();
    return *controller;
}

// Registering a name again replaces the entry where it stands. Position matters: the first type is
// the fallback default, and the first type to claim an extension wins it.
void DocumentController::registerDocumentType(const DocumentType& type)
{
    for (DocumentType& existing : m_types) {
        if (existing.name == type.name) {
            existing = type;
            return;
        }
    }
    m_types.append(type);
}

void DocumentController::unregisterDocumentType(const QString& name)
{
    m_types.removeIf([&name](const DocumentType& type) { return type.name == name; });
    // Without a chosen default, defaultType() falls back to the first type still registered.
    if (m_defaultType == name)
        m_defaultType.clear();
}

bool DocumentController::hasDocumentType(const QString& name) const
{
    return findType(name) != nullptr;
}

// The pointer refers to an element of m_types, so it must not be kept across a call that registers
// or unregisters a type.
const DocumentController::DocumentType* DocumentController::findType(const QString& name) const
{
    for (const DocumentType& type : m_types) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

QString DocumentController::defaultType() const
{
    // A chosen default counts while a type of that name is registered; otherwise the first
    // registered type is used, or an empty string if there is none.
    if (!m_defaultType.isEmpty() && findType(m_defaultType))
        return m_defaultType;
    return m_types.isEmpty() ? QString() : m_types.first().name;
}

void DocumentController::setDefaultType(const QString& name)
{
    // The name is stored unchecked, so a default may be set before its type is registered.
    m_defaultType = name;
}

QString DocumentController::typeForPath(const QString& path) const
{
    const QFileInfo info(path);
    // The extension is tried before the folder test, so a package folder with a registered
    // extension gets that type rather than the general folder type. suffix() is the part after the
    // last dot: "a.b.txt" is looked up as "txt".
    if (const QString type = typeForExtension(info.suffix()); !type.isEmpty())
        return type;
    if (info.isDir() && !m_folderType.isEmpty() && findType(m_folderType))
        return m_folderType;
    return QString();
}

QString DocumentController::preferredExtensionForType(const QString& name) const
{
    const DocumentType* type = findType(name);
    // The order of a type's extensions matters: the first is the one given to autosave copies.
    return type && !type->extensions.isEmpty() ? type->extensions.first() : QString();
}

QStringList DocumentController::extensionsForType(const QString& name) const
{
    const DocumentType* type = findType(name);
    return type ? type->extensions : QStringList();
}

QString DocumentController::typeForExtension(const QString& extension) const
{
    if (extension.isEmpty())
        return QString();
    // Types are searched in order of registration and case is ignored, so "TXT" finds a type
    // listing "txt". If two types list the same extension, the earlier one is returned.
    for (const DocumentType& type : m_types) {
        for (const QString& candidate : type.extensions) {
            if (candidate.compare(extension, Qt::CaseInsensitive) == 0)
                return type.name;
        }
    }
    return QString();
}

// The document is handed back to the caller and is not yet in the list; addDocument must follow
// for it to be numbered, watched and announced.
std::unique_ptr<DocumentBase> DocumentController::makeUntitledDocumentOfType(
    const QString& typeName, Error* error)
{
    const DocumentType* type = findType(typeName);
    if (!type || !type->make) {
        Error::report(error,
            Error(errorDomain(), UnknownType,
                tr("Documents of the type “%1” cannot be created.").arg(typeName)));
        return nullptr;
    }
    std::unique_ptr<DocumentBase> document = type->make();
    if (!document) {
        Error::report(error,
            Error(errorDomain(), UnknownType,
                tr("Documents of the type “%1” cannot be created.").arg(typeName)));
        return nullptr;
    }
    document->setFileType(typeName);
    return document;
}

std::unique_ptr<DocumentBase> DocumentController::makeDocument(const QString& path, const QString& typeName,
    Error* error, const std::function<void(DocumentBase&)>& beforeReading)
{
    const DocumentType* type = findType(typeName);
    if (!type || !type->make) {
        Error::report(error,
            Error(errorDomain(), UnknownType,
                tr("The file “%1” is of a kind this application cannot open.")
                    .arg(QFileInfo(path).fileName())));
        return nullptr;
    }
    std::unique_ptr<DocumentBase> document = type->make();
    if (!document)
        return nullptr;
    document->setFileType(typeName);
    // The hook runs once the type is set but before any content is read, for settings that the
    // reading itself depends on.
    if (beforeReading)
        beforeReading(*document);
    if (!document->readFromPath(path, typeName, error))
        return nullptr;
    // The path is set after a successful read, and the change count is cleared last, so that
    // whatever reading did to it does not leave a freshly opened document marked as edited.
    document->setFilePath(path);
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    return document;
}

DocumentBase* DocumentController::openUntitledDocumentAndDisplay(bool display, Error* error)
{
    std::unique_ptr<DocumentBase> made = makeUntitledDocumentOfType(defaultType(), error);
    if (!made)
        return nullptr;
    // The raw pointer is taken before the move, since addDocument passes ownership to the
    // controller. The caller gets a pointer it must not delete.
    DocumentBase* document = made.get();
    addDocument(std::move(made));
    if (display) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

DocumentBase* DocumentController::openDocument(const QString& path, bool display, Error* error)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    // canonicalFilePath() follows links and is empty when nothing exists at the path, so a link
    // whose target is gone is reported here as well.
    if (resolved.isEmpty()) {
        Error::report(
            error, Error(errorDomain(), NotAFile, tr("The file “%1” does not exist.").arg(info.fileName())));
        return nullptr;
    }
    // A file already open is not read again, even when reached through another link: its existing
    // document is shown if asked for and returned.
    if (DocumentBase* open = documentForPath(resolved)) {
        if (display)
            open->showWindows();
        return open;
    }
    // The type comes from the link's target, not the link: a link "notes" to "report.txt" opens by
    // "txt".
    const QString typeName = typeForPath(resolved);
    std::unique_ptr<DocumentBase> made = makeDocument(resolved, typeName, error);
    if (!made)
        return nullptr;
    DocumentBase* document = made.get();
    // A file opened through a link is named as the user named it; the document reads and
    // writes the file the link points to.
    const QString linkName = info.fileName();
    // A link with the same file name as its target needs no name of its own. After a save to
    // another path the comparisons with resolved fail, so the document keeps the name of its new
    // file.
    if (info.isSymLink() && linkName != QFileInfo(resolved).fileName()) {
        document->setDisplayName(linkName);
        const QPointer<DocumentBase> guard(document);
        // A save names the document after its file again: the link's name comes back while the
        // file is still the one it points to.
        connect(document, &DocumentBase::savedToFile, document,
            [guard, resolved, linkName](const QString& written) {
                if (guard && written == resolved && guard->filePath() == resolved
                    && guard->displayName() != linkName)
                    guard->setDisplayName(linkName);
            });
    }
    addDocument(std::move(made));
    if (display) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

void DocumentController::addDocument(std::unique_ptr<DocumentBase> document)
{
    if (!document || m_documents.contains(document.get()))
        return;
    DocumentBase* raw = document.release();
    raw->setParent(this);
    // Without a positive delay set here, the document keeps the autosave delay it came with.
    if (m_autosaveDelay > 0)
        raw->setAutosaveDelay(m_autosaveDelay);
    // This comes before the append, or the new document would count its own "Untitled" as taken
    // and become "Untitled 2" with nothing else open.
    nameUntitledDocument(raw);
    m_documents.append(raw);
    // A named untitled document (a conversion) keeps its name in its autosave copy's.
    nameAutosaveCopy(raw);
    connect(raw, &DocumentBase::displayNameChanged, this, [raw] { nameAutosaveCopy(raw); });
    connect(raw, &DocumentBase::filePathChanged, this, &DocumentController::updateWatchedPaths);
    connect(raw, &DocumentBase::savedToFile, this, &DocumentController::updateWatchedPaths);
    updateWatchedPaths();
    // Announced last, so listeners find the document listed, named and watched.
    Q_EMIT documentAdded(raw);
}

void DocumentController::removeDocument(DocumentBase* document)
{
    // An unknown or already removed document is ignored, so a second call does nothing and cannot
    // emit the signal twice.
    if (!document || !m_documents.removeOne(document))
        return;
    // The pending check is cancelled and its entry dropped, so no key for the deleted document
    // stays in m_fileChecks.
    if (const TimerScheduler::Handle check = m_fileChecks.take(document))
        timerScheduler().cancel(check);
    // Cuts every connection from the document to the controller. The destroyed connection below
    // must come after this line, or it would be cut too.
    disconnect(document, nullptr, this, nullptr);
    // The document is already out of the list, so paths that no other document needs leave the
    // watch now.
    updateWatchedPaths();
    // The document still exists while listeners run; deletion waits for deleteLater() below.
    Q_EMIT documentRemoved(document);
    // A closed document's text, styles and layouts are freed with it: hand the pages back.
    connect(document, &QObject::destroyed, this, [] { MemoryRelease::trimSoon(); });
    document->deleteLater();
}

QList<DocumentBase*> DocumentController::documents() const
{
    return m_documents;
}

DocumentBase* DocumentController::documentForPath(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    for (DocumentBase* document : m_documents) {
        if (document->filePath().isEmpty())
            continue;
        // The absolute path is compared first, which still finds a document whose file has been
        // deleted. The canonical paths then match a file reached through links, but an empty one
        // is excluded, or two missing files would seem equal.
        if (document->filePath() == info.absoluteFilePath()
            || (!canonical.isEmpty() && QFileInfo(document->filePath()).canonicalFilePath() == canonical))
            return document;
    }
    return nullptr;
}

void DocumentController::setWindowControllerFactory(WindowControllerFactory factory)
{
    m_windowControllerFactory = std::move(factory);
}

QObject* DocumentController::makeWindowController(DocumentBase& document) const
{
    // Null when no factory is set.
    return m_windowControllerFactory ? m_windowControllerFactory(document) : nullptr;
}

TimerScheduler& DocumentController::timerScheduler() const
{
    return *m_timerScheduler;
}

// Everything pending is cancelled before the swap, because a handle means something only to the
// scheduler that issued it.
void DocumentController::setTimerScheduler(TimerScheduler* scheduler)
{
    for (DocumentBase* document : std::as_const(m_documents))
        document->cancelScheduledAutosave();
    // Looks still due would run on the old scheduler; the next change schedules them again.
    for (const TimerScheduler::Handle check : std::as_const(m_fileChecks))
        timerScheduler().cancel(check);
    m_fileChecks.clear();
    m_timerScheduler.set(scheduler);
}

// The folder need not exist: autosaveCopyPath creates it, and reopenAutosavedDocuments treats a
// missing one as holding no copies.
QString DocumentController::autosaveFolder() const
{
    if (!m_autosaveFolder.isEmpty())
        return m_autosaveFolder;
    return Paths::applicationSupport() + QStringLiteral("/Autosave Information");
}

namespace {

// What is watched for `document` (nothing when it watches no file): its file, the folder it lies
// in (a file replaced by a rename shows there) and, for a package, every entry directly inside
// it, since a member written over in place (another program rewriting the text) changes
// neither folder.
QStringList watchedPathsOf(const DocumentBase& document)
{
    if (document.isClosed() || !document.watchesFileOnDisk())
        return {};
    const QString path = document.filePath();
    QStringList paths { path, QFileInfo(path).absolutePath() };
    if (QFileInfo(path).isDir()) {
        const QDir package(path);
        for (const QString& entry :
            package.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            paths.append(package.filePath(entry));
    }
    return paths;
}

const QString& untitledName()
{
    static const QString name = QStringLiteral("Untitled");
    return name;
}

// "[<name> ~]<uuid>[.<extension>[.<extension>]]": the name a copy comes back with (1), before a
// separator no name produced by autosaveCopyPath contains, and the copy's extensions (2).
const QRegularExpression& copyNamePattern()
{
    // Group 1 is greedy, so a name that itself contains " ~" is kept whole up to the last one
    // before the uuid. Upper-case hex digits do not match; QUuid writes lower case.
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:(.+) ~)?[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}((?:\\.[^.]*){0,2})$"));
    return pattern;
}

} // namespace

bool DocumentController::isUntitledName(const QString& name)
{
    // Matches "Untitled" and "Untitled 2", but not "Untitled 0", "Untitled 02" or "Untitled plan",
    // which count as names of the user's own.
    static const QRegularExpression numbered(QStringLiteral("^Untitled( [1-9][0-9]*)?$"));
    return numbered.match(name).hasMatch();
}

QString DocumentController::recoveredName(const QString& fileName)
{
    // Only the last extension goes: "a.b.txt" becomes "a.b (recovered)". A dot in first place is
    // no extension, so ".profile" becomes ".profile (recovered)".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot > 0 ? fileName.left(dot) : fileName) + QStringLiteral(" (recovered)");
}

// Builds a new path on each call, as the uuid differs, and creates the folder but not the file. An
// untitled name is left out, so such a document is numbered afresh when it is recovered.
QString DocumentController::autosaveCopyPath(
    const QString& displayName, const QString& typeName, const QString& copyTypeName) const
{
    const QString folder = autosaveFolder();
    QDir().mkpath(folder);
    QString name;
    if (!displayName.isEmpty() && !isUntitledName(displayName)) {
        // One path component, never hidden, of a length every file system takes.
        name = displayName;
        name.replace(u'/', u'-');
        name.replace(QChar(0), u'-');
        while (name.startsWith(u'.'))
            name.remove(0, 1);
        name = name.left(120).trimmed();
        // A name made only of dots is empty by now and gets no separator; the copy is then named
        // by its uuid alone.
        if (!name.isEmpty())
            name += QStringLiteral(" ~");
    }
    name += QUuid::createUuid().toString(QUuid::WithoutBraces);
    return folder + u'/' + name + copyExtensions(typeName, copyTypeName);
}

QString DocumentController::copyExtensions(const QString& typeName, const QString& copyTypeName) const
{
    const QString copyType = copyTypeName.isEmpty() ? typeName : copyTypeName;
    const QString extension = preferredExtensionForType(copyType);
    if (extension.isEmpty())
        return QString();
    // The copy's own format comes last, since typeForPath reads the last extension. With "txt" for
    // the document and "rtf" for the copy the result is ".txt.rtf"; with one type for both it is
    // ".txt".
    const QString own = copyType == typeName ? QString() : preferredExtensionForType(typeName);
    return (own.isEmpty() || own == extension ? QString() : u'.' + own) + u'.' + extension;
}

// Works out the path a copy should have after a change of type, keeping its name and uuid: "Plan
// ~<uuid>.txt" becomes "Plan ~<uuid>.txt.rtf". Nothing is moved on disk. A path not of the
// autosave form comes back unchanged.
QString DocumentController::autosaveCopyPathForTypes(
    const QString& path, const QString& typeName, const QString& copyTypeName) const
{
    const QFileInfo copy(path);
    const QRegularExpressionMatch match = copyNamePattern().match(copy.fileName());
    const QString extensions = copyExtensions(typeName, copyTypeName);
    if (!match.hasMatch() || extensions.isEmpty() || match.captured(2) == extensions)
        return path;
    return copy.path() + u'/' + copy.fileName().chopped(match.captured(2).size()) + extensions;
}

QString DocumentController::autosavedTypeOfCopy(const QString& fileName) const
{
    const QRegularExpressionMatch match = copyNamePattern().match(fileName);
    const QStringList extensions = match.captured(2).split(u'.', Qt::SkipEmptyParts);
    // Two extensions mean that the first is the document's own type, so ".txt.rtf" gives the type
    // for "txt". With one extension the copy has no separate type to report, and the result is
    // empty.
    return extensions.size() == 2 ? typeForExtension(extensions.first()) : QString();
}

QString DocumentController::displayNameOfAutosaveCopy(const QString& fileName)
{
    const QRegularExpressionMatch match = copyNamePattern().match(fileName);
    // Empty both for a file that is no autosave copy and for a copy that carries only a uuid.
    return match.hasMatch() ? match.captured(1) : QString();
}

void DocumentController::nameUntitledDocument(DocumentBase* document)
{
    if (!document->filePath().isEmpty() || document->displayName() != untitledName())
        return;
    QSet<int> taken;
    for (const DocumentBase* open : std::as_const(m_documents)) {
        // Documents with a file and closed ones do not hold a number.
        if (!open->filePath().isEmpty() || open->isClosed())
            continue;
        const QString name = open->displayName();
        if (name == untitledName())
            taken.insert(1);
        else if (isUntitledName(name))
            taken.insert(name.mid(untitledName().size() + 1).toInt());
    }
    // The lowest free number is used: with "Untitled" and "Untitled 3" open, 1 and 3 are taken and
    // the new document becomes "Untitled 2". Number 1 is the plain name, so nothing is set for it.
    int number = 1;
    while (taken.contains(number))
        ++number;
    if (number > 1)
        document->setDisplayName(untitledName() + u' ' + QString::number(number));
}

void DocumentController::nameAutosaveCopy(DocumentBase* document)
{
    // A path once given stays, so later renames do not leave a trail of copies under different
    // names.
    if (!document->filePath().isEmpty() || !document->autosavedContentsPath().isEmpty()
        || isUntitledName(document->displayName()))
        return;
    document->setAutosavedContentsPath(document->controller().autosaveCopyPath(
        document->displayName(), document->fileType(), document->autosavingFileType()));
}

QList<DocumentBase*> DocumentController::reopenAutosavedDocuments(bool display, QList<Error>* failures)
{
    QList<DocumentBase*> reopened;
    const QDir folder(autosaveFolder());
    if (!folder.exists())
        return reopened;
    // Oldest first, so the windows come back in the order they were made.
    const QFileInfoList copies = folder.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
    for (const QFileInfo& copy : copies) {
        const QString path = copy.absoluteFilePath();
        bool known = false;
        // A copy that belongs to an open document is skipped, so calling this again does not open
        // it twice.
        for (const DocumentBase* open : std::as_const(m_documents))
            known = known || open->autosavedContentsPath() == path;
        if (known)
            continue;
        Error error;
        // This is the type of the copy's format, from its last extension, and the one needed to
        // read it. The document's own type is put back after reading.
        const QString typeName = typeForPath(path);
        const DocumentType* type = findType(typeName);
        std::unique_ptr<DocumentBase> document = type && type->make ? type->make() : nullptr;
        if (!document) {
            if (failures)
                failures->append(Error(errorDomain(), UnknownType,
                    tr("The autosaved document “%1” is of a kind this application cannot open.")
                        .arg(copy.fileName())));
            continue;
        }
        document->setFileType(typeName);
        // A copy that cannot be read is reported and left in the folder, and the others are still
        // tried.
        if (!document->readFromPath(path, typeName, &error)) {
            if (failures)
                failures->append(error);
            continue;
        }
        // A copy kept in a fuller format than its document's own type comes back of that type.
        if (const QString kept = autosavedTypeOfCopy(copy.fileName()); !kept.isEmpty())
            document->setFileType(kept);
        // The path and name are set before addDocument, which would otherwise give a named
        // document a new copy path. A copy without a name stays "Untitled" and is numbered there.
        document->setAutosavedContentsPath(path);
        if (const QString name = displayNameOfAutosaveCopy(copy.fileName()); !name.isEmpty())
            document->setDisplayName(name);
        DocumentBase* raw = document.get();
        addDocument(std::move(document));
        // Its changes were never saved to a file: it is as edited as when the copy was written.
        raw->updateChangeCount(DocumentBase::ChangeType::Done);
        if (display) {
            raw->makeWindowControllers();
            raw->showWindows();
        }
        reopened.append(raw);
    }
    return reopened;
}

QStringList DocumentController::watchedPaths() const
{
    return m_watcher ? m_watcher->files() + m_watcher->directories() : QStringList();
}

void DocumentController::updateWatchedPaths()
{
    QStringList wanted;
    for (const DocumentBase* document : std::as_const(m_documents)) {
        wanted.append(watchedPathsOf(*document));
    }
    // Documents in the same folder share its entry. As the list is the union over all documents,
    // closing one keeps the folder watched for the others.
    wanted.removeDuplicates();
    if (wanted.isEmpty() && !m_watcher)
        return;
    // The watcher is made when there is first something to watch, and stays afterwards even if the
    // list becomes empty.
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &DocumentController::fileSystemChanged);
        connect(
            m_watcher, &QFileSystemWatcher::directoryChanged, this, &DocumentController::fileSystemChanged);
    }
    const QStringList current = watchedPaths();
    QStringList gone;
    for (const QString& path : current) {
        if (!wanted.contains(path))
            gone.append(path);
    }
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    // A file replaced by a rename drops out of the watch; it is added again while it exists.
    QStringList added;
    for (const QString& path : std::as_const(wanted)) {
        if (!current.contains(path) && QFileInfo::exists(path))
            added.append(path);
    }
    if (!added.isEmpty())
        m_watcher->addPaths(added);
}

void DocumentController::fileSystemChanged(const QString& path)
{
    // A change in a folder reaches each document that lies in it, whether or not its own file
    // changed; the later check has to find that out.
    for (DocumentBase* document : std::as_const(m_documents)) {
        if (watchedPathsOf(*document).contains(path))
            scheduleFileCheck(document);
    }
    updateWatchedPaths();
}

void DocumentController::scheduleFileCheck(DocumentBase* document)
{
    TimerScheduler& scheduler = timerScheduler();
    // Each new change restarts the delay, so a burst of writes leads to one check, fileCheckDelay
    // after the last of them.
    if (const TimerScheduler::Handle pending = m_fileChecks.take(document))
        scheduler.cancel(pending);
    const QPointer<DocumentController> self(this);
    const QPointer<DocumentBase> guard(document);
    m_fileChecks.insert(document, scheduler.schedule(fileCheckDelay, [self, guard] {
        if (!self || !guard)
            return;
        // The handle has fired, so it is dropped before the check; a change reported from then on
        // schedules a new one.
        self->m_fileChecks.remove(guard.data());
        if (!self->m_documents.contains(guard.data()))
            return;
        guard->checkFileOnDisk();
        // A file that was missing when the change was reported may be back by now, and can be
        // watched again.
        self->updateWatchedPaths();
    }));
}

} // namespace tw
