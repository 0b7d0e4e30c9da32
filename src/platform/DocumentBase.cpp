#include "platform/DocumentBase.h"

#include "platform/DocumentController.h"
#include "platform/Paths.h"
#include "platform/UndoManager.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>

namespace tw {

namespace {

// Holds the path a write goes to in the document's pathBeingWritten() for as long as the guard
// lives, so that formats whose bytes depend on the file's name can read it.
class PathBeingWritten {
public:
    PathBeingWritten(QString& slot, const QString& path)
        : m_slot(slot)
    {
        m_slot = path;
    }
    ~PathBeingWritten() { m_slot.clear(); }
    PathBeingWritten(const PathBeingWritten&) = delete;
    PathBeingWritten& operator=(const PathBeingWritten&) = delete;

private:
    QString& m_slot;
};

QString absolute(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// File times are taken from a clock that moves in ticks of a few milliseconds; a file noted
// within this span of its last change may change again without its times showing it.
constexpr qint64 racyInterval = qint64(2) * 1000 * 1000 * 1000;

// Members of a package up to this size are compared by their bytes as well as their times.
constexpr qint64 comparedMemberSize = qint64(1024) * 1024;

qint64 nanosecondsSinceEpoch()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000 * 1000;
}

} // namespace

// A timed autosave written on a worker thread: the snapshot's job and the result it leaves.
struct DocumentBase::BackgroundWrite {
    QString path;
    BackgroundData data;
    // The change count the snapshot was taken at.
    int changeCount = 0;

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    Error error; // null when the write succeeded
    FileStamp stamp;

    void wait()
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return done; });
    }

    // On the worker: encodes, writes atomically, and stamps the file with the bytes' digest;
    // then calls `handBack` and only after it counts as done, so the document (whose
    // destructor waits for that) is still there while `handBack` posts to it.
    void run(const std::function<void()>& handBack)
    {
        Error failure;
        FileStamp written;
        if (const std::optional<QByteArray> bytes = data(&failure)) {
            failure = FileWrapper::regularFile(*bytes).write(path);
            if (failure.isNull()) {
                written = stampOf(path);
                written.digest = digestOf(*bytes);
            }
        } else if (failure.isNull()) {
            failure
                = Error(errorDomain(), NotImplemented, DocumentBase::tr("The document could not be saved."));
        }
        data = nullptr; // the snapshot goes with the worker, not with the main thread
        {
            std::lock_guard lock(mutex);
            error = failure;
            stamp = written;
        }
        handBack();
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    }
};

QString DocumentBase::errorDomain()
{
    return QStringLiteral("com.fernvaleworks.Tarnwick.document");
}

DocumentBase::DocumentBase(QObject* parent)
    : QObject(parent)
    , m_undoManager(new UndoManager(this))
{
    connect(
        m_undoManager, &UndoManager::actionRegistered, this, [this] { updateChangeCount(ChangeType::Done); });
    connect(m_undoManager, &UndoManager::didUndo, this, [this] { updateChangeCount(ChangeType::Undone); });
    connect(m_undoManager, &UndoManager::didRedo, this, [this] { updateChangeCount(ChangeType::Redone); });
}

DocumentBase::~DocumentBase()
{
    // The worker must be done with the file before the document goes; its result is dropped
    // unannounced.
    if (m_backgroundWrite) {
        const std::shared_ptr<BackgroundWrite> write = std::move(m_backgroundWrite);
        write->wait();
    }
    cancelScheduledAutosave();
    discardSavedVersion();
}

QUrl DocumentBase::fileURL() const
{
    return m_filePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_filePath);
}

void DocumentBase::setFilePath(const QString& path)
{
    const QString value = absolute(path);
    if (value == m_filePath)
        return;
    m_filePath = value;
    Q_EMIT filePathChanged();
    if (m_displayName.isEmpty())
        Q_EMIT displayNameChanged();
}

void DocumentBase::setFileType(const QString& type)
{
    m_fileType = type;
    Q_EMIT fileTypeChanged();
}

QString DocumentBase::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    if (!m_filePath.isEmpty())
        return QFileInfo(m_filePath).fileName();
    return tr("Untitled");
}

void DocumentBase::setDisplayName(const QString& name)
{
    m_displayName = name;
    Q_EMIT displayNameChanged();
}

void DocumentBase::updateChangeCount(ChangeType change)
{
    switch (change) {
    case ChangeType::Done:
    case ChangeType::Redone:
        ++m_changeCount;
        break;
    case ChangeType::Undone:
        --m_changeCount;
        break;
    case ChangeType::Cleared:
        m_changeCount = 0;
        m_undoManager->breakCoalescing();
        break;
    case ChangeType::Autosaved:
        // The copy holds the text as it is now; the next change is a new one for it too.
        m_undoManager->breakCoalescing();
        break;
    }
    notifyEditedState();
    if (change == ChangeType::Done || change == ChangeType::Undone || change == ChangeType::Redone)
        scheduleAutosave();
}

void DocumentBase::notifyEditedState()
{
    const bool edited = isDocumentEdited();
    if (edited == m_lastToldEdited)
        return;
    m_lastToldEdited = edited;
    Q_EMIT documentEditedChanged(edited);
}

bool DocumentBase::readFromPath(const QString& path, const QString& typeName, Error* error)
{
    if (std::optional<Error> tooLarge = sizeErrorBeforeReading(path)) {
        m_lastReadFailed = true;
        Error::report(error, *tooLarge);
        return false;
    }
    // Taken before reading: a change made while the file is read shows as a change later.
    const FileStamp stamp = stampOf(path);
    Error readError;
    const FileWrapper wrapper = FileWrapper::read(path, &readError);
    if (wrapper.isNull()) {
        m_lastReadFailed = true;
        Error::report(error, readError);
        return false;
    }
    m_lastReadFailed = !readFromFileWrapper(wrapper, typeName, error);
    if (!m_lastReadFailed) {
        const QByteArray contents = wrapper.isRegularFile() ? wrapper.regularFileContents() : QByteArray();
        noteKnownFile(path, stamp, wrapper.isRegularFile() ? &contents : nullptr, true);
    }
    return !m_lastReadFailed;
}

std::optional<Error> DocumentBase::sizeErrorBeforeReading(const QString& path) const
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return std::nullopt;
    const qint64 limit = maximumFileSize();
    if (limit > 0 && info.isFile() && info.size() > limit)
        return Error(errorDomain(), TooLarge,
            tr("The file “%1” is too large to open (%2 MB; the limit is %3 MB).")
                .arg(info.fileName())
                .arg(PackageLimits::megabytesAbove(info.size()))
                .arg(limit / (1024 * 1024)));
    if (info.isDir())
        return packageLimits().folderError(path);
    return std::nullopt;
}

PackageLimits DocumentBase::packageLimits() const
{
    return PackageLimits();
}

bool DocumentBase::readFromFileWrapper(const FileWrapper& wrapper, const QString& typeName, Error* error)
{
    if (wrapper.isRegularFile())
        return readFromData(wrapper.regularFileContents(), typeName, error);
    Error::report(error,
        Error(errorDomain(), NotImplemented, tr("Documents of this kind cannot be opened from a folder.")));
    return false;
}

bool DocumentBase::readFromData(const QByteArray&, const QString&, Error* error)
{
    Error::report(
        error, Error(errorDomain(), NotImplemented, tr("Documents of this kind cannot be opened.")));
    return false;
}

std::optional<QByteArray> DocumentBase::dataOfType(const QString&, Error* error)
{
    Error::report(error, Error(errorDomain(), NotImplemented, tr("Documents of this kind cannot be saved.")));
    return std::nullopt;
}

FileWrapper DocumentBase::fileWrapperOfType(const QString& typeName, Error* error)
{
    const std::optional<QByteArray> data = dataOfType(typeName, error);
    if (!data)
        return FileWrapper();
    return FileWrapper::regularFile(*data);
}

bool DocumentBase::writeToPath(const QString& path, const QString& typeName, Error* error)
{
    return writeToPath(path, typeName, error, nullptr);
}

bool DocumentBase::writeToPath(
    const QString& path, const QString& typeName, Error* error, std::optional<QByteArray>* written)
{
    const PathBeingWritten writing(m_pathBeingWritten, absolute(path));

    Error failure;
    const FileWrapper wrapper = fileWrapperOfType(typeName, &failure);
    if (wrapper.isNull()) {
        if (failure.isNull())
            failure = Error(errorDomain(), NotImplemented, tr("Documents of this kind cannot be saved."));
        Error::report(error, failure);
        return false;
    }
    failure = wrapper.write(path);
    if (!failure.isNull()) {
        Error::report(error, failure);
        return false;
    }
    if (written && wrapper.isRegularFile())
        *written = wrapper.regularFileContents();
    return true;
}

bool DocumentBase::saveToPath(
    const QString& path, const QString& typeName, SaveOperation operation, Error* error)
{
    finishBackgroundWrite();
    const QString target = absolute(path);
    if (target.isEmpty()) {
        Error::report(error, Error(errorDomain(), NoFile, tr("There is no file to save to.")));
        return false;
    }
    const bool ownFile = !m_filePath.isEmpty() && target == m_filePath;
    if (ownFile && m_lastReadFailed
        && (operation == SaveOperation::Save || operation == SaveOperation::Autosave)) {
        Error::report(error,
            Error(errorDomain(), ReadFailedBefore,
                tr("The file “%1” could not be read, so it is not saved over. Save the document under "
                   "another name.")
                    .arg(QFileInfo(m_filePath).fileName())));
        return false;
    }
    if (ownFile && (operation == SaveOperation::Save || operation == SaveOperation::Autosave)) {
        // Never over what another program wrote, unasked; never bring back a file deleted on
        // purpose by a timer (an explicit Save does).
        const DiskState disk = fileStateOnDisk();
        if (disk == DiskState::Changed) {
            Error::report(error,
                Error(errorDomain(), ChangedOnDisk,
                    tr("The file “%1” was changed by another application.")
                        .arg(QFileInfo(m_filePath).fileName())));
            return false;
        }
        if (disk == DiskState::Missing && operation == SaveOperation::Autosave) {
            Error::report(error,
                Error(errorDomain(), MissingOnDisk,
                    tr("The file “%1” was moved or deleted. Save the document again to write it (File > "
                       "Save), or save it elsewhere (File > Save As…).")
                        .arg(QFileInfo(m_filePath).fileName())));
            return false;
        }
    }
    if (ownFile && operation == SaveOperation::Autosave)
        keepSavedVersion();
    // Stat after the write; the bytes are known already.
    std::optional<QByteArray> written;
    if (!writeToPath(target, typeName, error, &written))
        return false;
    if (operation != SaveOperation::SaveTo && operation != SaveOperation::AutosaveElsewhere) {
        // Not racy: the times are this write's own, and a look right after it need not read the
        // file back (a large document would be read again after every autosave).
        noteKnownFile(target, stampOf(target), written ? &*written : nullptr, false);
        m_fileMissing = false;
        m_outsideChangeTold = false;
    }

    switch (operation) {
    case SaveOperation::Save:
    case SaveOperation::SaveAs:
        // The document is named after its file from now on (an import's "… (converted)" too).
        if (!m_displayName.isEmpty()) {
            m_displayName.clear();
            Q_EMIT displayNameChanged();
        }
        setFilePath(target);
        setFileType(typeName);
        m_lastReadFailed = false;
        cancelScheduledAutosave();
        updateChangeCount(ChangeType::Cleared);
        // The changes are in a file now; the untitled copy has done its work, and the file is
        // the saved version.
        discardAutosavedContents();
        discardSavedVersion();
        Q_EMIT savedToFile(target);
        break;
    case SaveOperation::Autosave:
        updateChangeCount(ChangeType::Cleared);
        Q_EMIT savedToFile(target);
        break;
    case SaveOperation::AutosaveElsewhere:
        updateChangeCount(ChangeType::Autosaved);
        break;
    case SaveOperation::SaveTo:
        break;
    }
    return true;
}

bool DocumentBase::save(Error* error)
{
    if (m_filePath.isEmpty()) {
        Error::report(error, Error(errorDomain(), NoFile, tr("The document has no file yet.")));
        return false;
    }
    return saveToPath(m_filePath, m_fileType, SaveOperation::Save, error);
}

bool DocumentBase::autosave(Error* error)
{
    finishBackgroundWrite();
    cancelScheduledAutosave();
    if (!isDocumentEdited())
        return true;
    if (autosavesInPlace() && !m_filePath.isEmpty())
        return saveToPath(m_filePath, m_fileType, SaveOperation::Autosave, error);
    return autosaveToCopy(error);
}

namespace {

// Removes a copy the document keeps beside its file (a package copy is a folder; a link is
// removed, never followed) and forgets its path.
void removeKeptCopy(QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo copy(path);
    if (copy.isDir() && !copy.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    path.clear();
}

} // namespace

void DocumentBase::discardAutosavedContents()
{
    removeKeptCopy(m_autosavedContentsPath);
}

void DocumentBase::setAutosaveDelay(int milliseconds)
{
    m_autosaveDelay = qMax(0, milliseconds);
    if (m_autosaveDelay == 0)
        cancelScheduledAutosave();
}

void DocumentBase::cancelScheduledAutosave()
{
    if (m_autosaveScheduler) {
        if (m_idleAutosave)
            m_autosaveScheduler->cancel(m_idleAutosave);
        if (m_latestAutosave)
            m_autosaveScheduler->cancel(m_latestAutosave);
    }
    m_idleAutosave = 0;
    m_latestAutosave = 0;
    m_autosaveScheduler = nullptr;
}

void DocumentBase::scheduleAutosave()
{
    if (m_autosaveDelay <= 0 || m_closed)
        return;
    TimerScheduler& scheduler = controller().timerScheduler();
    if (m_autosaveScheduler && m_autosaveScheduler != &scheduler)
        cancelScheduledAutosave();
    m_autosaveScheduler = &scheduler;
    const QPointer<DocumentBase> guard(this);
    if (m_idleAutosave)
        scheduler.cancel(m_idleAutosave);
    m_idleAutosave = scheduler.schedule(m_autosaveDelay / 1000.0, [guard] {
        if (guard) {
            guard->m_idleAutosave = 0;
            guard->runScheduledAutosave();
        }
    });
    // The latest write is set once per run of unsaved changes and not moved by later ones.
    if (!m_latestAutosave && m_autosaveMaximumInterval > 0) {
        m_latestAutosave = scheduler.schedule(m_autosaveMaximumInterval / 1000.0, [guard] {
            if (guard) {
                guard->m_latestAutosave = 0;
                guard->runScheduledAutosave();
            }
        });
    }
}

void DocumentBase::holdAutosave()
{
    ++m_autosaveHolds;
}

void DocumentBase::releaseAutosave()
{
    if (m_autosaveHolds == 0)
        return;
    if (--m_autosaveHolds == 0 && !m_closed && isDocumentEdited())
        scheduleAutosave();
}

void DocumentBase::runScheduledAutosave()
{
    if (m_closed)
        return;
    if (m_autosaveHolds > 0) {
        // The answer may revert the text or keep another program's file: nothing is written
        // under the question. The last release schedules the write again.
        cancelScheduledAutosave();
        return;
    }
    if (const DocumentController::AutosaveHold& hold = controller().autosaveHold(); hold && hold()) {
        // Half-composed text is not written; the next pause writes it.
        const TimerScheduler::Handle latest = m_latestAutosave;
        m_latestAutosave = 0;
        if (latest && m_autosaveScheduler)
            m_autosaveScheduler->cancel(latest);
        scheduleAutosave();
        return;
    }
    if (autosaveInBackground())
        return;
    Error error;
    if (autosave(&error))
        return;
    if (error.domain == errorDomain() && error.code == ChangedOnDisk) {
        // Not a failure to tell: the outside change is asked about instead.
        checkFileOnDisk();
        return;
    }
    Q_EMIT autosaveFailed(error);
}

bool DocumentBase::revertToContentsOf(const QString& path, const QString& typeName, Error* error)
{
    finishBackgroundWrite();
    if (path.isEmpty()) {
        Error::report(error, Error(errorDomain(), NoFile, tr("The document has no file to revert to.")));
        return false;
    }
    const QString target = absolute(path);
    const bool ownFile = !m_filePath.isEmpty() && target == m_filePath;
    if (ownFile && !m_savedVersionPath.isEmpty() && !m_outsideChangeTold
        && fileStateOnDisk() == DiskState::Unchanged) {
        // The file holds this document's own autosaves: the saved version goes back into it.
        if (!restoreSavedVersion(error))
            return false;
    }
    const bool readFailedBefore = m_lastReadFailed;
    if (!readFromPath(path, typeName, error)) {
        // Nothing there to protect from being saved over: a Save may write the file again.
        if (!stampOf(path).exists)
            m_lastReadFailed = readFailedBefore;
        return false;
    }
    // What was just read is the saved version now.
    discardSavedVersion();
    m_undoManager->removeAllActions();
    setFilePath(path);
    setFileType(typeName);
    m_fileMissing = false;
    m_outsideChangeTold = false;
    updateChangeCount(ChangeType::Cleared);
    return true;
}

void DocumentBase::keepSavedVersion()
{
    if (!m_savedVersionPath.isEmpty() || m_filePath.isEmpty())
        return;
    // A file that grew past what this document reads (another program wrote into the package)
    // is not copied whole into memory: the autosave goes on without a saved version.
    if (sizeErrorBeforeReading(m_filePath))
        return;
    const QString folder = controller().autosaveFolder() + QLatin1Char('/') + savedVersionsFolderName();
    // The leaf is made of a fresh name and the file's own name, and checked to stay a leaf.
    const std::optional<QString> copy = Paths::childPath(folder,
        QUuid::createUuid().toString(QUuid::WithoutBraces).left(8) + QLatin1Char(' ')
            + QFileInfo(m_filePath).fileName());
    if (!copy || !QDir().mkpath(folder))
        return;
    Error ignored;
    const FileWrapper saved = FileWrapper::read(m_filePath, &ignored);
    if (saved.isNull() || !saved.write(*copy).isNull())
        return;
    m_savedVersionPath = *copy;
}

void DocumentBase::discardSavedVersion()
{
    removeKeptCopy(m_savedVersionPath);
}

bool DocumentBase::restoreSavedVersion(Error* error)
{
    Error failure;
    const FileWrapper saved = FileWrapper::read(m_savedVersionPath, &failure);
    if (saved.isNull()) {
        Error::report(error, failure);
        return false;
    }
    failure = saved.write(m_filePath);
    if (!failure.isNull()) {
        Error::report(error, failure);
        return false;
    }
    return true;
}

DocumentBase::FileStamp DocumentBase::stampOf(const QString& path)
{
    FileStamp stamp;
    struct stat status { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(status.st_mode);
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    // The status-change time moves with every write and cannot be set back by a copying tool.
    stamp.changeTime = qint64(status.st_ctim.tv_sec) * 1000000000 + qint64(status.st_ctim.tv_nsec);
    if (S_ISDIR(status.st_mode)) {
        // A member written over in place leaves the package folder's own times alone.
        stamp.directory = true;
        QStringList entries;
        QDirIterator members(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (members.hasNext()) {
            const QString member = members.next();
            struct stat entry { };
            if (::lstat(QFile::encodeName(member).constData(), &entry) != 0)
                continue;
            // Times move in ticks of a few milliseconds: the bytes of members the size of a text
            // are compared too, so a write in the same tick as ours still shows.
            QByteArray contents;
            if (S_ISREG(entry.st_mode) && entry.st_size <= comparedMemberSize) {
                QFile file(member);
                if (file.open(QIODevice::ReadOnly))
                    contents = digestOf(file.readAll()).toHex();
            }
            entries.append(member.mid(path.size()) + QLatin1Char('\t') + QString::fromLatin1(contents)
                + QLatin1Char('\t') + QString::number(entry.st_ino) + QLatin1Char('\t')
                + QString::number(qint64(entry.st_size)) + QLatin1Char('\t')
                + QString::number(qint64(entry.st_mtim.tv_sec) * 1000000000 + entry.st_mtim.tv_nsec)
                + QLatin1Char('\t')
                + QString::number(qint64(entry.st_ctim.tv_sec) * 1000000000 + entry.st_ctim.tv_nsec));
        }
        entries.sort();
        stamp.tree = digestOf(entries.join(QLatin1Char('\n')).toUtf8());
    }
    return stamp;
}

QByteArray DocumentBase::digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

void DocumentBase::noteKnownFile(
    const QString& path, FileStamp stamp, const QByteArray* contents, bool mayBeRacy)
{
    if (contents && stamp.regular)
        stamp.digest = digestOf(*contents);
    stamp.racy = mayBeRacy && stamp.exists && nanosecondsSinceEpoch() - stamp.changeTime < racyInterval;
    m_knownFilePath = absolute(path);
    m_knownFile = stamp;
}

bool DocumentBase::watchesFileOnDisk() const
{
    return !m_filePath.isEmpty() && m_knownFilePath == m_filePath && m_knownFile.exists
        && (m_knownFile.regular || m_knownFile.directory);
}

DocumentBase::DiskState DocumentBase::fileStateOnDisk() const
{
    if (!watchesFileOnDisk())
        return DiskState::Unchanged;
    FileStamp now = stampOf(m_filePath);
    if (!now.exists)
        return DiskState::Missing;
    if (m_knownFile.directory) {
        // A package: compared by its entries (a package written in the same tick with the same
        // sizes is not told apart).
        return now.sameFile(m_knownFile) ? DiskState::Unchanged : DiskState::Changed;
    }
    // Something that is no file (a folder) holds no text to lose; writing there fails and says so.
    if (!now.regular)
        return DiskState::Unchanged;
    const bool sameTimes = now.sameFile(m_knownFile);
    if (sameTimes && !m_knownFile.racy)
        return DiskState::Unchanged;
    // Touched, copied over with the same bytes, or replaced by an identical file: no change.
    constexpr qint64 largestCompared = qint64(256) * 1024 * 1024;
    if (!m_knownFile.digest.isEmpty() && now.size == m_knownFile.size && now.size <= largestCompared) {
        QFile file(m_filePath);
        if (file.open(QIODevice::ReadOnly) && digestOf(file.readAll()) == m_knownFile.digest) {
            now.digest = m_knownFile.digest;
            now.racy = nanosecondsSinceEpoch() - now.changeTime < racyInterval;
            m_knownFile = now;
            return DiskState::Unchanged;
        }
        return DiskState::Changed;
    }
    return sameTimes ? DiskState::Unchanged : DiskState::Changed;
}

void DocumentBase::checkFileOnDisk()
{
    if (m_closed)
        return;
    // The look may come from the watcher seeing this document's own write.
    finishBackgroundWrite();
    switch (fileStateOnDisk()) {
    case DiskState::Unchanged:
        m_fileMissing = false;
        return;
    case DiskState::Missing:
        if (m_fileMissing)
            return;
        m_fileMissing = true;
        // The text now lives only here: it counts as unsaved, so nothing lets it go unasked.
        // (Already unsaved, its autosave keeps its time.)
        if (!isDocumentEdited())
            updateChangeCount(ChangeType::Done);
        Q_EMIT fileMissingOnDisk();
        return;
    case DiskState::Changed:
        break;
    }
    m_fileMissing = false;
    if (!isDocumentEdited()) {
        Error error;
        if (revertToContentsOf(m_filePath, m_fileType, &error))
            Q_EMIT reloadedFromDisk();
        else
            Q_EMIT reloadFromDiskFailed(error);
        return;
    }
    if (m_outsideChangeTold)
        return;
    m_outsideChangeTold = true;
    Q_EMIT fileChangedOnDisk();
}

void DocumentBase::adoptFileOnDisk()
{
    if (m_filePath.isEmpty())
        return;
    const FileStamp now = stampOf(m_filePath);
    // No digest: the next look at the file goes by its identity and times alone.
    noteKnownFile(m_filePath, now, nullptr, false);
    m_outsideChangeTold = false;
    m_fileMissing = !now.exists;
    if (isDocumentEdited())
        scheduleAutosave();
}

DocumentController& DocumentBase::controller() const
{
    if (auto* owner = qobject_cast<DocumentController*>(parent()))
        return *owner;
    return DocumentController::shared();
}

void DocumentBase::makeWindowControllers()
{
    if (QObject* windowController = controller().makeWindowController(*this))
        addWindowController(windowController);
}

void DocumentBase::addWindowController(QObject* controller)
{
    if (controller && !m_windowControllers.contains(controller))
        m_windowControllers.append(controller);
}

void DocumentBase::removeWindowController(QObject* controller)
{
    m_windowControllers.removeAll(controller);
}

QList<QObject*> DocumentBase::windowControllers() const
{
    QList<QObject*> result;
    for (const QPointer<QObject>& controller : m_windowControllers) {
        if (controller)
            result.append(controller.data());
    }
    return result;
}

void DocumentBase::showWindows()
{
    Q_EMIT showWindowsRequested();
}

void DocumentBase::close()
{
    if (m_closed)
        return;
    finishBackgroundWrite();
    m_closed = true;
    cancelScheduledAutosave();
    discardSavedVersion();
    Q_EMIT willClose();
    m_windowControllers.clear();
    if (auto* controller = qobject_cast<DocumentController*>(parent()))
        controller->removeDocument(this);
}

// --- Timed autosave on a worker thread ------------------------------------------------------

DocumentBase::BackgroundData DocumentBase::backgroundDataOfType(const QString&)
{
    return {};
}

bool DocumentBase::autosaveInBackground()
{
    if (m_backgroundWrite || !controller().writesInBackground() || !autosavesInPlace() || m_filePath.isEmpty()
        || !isDocumentEdited() || m_lastReadFailed || fileStateOnDisk() != DiskState::Unchanged)
        return false;
    BackgroundData data;
    {
        const PathBeingWritten writing(m_pathBeingWritten, m_filePath);
        data = backgroundDataOfType(m_fileType);
    }
    if (!data)
        return false;
    cancelScheduledAutosave();
    keepSavedVersion();
    auto write = std::make_shared<BackgroundWrite>();
    write->path = m_filePath;
    write->data = std::move(data);
    write->changeCount = m_changeCount;
    // Typing from here on is a change of its own, as after a write on the main thread.
    m_undoManager->breakCoalescing();
    m_backgroundWrite = write;
    const QPointer<DocumentBase> guard(this);
    QThreadPool::globalInstance()->start([write, guard] {
        // Handed back to the main thread, where it is taken in unless something took it in
        // first; a document destroyed after this drops the call with its other pending events.
        write->run([&write, &guard] {
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, write] {
                    if (guard && guard->m_backgroundWrite == write)
                        guard->finishBackgroundWrite();
                },
                Qt::QueuedConnection);
        });
    });
    return true;
}

void DocumentBase::finishBackgroundWrite()
{
    if (!m_backgroundWrite)
        return;
    const std::shared_ptr<BackgroundWrite> write = std::move(m_backgroundWrite);
    write->wait();
    if (!write->error.isNull()) {
        // The file keeps what it had (the write is atomic); the text stays unsaved.
        Q_EMIT autosaveFailed(write->error);
        return;
    }
    noteKnownFile(write->path, write->stamp, nullptr, false);
    m_fileMissing = false;
    m_outsideChangeTold = false;
    if (m_changeCount == write->changeCount) {
        updateChangeCount(ChangeType::Cleared);
    } else {
        // Changes made while the write ran are not in the file.
        m_changeCount -= write->changeCount;
        notifyEditedState();
    }
    Q_EMIT savedToFile(write->path);
}

bool DocumentBase::autosaveToCopy(Error* error)
{
    if (!isDocumentEdited())
        return true;
    // Every such write of one document goes to the same copy: the quit keeps it and a folder
    // window's pane keeps the text it shows again, and the next start must find one copy. The
    // copy of a document with a file is named after it, so the next start says whose text it is.
    DocumentController& documents = controller();
    const QString copyType = autosavingFileType();
    if (m_autosavedContentsPath.isEmpty()) {
        const QString name
            = m_filePath.isEmpty() ? QString() : DocumentController::recoveredName(displayName());
        QString copy = documents.autosaveCopyPath(name, m_fileType, copyType);
        // A type the controller does not know (a folder window's file) keeps its file's extension,
        // so the next start reads the copy as what it is.
        if (const QString extension = QFileInfo(m_filePath).suffix();
            documents.preferredExtensionForType(copyType).isEmpty() && !extension.isEmpty())
            copy += QLatin1Char('.') + extension;
        m_autosavedContentsPath = copy;
    }
    // The copy's name follows the document's type (a stylesheet of another format changed it
    // since the copy was first written), so the next start brings it back of the type it has.
    const QString previous = m_autosavedContentsPath;
    const QString copy = documents.autosaveCopyPathForTypes(previous, m_fileType, copyType);
    if (!saveToPath(copy, copyType, SaveOperation::AutosaveElsewhere, error))
        return false;
    if (copy != previous) {
        m_autosavedContentsPath = copy;
        QString old = previous;
        removeKeptCopy(old);
    }
    return true;
}

} // namespace tw
