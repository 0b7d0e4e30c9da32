#include "platform/FileWrapper.h"

#include "platform/Paths.h"
#include "platform/Sentences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

class FileWrapperData : public QSharedData {
public:
    FileWrapper::Kind kind = FileWrapper::Kind::Null;
    QString filename;
    QString preferredFilename;
    QByteArray contents;
    QMap<QString, FileWrapper> children;
};

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileWrapper", text);
}

Error makeError(FileWrapper::ErrorCode code, const QString& description)
{
    return Error(FileWrapper::errorDomain(), code, description);
}

Error readError(const QString& path)
{
    return makeError(
        FileWrapper::ReadFailed, tr("The file “%1” couldn’t be read.").arg(QDir::toNativeSeparators(path)));
}

// `reason` as the sentence that follows "The file “…” couldn’t be saved.", which names the
// file already: the system's reasons come without a full stop, and some name the file again by
// its whole path ("Existing file /a/b is not writable").
QString reasonSentence(const QString& path, const QString& reason)
{
    QString sentence = reason;
    const QString native = QDir::toNativeSeparators(path);
    if (!path.isEmpty()) {
        sentence.replace(native, tr("it"));
        sentence.replace(path, tr("it"));
    }
    return Sentences::sentence(sentence);
}

// Why a save file at `path` did not open: a file this user may not write is said so plainly
// (the device's own words name the whole path again), any other reason is the device's.
QString openRefusal(const QString& path, const QSaveFile& file)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isDir() && !target.isWritable())
        return tr("You don’t have permission to change it.");
    return file.errorString();
}

Error writeError(const QString& path, const QString& reason = QString())
{
    return makeError(FileWrapper::WriteFailed,
        Sentences::join({ tr("The file “%1” couldn’t be saved.").arg(QDir::toNativeSeparators(path)),
            reasonSentence(path, reason) }));
}

// The longest file name, in bytes of its file-system encoding, that Linux file systems take.
constexpr qsizetype maximumNameBytes = 255;

// Set when the last component of `path` is longer than a file system takes.
Error nameLengthError(const QString& path)
{
    const qsizetype bytes = QFile::encodeName(QFileInfo(path).fileName()).size();
    if (bytes <= maximumNameBytes)
        return Error();
    return makeError(FileWrapper::WriteFailed,
        tr("The file “%1” couldn’t be saved: its name is %2 bytes long, and a name may have at most %3.")
            .arg(QDir::toNativeSeparators(path))
            .arg(bytes)
            .arg(maximumNameBytes));
}

Error unsafeNameError(const QString& name)
{
    return makeError(FileWrapper::UnsafeName, tr("“%1” is not a valid file name.").arg(name));
}

// The name without its extension and the extension with its dot; a leading dot starts no
// extension (".hidden" has none).
void splitExtension(const QString& name, QString* stem, QString* extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) {
        *stem = name;
        extension->clear();
    } else {
        *stem = name.left(dot);
        *extension = name.mid(dot);
    }
}

// Reads a regular file without following a link at its last component and without blocking
// on a pipe that replaced it since it was examined.
bool readRegularFile(const QString& path, QByteArray* contents, Error* error)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno == ELOOP ? makeError(FileWrapper::SymbolicLink,
                     tr("“%1” is a symbolic link.").arg(QDir::toNativeSeparators(path)))
                                : readError(path);
        return false;
    }
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *error = makeError(FileWrapper::UnsupportedFileType,
            tr("“%1” is not a regular file or folder.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = readError(path);
        return false;
    }
    *contents = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = readError(path);
        return false;
    }
    if (contents->isNull())
        *contents = QByteArray(""); // an empty file still has (empty) contents
    return true;
}

FileWrapper readPath(const QString& path, Error* error)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        *error = makeError(
            FileWrapper::SymbolicLink, tr("“%1” is a symbolic link.").arg(QDir::toNativeSeparators(path)));
        return FileWrapper();
    }
    if (!info.exists()) {
        *error = readError(path);
        return FileWrapper();
    }
    if (info.isDir()) {
        const QStringList names = QDir(path).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QMap<QString, FileWrapper> children;
        for (const QString& name : names) {
            const std::optional<QString> childPath = Paths::childPath(path, name);
            if (!childPath) {
                *error = unsafeNameError(name);
                return FileWrapper();
            }
            FileWrapper child = readPath(*childPath, error);
            if (child.isNull())
                return FileWrapper();
            children.insert(name, child);
        }
        FileWrapper folder = FileWrapper::directory(children, info.fileName());
        folder.setFilename(info.fileName());
        return folder;
    }
    QByteArray contents;
    if (!readRegularFile(path, &contents, error))
        return FileWrapper();
    FileWrapper file = FileWrapper::regularFile(contents, info.fileName());
    file.setFilename(info.fileName());
    return file;
}

Error validate(const FileWrapper& wrapper)
{
    if (wrapper.isNull())
        return makeError(FileWrapper::WriteFailed, tr("There is nothing to save."));
    const QMap<QString, FileWrapper> children = wrapper.fileWrappers();
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        if (!Paths::isSafeLeafName(it.key()))
            return unsafeNameError(it.key());
        if (Error error = validate(it.value()))
            return error;
    }
    return Error();
}

QString& backupFolderSetting()
{
    static QString folder;
    return folder;
}

// Writes `bytes` over the file at `path` in place (no temporary file).
bool writeInPlace(const QString& path, const QByteArray& bytes, QString* reason)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = openRefusal(path, file);
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *reason = errno != 0 ? QString::fromLocal8Bit(strerror(errno)) : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

// The write of a file whose folder is closed to us (see FileWrapper::setDirectWriteBackupFolder).
// `refusal` is why the ordinary write could not start.
Error writeDirectly(const QString& path, const QByteArray& contents, const QString& refusal)
{
    const QString folder = backupFolderSetting();
    const QFileInfo target(path);
    if (folder.isEmpty() || !target.isFile() || !target.isWritable()
        || QFileInfo(target.absolutePath()).isWritable())
        return writeError(path, refusal);
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly))
        return writeError(path, refusal);
    const QByteArray before = old.readAll();
    old.close();
    // The old bytes are safe before the file is touched.
    const QString backups = QDir(folder).filePath(QStringLiteral(".direct-write"));
    const QString backup = QDir(backups).filePath(
        QString::number(QRandomGenerator::global()->generate64(), 16) + u'-' + target.fileName().left(180));
    QString reason;
    if (!QDir().mkpath(backups) || !writeInPlace(backup, before, &reason))
        return writeError(path, refusal);
    if (writeInPlace(path, contents, &reason)) {
        QFile::remove(backup);
        return Error();
    }
    QString restoreReason;
    if (writeInPlace(path, before, &restoreReason)) {
        QFile::remove(backup);
        return writeError(path, reason);
    }
    return writeError(path,
        Sentences::join({ reasonSentence(path, reason),
            tr("The file may be cut short; its earlier content is kept in “%1”.")
                .arg(QDir::toNativeSeparators(backup)) }));
}

Error writeRegularFile(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeDirectly(path, contents, openRefusal(path, file));
    errno = 0;
    // QSaveFile::commit() can report success after its final flush failed, so the data is
    // flushed and checked first.
    if (file.write(contents) != contents.size() || !file.flush()) {
        // A short write leaves the device's error string unset; errno says why (a full disk, a
        // file-size limit).
        const QString reason = errno != 0 ? QString::fromLocal8Bit(strerror(errno)) : file.errorString();
        file.cancelWriting();
        return writeError(path, reason);
    }
    if (!file.commit())
        return writeError(path, file.errorString());
    return Error();
}

// Writes the children of `wrapper` into the existing, empty folder `folder`.
Error writeChildren(const QString& folder, const FileWrapper& wrapper)
{
    const QMap<QString, FileWrapper> children = wrapper.fileWrappers();
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        const std::optional<QString> childPath = Paths::childPath(folder, it.key());
        if (!childPath)
            return unsafeNameError(it.key());
        if (Error error = nameLengthError(*childPath))
            return error;
        if (it.value().isDirectory()) {
            if (::mkdir(QFile::encodeName(*childPath).constData(), 0777) != 0)
                return writeError(*childPath, QString::fromLocal8Bit(strerror(errno)));
            if (Error error = writeChildren(*childPath, it.value()))
                return error;
        } else if (Error error = writeRegularFile(*childPath, it.value().regularFileContents())) {
            return error;
        }
    }
    return Error();
}

bool existsWithoutFollowing(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// A hidden name next to `target` that cannot collide: the start of the target's name (short
// enough that the whole stays within a file system's name length), the purpose and a random
// suffix.
QString siblingName(const QString& target, const char* purpose)
{
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1String("/.") + info.fileName().left(64) + u'.'
        + QLatin1String(purpose) + u'-' + QString::number(QRandomGenerator::global()->generate64(), 36);
}

// A new, empty folder next to `target` (siblingName); empty and `reason` when none can be made.
QString makeSiblingFolder(const QString& target, const char* purpose, QString* reason)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = siblingName(target, purpose);
        if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0)
            return candidate;
        *reason = QString::fromLocal8Bit(strerror(errno));
        if (errno != EEXIST)
            break;
    }
    return QString();
}

void removeTree(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// Puts the folder `built` at `target`, replacing whatever is there.
Error moveIntoPlace(const QString& built, const QString& target)
{
    const QByteArray from = QFile::encodeName(built);
    const QByteArray to = QFile::encodeName(target);
    if (!existsWithoutFollowing(target)) {
        if (::rename(from.constData(), to.constData()) == 0)
            return Error();
        return writeError(target, QString::fromLocal8Bit(strerror(errno)));
    }
#ifdef RENAME_EXCHANGE
    // One atomic step: the new folder takes the target's name, the old one the temporary name.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        removeTree(built);
        return Error();
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return writeError(target, QString::fromLocal8Bit(strerror(errno)));
#endif
    // File systems without an exchange: move the old item aside, then the new one in.
    const QString aside = siblingName(target, "old");
    const QByteArray asideName = QFile::encodeName(aside);
    if (::rename(to.constData(), asideName.constData()) != 0)
        return writeError(target, QString::fromLocal8Bit(strerror(errno)));
    if (::rename(from.constData(), to.constData()) != 0) {
        const int failure = errno;
        ::rename(asideName.constData(), to.constData());
        return writeError(target, QString::fromLocal8Bit(strerror(failure)));
    }
    removeTree(aside);
    return Error();
}

} // namespace

QString FileWrapper::errorDomain()
{
    return QStringLiteral("com.fernvaleworks.Tarnwick.filewrapper");
}

FileWrapper::FileWrapper()
    : d(new FileWrapperData)
{
}

FileWrapper::FileWrapper(const FileWrapper& other) = default;
FileWrapper::FileWrapper(FileWrapper&& other) noexcept = default;
FileWrapper& FileWrapper::operator=(const FileWrapper& other) = default;
FileWrapper& FileWrapper::operator=(FileWrapper&& other) noexcept = default;
FileWrapper::~FileWrapper() = default;

FileWrapper FileWrapper::regularFile(const QByteArray& contents, const QString& preferredFilename)
{
    FileWrapper wrapper;
    wrapper.d->kind = Kind::RegularFile;
    wrapper.d->contents = contents.isNull() ? QByteArray("") : contents;
    wrapper.d->preferredFilename = preferredFilename;
    return wrapper;
}

FileWrapper FileWrapper::directory(
    const QMap<QString, FileWrapper>& children, const QString& preferredFilename)
{
    FileWrapper wrapper;
    wrapper.d->kind = Kind::Directory;
    wrapper.d->preferredFilename = preferredFilename;
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        FileWrapper child = it.value();
        child.d->filename = it.key();
        if (child.d->preferredFilename.isEmpty())
            child.d->preferredFilename = it.key();
        wrapper.d->children.insert(it.key(), child);
    }
    return wrapper;
}

FileWrapper FileWrapper::read(const QString& path, Error* error)
{
    Error failure;
    FileWrapper wrapper = readPath(path, &failure);
    if (error)
        *error = failure;
    return wrapper;
}

FileWrapper::Kind FileWrapper::kind() const
{
    return d->kind;
}

QString FileWrapper::filename() const
{
    return d->filename;
}

void FileWrapper::setFilename(const QString& filename)
{
    d->filename = filename;
}

QString FileWrapper::preferredFilename() const
{
    return d->preferredFilename;
}

void FileWrapper::setPreferredFilename(const QString& preferredFilename)
{
    d->preferredFilename = preferredFilename;
}

QByteArray FileWrapper::regularFileContents() const
{
    return d->kind == Kind::RegularFile ? d->contents : QByteArray();
}

QMap<QString, FileWrapper> FileWrapper::fileWrappers() const
{
    return d->kind == Kind::Directory ? d->children : QMap<QString, FileWrapper>();
}

FileWrapper FileWrapper::fileWrapper(const QString& name) const
{
    return d->children.value(name);
}

QString FileWrapper::addFileWrapper(const FileWrapper& child)
{
    if (d->kind != Kind::Directory || child.isNull())
        return QString();
    const QString preferred = child.preferredFilename();
    if (!Paths::isSafeLeafName(preferred))
        return QString();
    QString name = preferred;
    if (d->children.contains(name)) {
        QString stem;
        QString extension;
        splitExtension(preferred, &stem, &extension);
        for (int number = 2; d->children.contains(name); ++number)
            name = stem + u' ' + QString::number(number) + extension;
    }
    FileWrapper added = child;
    added.d->filename = name;
    d->children.insert(name, added);
    return name;
}

QString FileWrapper::addRegularFile(const QByteArray& contents, const QString& preferredFilename)
{
    return addFileWrapper(regularFile(contents, preferredFilename));
}

bool FileWrapper::removeFileWrapper(const QString& name)
{
    if (d->kind != Kind::Directory || !d->children.contains(name))
        return false;
    d->children.remove(name);
    return true;
}

void FileWrapper::setDirectWriteBackupFolder(const QString& folder)
{
    backupFolderSetting() = folder;
}

QString FileWrapper::directWriteBackupFolder()
{
    return backupFolderSetting();
}

Error FileWrapper::write(const QString& destination) const
{
    if (Error error = validate(*this))
        return error;
    const QString path = QDir::cleanPath(destination);
    if (Error error = nameLengthError(path))
        return error;
    if (isRegularFile())
        return writeRegularFile(path, d->contents);

    QString reason;
    const QString built = makeSiblingFolder(path, "new", &reason);
    if (built.isEmpty())
        return writeError(path, reason);
    if (Error error = writeChildren(built, *this)) {
        removeTree(built);
        return error;
    }
    if (Error error = moveIntoPlace(built, path)) {
        removeTree(built);
        return error;
    }
    return Error();
}

} // namespace tw
