/*
 * Unpacks a zip archive from memory in two passes. The first walks the archive's directory, turns
 * names into path components, applies the limits and collects the accepted entries; a refusal ends
 * the call with nothing written. The second goes through that list in archive order, making
 * folders or inflating files below the destination, and tests the disk for links as it goes, since
 * earlier entries and older contents shape it. Failures reach the caller's error pointer together
 * with an empty result. The open archive borrows the caller's bytes, which must stay unchanged
 * until the call ends.
 */
#include "platform/ZipArchiveReader.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace tw {

namespace {

constexpr zip_uint32_t UnixFileTypeMask = 0170000;
constexpr zip_uint32_t UnixRegularFile = 0100000;
constexpr zip_uint32_t UnixDirectory = 0040000;
constexpr qint64 ChunkSize = 64 * 1024;

Error makeError(int code, const QString& description)
{
    return Error(ZipArchiveReader::errorDomain(), code, description);
}

// Discarding closes the archive without writing anything back and also frees the source it was
// opened from.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ArchivePointer = std::unique_ptr<zip_t, ArchiveCloser>;
using FilePointer = std::unique_ptr<zip_file_t, FileCloser>;

struct Entry {
    // Position in the archive, not in the accepted list: skipped entries leave gaps, and
    // writeEntry opens the entry by this number.
    zip_uint64_t index = 0;
    QStringList components;
    bool directory = false;
    qint64 size = 0;
};

// Components of a safe relative name; none when the name could point outside the destination.
std::optional<QStringList> safeComponents(const QString& name, bool* directory)
{
    *directory = name.endsWith(u'/');
    // Only one slash is cut off: "notes/ch1/" gives the components "notes" and "ch1", while
    // "notes//" still has an empty component to be judged below.
    const QString path = *directory ? name.chopped(1) : name;
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\'))
        return std::nullopt;
    // "C:..." would be a drive on another system; refused so the archive means the same
    // everywhere.
    if (path.size() >= 2 && path.at(1) == u':')
        return std::nullopt;
    const QStringList components = path.split(u'/');
    for (const QString& component : components) {
        if (!Paths::isSafeLeafName(component))
            return std::nullopt;
    }
    return components;
}

QString zipErrorText(zip_t* archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// True when nothing on the way from `root` to `components` (excluded: the last one unless
// `includeLast`) is a symbolic link or something that is not a folder.
bool pathIsPlain(const QString& root, const QStringList& components, bool includeLast)
{
    QString path = root;
    const qsizetype count = includeLast ? components.size() : components.size() - 1;
    for (qsizetype i = 0; i < count; ++i) {
        path += u'/' + components.at(i);
        const QFileInfo info(path);
        // Tested before exists(), which follows links and is false for one whose target is gone.
        if (info.isSymLink())
            return false;
        // Only the components before the last have to be folders; with `includeLast` the last is
        // tested for being a link alone, so an existing file there can be replaced.
        if (info.exists() && i < components.size() - 1 && !info.isDir())
            return false;
    }
    return true;
}

// Makes the folders `components` below `root`; what stood in the way, as a phrase, or an empty
// string on success.
QString makeFolders(const QString& root, const QStringList& components)
{
    const QString taken = QStringLiteral("its folder is taken by another item");
    QString path = root;
    for (const QString& component : components) {
        path += u'/' + component;
        const QFileInfo info(path);
        // isDir() follows links, so a link to a folder would pass as a folder if this test came
        // later.
        if (info.isSymLink())
            return taken;
        if (info.isDir())
            continue;
        if (info.exists())
            return taken;
        if (::mkdir(QFile::encodeName(path).constData(), 0755) != 0) {
            if (errno == ENAMETOOLONG)
                return QStringLiteral("its path (%1 characters) is too long for the file system")
                    .arg(path.size());
            return QString::fromLocal8Bit(strerror(errno));
        }
        // mkdir's mode is reduced by the process's umask, so 0755 is set again explicitly; under
        // umask 077 the folder would otherwise be 0700.
        QFile::setPermissions(path,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther);
    }
    return QString();
}

bool writeEntry(zip_t* archive, const Entry& entry, const QString& root, Error* error)
{
    const QString name = entry.components.join(u'/');
    // The last component is included because opening the file would follow a link there and
    // overwrite its target. For a single component such as "a.txt" makeFolders gets an empty list
    // and succeeds without doing anything.
    const QString problem = pathIsPlain(root, entry.components, true)
        ? makeFolders(root, entry.components.mid(0, entry.components.size() - 1))
        : QStringLiteral("its folder is taken by another item");
    if (!problem.isEmpty()) {
        Error::report(error,
            makeError(ZipArchiveReader::ExtractionFailed,
                QStringLiteral("The archive entry \"%1\" cannot be unpacked: %2.").arg(name, problem)));
        return false;
    }
    FilePointer file(zip_fopen_index(archive, entry.index, 0));
    if (!file) {
        Error::report(error,
            makeError(ZipArchiveReader::ExtractionFailed,
                QStringLiteral("The archive entry \"%1\" cannot be read: %2.")
                    .arg(name, zipErrorText(archive))));
        return false;
    }
    QFile out(root + u'/' + name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Error::report(error,
            makeError(ZipArchiveReader::ExtractionFailed,
                QStringLiteral("The archive entry \"%1\" cannot be written: %2.")
                    .arg(name, out.errorString())));
        return false;
    }
    // Set before the data goes in, and also for a file that was already there, whose old
    // permissions truncating would keep.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QByteArray buffer(ChunkSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // One byte more than the declared size is asked for, so an entry that inflates beyond
        // it is caught without reading the rest.
        const qint64 wanted = std::min<qint64>(ChunkSize, entry.size - total + 1);
        // For a declared size of 100000 the requests are 65536 and then 34465 bytes; after 34464
        // arrive, one last byte is asked for and a read of 0 ends the loop. The request never
        // drops below 1, because a total beyond the size returns first, so 0 here means the end of
        // the data.
        const zip_int64_t read = zip_fread(file.get(), buffer.data(), zip_uint64_t(wanted));
        if (read < 0) {
            Error::report(error,
                makeError(ZipArchiveReader::ExtractionFailed,
                    QStringLiteral("The archive entry \"%1\" is damaged: %2.")
                        .arg(name, QString::fromUtf8(zip_file_strerror(file.get())))));
            return false;
        }
        if (read == 0)
            break;
        total += read;
        // Comes before the write, so the chunk that exceeds the size is not written at all.
        if (total > entry.size) {
            Error::report(error,
                makeError(ZipArchiveReader::EntryTooLarge,
                    QStringLiteral("The archive entry \"%1\" holds more data than it declares.").arg(name)));
            return false;
        }
        if (out.write(buffer.constData(), read) != read) {
            Error::report(error,
                makeError(ZipArchiveReader::ExtractionFailed,
                    QStringLiteral("The archive entry \"%1\" cannot be written: %2.")
                        .arg(name, out.errorString())));
            return false;
        }
    }
    if (total != entry.size) {
        Error::report(error,
            makeError(ZipArchiveReader::ExtractionFailed,
                QStringLiteral("The archive entry \"%1\" is shorter than it declares.").arg(name)));
        return false;
    }
    // QFile buffers its writes, so a full disk may show only here; the destructor would close the
    // file without reporting it.
    if (!out.flush()) {
        Error::report(error,
            makeError(ZipArchiveReader::ExtractionFailed,
                QStringLiteral("The archive entry \"%1\" cannot be written: %2.")
                    .arg(name, out.errorString())));
        return false;
    }
    return true;
}

} // namespace

QString ZipArchiveReader::errorDomain()
{
    return QStringLiteral("ZipArchiveReader");
}

std::optional<QString> ZipArchiveReader::extract(
    const QByteArray& bytes, const QString& destination, Error* error, const Limits& limits)
{
    if (!QFileInfo(destination).isDir() || QFileInfo(destination).isSymLink()) {
        Error::report(error,
            makeError(ExtractionFailed,
                QStringLiteral("The folder to unpack into does not exist: %1").arg(destination)));
        return std::nullopt;
    }
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The source refers to `bytes` without copying; the archive is discarded before returning.
    zip_source_t* source
        = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zipError);
    // Opening hands the source over to the archive only on success. After a failure it still
    // belongs to this function and is freed below, while a null archive pointer calls no closer.
    // ZIP_CHECKCONS adds stricter consistency checks, and an archive that fails them is not
    // opened.
    ArchivePointer archive(
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr);
    if (!archive) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&zipError));
        if (source)
            zip_source_free(source);
        zip_error_fini(&zipError);
        Error::report(error,
            makeError(
                NotAnArchive, QStringLiteral("The file is not a readable zip archive: %1.").arg(reason)));
        return std::nullopt;
    }
    zip_error_fini(&zipError);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > limits.maximumEntryCount) {
        Error::report(error,
            makeError(ArchiveTooLarge,
                QStringLiteral("The archive has more than %1 entries.").arg(limits.maximumEntryCount)));
        return std::nullopt;
    }

    // Everything is checked before the first byte is written.
    QList<Entry> entries;
    qint64 totalSize = 0;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            Error::report(error,
                makeError(NotAnArchive,
                    QStringLiteral("The archive's directory is damaged: %1.")
                        .arg(zipErrorText(archive.get()))));
            return std::nullopt;
        }
        const QString name = QString::fromUtf8(stat.name);
        // Matches at the archive's root only, and comes before the name, type and size checks, so
        // such entries are neither refused nor counted in the total size.
        if (name.startsWith(QStringLiteral("__MACOSX/")))
            continue;
        Entry entry;
        entry.index = index;
        const std::optional<QStringList> components = safeComponents(name, &entry.directory);
        if (!components) {
            Error::report(error,
                makeError(UnsafeEntryName,
                    QStringLiteral(
                        "The archive entry \"%1\" has an unsafe name: it is absolute or leaves its folder.")
                        .arg(name)));
            return std::nullopt;
        }
        entry.components = *components;

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // A trailing slash has already set `directory`; a Unix folder mode can also set it, but
        // nothing clears it. Entries recorded under another system skip this test, and folders
        // among them are known by name alone.
        if (zip_file_get_external_attributes(archive.get(), index, 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            // The mode is in the upper 16 bits: 0100644 gives 0100000, a regular file, while a
            // link's 0120777 gives 0120000 and is refused. A type of 0 means none was recorded,
            // and the entry is accepted.
            const zip_uint32_t type = (attributes >> 16) & UnixFileTypeMask;
            if (type == UnixDirectory)
                entry.directory = true;
            else if (type != 0 && type != UnixRegularFile) {
                Error::report(error,
                    makeError(UnsupportedEntryType,
                        QStringLiteral("The archive entry \"%1\" is a symbolic link or special file, which "
                                       "is not allowed.")
                            .arg(name)));
                return std::nullopt;
            }
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            Error::report(error,
                makeError(
                    EncryptedEntry, QStringLiteral("The archive entry \"%1\" is encrypted.").arg(name)));
            return std::nullopt;
        }
        if (!entry.directory) {
            // Compared unsigned before the conversion to qint64 below, where a huge declared size
            // would turn negative and pass the later comparisons.
            if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(limits.maximumEntrySize)) {
                Error::report(error,
                    makeError(EntryTooLarge,
                        QStringLiteral("The archive entry \"%1\" is larger than %2 bytes.")
                            .arg(name)
                            .arg(limits.maximumEntrySize)));
                return std::nullopt;
            }
            entry.size = qint64(stat.size);
            if (limits.checkEntry) {
                if (std::optional<Error> refused = limits.checkEntry(entry.components, entry.size)) {
                    Error::report(error, *refused);
                    return std::nullopt;
                }
            }
            totalSize += entry.size;
            if (totalSize > limits.maximumTotalSize) {
                Error::report(error,
                    makeError(ArchiveTooLarge,
                        QStringLiteral("The archive unpacks to more than %1 bytes.")
                            .arg(limits.maximumTotalSize)));
                return std::nullopt;
            }
        }
        entries.append(entry);
    }
    if (entries.isEmpty()) {
        Error::report(error, makeError(EmptyArchive, QStringLiteral("The archive is empty.")));
        return std::nullopt;
    }

    const QString root = QDir(destination).absolutePath();
    // A file makes its own parent folders, so folder entries may come later or be absent. Of two
    // files with the same name the later replaces the earlier; with "a" as a file and then "a/b",
    // the second fails because "a" is not a folder.
    for (const Entry& entry : entries) {
        if (entry.directory) {
            if (const QString problem = makeFolders(root, entry.components); !problem.isEmpty()) {
                Error::report(error,
                    makeError(ExtractionFailed,
                        QStringLiteral("The archive folder \"%1\" cannot be created: %2.")
                            .arg(entry.components.join(u'/'), problem)));
                return std::nullopt;
            }
        } else if (!writeEntry(archive.get(), entry, root, error)) {
            return std::nullopt;
        }
    }
    // There is a first entry, as an empty list returned above, and its components are never empty.
    // With "book/text.txt" first the result is "book"; whether other entries share that folder is
    // not tested.
    return entries.first().components.first();
}

} // namespace tw
