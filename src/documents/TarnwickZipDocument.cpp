#include "documents/TarnwickZipDocument.h"

#include "documents/DocumentTypes.h"
#include "documents/TarnwickBundleDocument.h"
#include "platform/Paths.h"
#include "platform/ZipArchiveReader.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <limits>

#include <ctime>
#include <zip.h>

namespace tw {

namespace {

Error zipDocumentError(int code, const QString& description)
{
    return Error(TarnwickZipDocument::errorDomain(), code, description);
}

QString withoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

struct ArchiveItem {
    QString name; // path inside the archive; folders end with "/"
    QByteArray contents;
    bool directory = false;
};

// The entries of `wrapper` below `prefix`, folders before their contents; false when a name in
// the tree is not a safe leaf name.
bool collectItems(const FileWrapper& wrapper, const QString& prefix, QList<ArchiveItem>& items)
{
    const QMap<QString, FileWrapper> children = wrapper.fileWrappers();
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        if (!Paths::isSafeLeafName(it.key()))
            return false;
        const QString name = prefix + it.key();
        if (it.value().isDirectory()) {
            items.append({ name + u'/', QByteArray(), true });
            if (!collectItems(it.value(), name + u'/', items))
                return false;
        } else if (it.value().isRegularFile()) {
            items.append({ name, it.value().regularFileContents(), false });
        }
    }
    return true;
}

// zlib's own default: the best balance of time and size.
constexpr zip_uint32_t DeflateLevel = 6;

// A zip archive (deflate, no password) of `package` as the folder `folderName`, built in
// memory. Entries carry Unix modes 0644 and 0755.
std::optional<QByteArray> archivePackage(const QString& folderName, const FileWrapper& package, Error* error)
{
    QList<ArchiveItem> items { { folderName + u'/', QByteArray(), true } };
    if (!Paths::isSafeLeafName(folderName) || !collectItems(package, folderName + u'/', items)) {
        Error::report(error,
            zipDocumentError(TarnwickZipDocument::ArchiveFailed,
                QStringLiteral(
                    "The document could not be saved because an item in it has an unusable name.")));
        return std::nullopt;
    }

    auto fail = [error](const QString& reason) {
        Error::report(error,
            zipDocumentError(TarnwickZipDocument::ArchiveFailed,
                QStringLiteral("The document archive could not be built: %1.").arg(reason)));
        return std::nullopt;
    };

    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (!buffer) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return fail(reason);
    }
    // The buffer outlives zip_close(), which writes the finished archive into it.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError);
    if (!archive) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        zip_source_free(buffer);
        return fail(reason);
    }
    zip_error_fini(&zipError);

    const time_t now = std::time(nullptr);
    for (const ArchiveItem& item : items) {
        const QByteArray name = item.name.toUtf8();
        zip_int64_t index = -1;
        if (item.directory) {
            // libzip marks a folder by the trailing "/" of its name.
            index = zip_dir_add(archive, name.chopped(1).constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // Refers to the item's bytes without copying; `items` outlives zip_close().
            zip_source_t* source = zip_source_buffer(
                archive, item.contents.constData(), zip_uint64_t(item.contents.size()), 0);
            index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0 && source)
                zip_source_free(source);
            // libzip deflates at the maximum level unless told otherwise, which takes several
            // times as long for a few percent of size.
            if (index >= 0
                && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, DeflateLevel) != 0)
                index = -1;
        }
        const zip_uint32_t mode = item.directory ? 040755 : 0100644;
        if (index < 0
            || zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16)
                != 0
            || zip_file_set_mtime(archive, zip_uint64_t(index), now, 0) != 0) {
            const QString reason = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            zip_source_free(buffer);
            return fail(reason);
        }
    }
    if (zip_close(archive) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        return fail(reason);
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) < 0) {
        const QString reason = QString::fromUtf8(zip_error_strerror(zip_source_error(buffer)));
        zip_source_free(buffer);
        return fail(reason);
    }
    QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(buffer, data.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (read < 0 || zip_uint64_t(read) != stat.size)
        return fail(QStringLiteral("it could not be read back"));
    return data;
}

// True when `path` is a real folder strictly inside the unzipped-documents folder.
bool isInsideUnzippedDocuments(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || !info.isDir())
        return false;
    const QString root = QFileInfo(Paths::unzippedDocuments()).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    return !root.isEmpty() && canonical.startsWith(root + u'/');
}

void removeUnzipFolder(const QString& folder)
{
    if (isInsideUnzippedDocuments(folder))
        QDir(folder).removeRecursively();
}

} // namespace

QString TarnwickZipDocument::errorDomain()
{
    return QStringLiteral("TarnwickZipDocument");
}

TarnwickZipDocument::TarnwickZipDocument(CreationKey key, QObject* parent)
    : Document(key, parent)
{
    setSuppressFileTypeReadingFromUserDefaults(true);
}

TarnwickZipDocument::~TarnwickZipDocument() = default;

std::optional<QString> TarnwickZipDocument::tempURL(const QString& extension, bool includeFilename)
{
    const std::optional<QString> folder = Paths::childPath(Paths::unzippedDocuments(), sessionID());
    if (!folder || !QDir().mkpath(*folder))
        return std::nullopt;
    if (!includeFilename)
        return folder;
    QString name = withoutExtension(displayName());
    if (!Paths::isSafeLeafName(name + u'.' + extension))
        name = QStringLiteral("Untitled");
    return Paths::childPath(*folder, name + u'.' + extension);
}

void TarnwickZipDocument::removeStaleUnzipFolders()
{
    const QString root = Paths::unzippedDocuments();
    const QFileInfoList items = QDir(root).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& item : items) {
        if (item.fileName().endsWith(QStringLiteral(".lock")))
            continue;
        QLockFile lock(item.absoluteFilePath() + QStringLiteral(".lock"));
        // A lock whose process is gone counts as stale and is taken over; a living one is kept
        // however old it is.
        lock.setStaleLockTime(std::numeric_limits<int>::max());
        if (!lock.tryLock(0))
            continue;
        if (item.isSymLink() || !item.isDir())
            QFile::remove(item.absoluteFilePath());
        else
            removeUnzipFolder(item.absoluteFilePath());
        lock.unlock();
    }
    // Lock files whose folder is gone: QLockFile removes a stale one when it takes it over.
    for (const QFileInfo& item :
        QDir(root).entryInfoList({ QStringLiteral("*.lock") }, QDir::Files | QDir::Hidden)) {
        const QString folder = item.absoluteFilePath().chopped(5);
        if (QFileInfo::exists(folder))
            continue;
        QLockFile lock(folder + QStringLiteral(".lock"));
        lock.setStaleLockTime(std::numeric_limits<int>::max());
        if (lock.tryLock(0))
            lock.unlock();
    }
}

void TarnwickZipDocument::deleteUsedFile(const QString& path)
{
    removeUnzipFolder(QFileInfo(path).absolutePath());
}

QString TarnwickZipDocument::packageFolderName() const
{
    const QString source
        = pathBeingWritten().isEmpty() ? displayName() : QFileInfo(pathBeingWritten()).fileName();
    QString name = withoutExtension(source);
    const QString folder = name + u'.' + FileExtensions::bundleExtension();
    return Paths::isSafeLeafName(folder) ? folder
                                         : QStringLiteral("Untitled.") + FileExtensions::bundleExtension();
}

bool TarnwickZipDocument::writesPlainText() const
{
    const QString path = pathBeingWritten().isEmpty() ? filePath() : pathBeingWritten();
    return !DocumentTypes::plainTextTypeForPath(path).isEmpty();
}

QString TarnwickZipDocument::autosavingFileType() const
{
    return DocumentTypes::tarnwick();
}

QStringList TarnwickZipDocument::contentsAPlainTextFileLoses() const
{
    QStringList lost;
    if (assets() && !assets()->fileWrappers().isEmpty())
        lost.append(QStringLiteral("the pictures and files in its assets"));
    if (!sprints().isEmpty())
        lost.append(QStringLiteral("its writing sprints"));
    if (!milestones().isEmpty())
        lost.append(QStringLiteral("its milestones"));
    return lost;
}

std::optional<QByteArray> TarnwickZipDocument::dataOfType(const QString& typeName, Error* error)
{
    if (writesPlainText())
        return Document::dataOfType(typeName, error);
    std::unique_ptr<TarnwickBundleDocument> bundle = Document::make<TarnwickBundleDocument>();
    bundle->setFileType(DocumentTypeName::bundleTypeName());
    bundle->copyPropertiesFrom(*this);
    const FileWrapper package = bundle->fileWrapperOfType(DocumentTypeName::bundleTypeName(), error);
    std::optional<QByteArray> bytes;
    if (!package.isNull())
        bytes = archivePackage(packageFolderName(), package, error);
    bundle->clearAllProperties();
    bundle->close();
    return bytes;
}

DocumentBase::BackgroundData TarnwickZipDocument::backgroundDataOfType(const QString& typeName)
{
    return writesPlainText() ? Document::backgroundDataOfType(typeName) : BackgroundData();
}

FileWrapper TarnwickZipDocument::fileWrapperOfType(const QString& typeName, Error* error)
{
    if (writesPlainText())
        return Document::fileWrapperOfType(typeName, error);
    const QFileInfo target(pathBeingWritten());
    if (!pathBeingWritten().isEmpty() && target.isDir() && !target.isSymLink()) {
        // A document kept as a package folder stays one: an archive cannot take a folder's place
        // in one step, and the folder's form is the owner's choice.
        std::unique_ptr<TarnwickBundleDocument> bundle = Document::make<TarnwickBundleDocument>();
        bundle->setFileType(DocumentTypeName::bundleTypeName());
        bundle->copyPropertiesFrom(*this);
        const FileWrapper package = bundle->fileWrapperOfType(DocumentTypeName::bundleTypeName(), error);
        bundle->clearAllProperties();
        bundle->close();
        return package;
    }
    const std::optional<QByteArray> bytes = dataOfType(typeName, error);
    return bytes ? FileWrapper::regularFile(*bytes) : FileWrapper();
}

bool TarnwickZipDocument::readFromFileWrapper(
    const FileWrapper& wrapper, const QString& typeName, Error* error)
{
    if (wrapper.isDirectory()) {
        std::unique_ptr<TarnwickBundleDocument> bundle = Document::make<TarnwickBundleDocument>();
        bundle->setFileType(DocumentTypeName::bundleTypeName());
        const bool read = bundle->readFromFileWrapper(wrapper, DocumentTypeName::bundleTypeName(), error);
        if (read)
            copyPropertiesFrom(*bundle);
        bundle->clearAllProperties();
        bundle->close();
        return read;
    }
    return readFromData(wrapper.regularFileContents(), typeName, error);
}

bool TarnwickZipDocument::readFromData(const QByteArray& data, const QString& typeName, Error* error)
{
    // A plain-text file this document was saved as (read again by a revert); an archive under
    // any name is read as one, as before.
    if (DocumentTypes::isPlainTextType(typeName) && !ZipArchiveReader::looksLikeArchive(data))
        return Document::readFromData(data, typeName, error);
    if (data.isEmpty()) {
        Error::report(error,
            zipDocumentError(
                EmptyFile, QStringLiteral("The document could not be opened because the file is empty.")));
        return false;
    }
    return readZipFile(data, error);
}

PackageLimits TarnwickZipDocument::packageLimits() const
{
    return TarnwickBundleDocument::bundleLimits();
}

bool TarnwickZipDocument::readZipFile(const QByteArray& data, Error* error)
{
    return readArchive(*this, data, error);
}

bool TarnwickZipDocument::readArchive(Document& target, const QByteArray& data, Error* error)
{
    const std::optional<QString> made = Paths::childPath(Paths::unzippedDocuments(), target.sessionID());
    if (!made) {
        Error::report(error,
            zipDocumentError(TemporaryFolderUnavailable,
                QStringLiteral("The document could not be opened because it has no temporary folder.")));
        return false;
    }
    const QString& folder = *made;
    // Taken before the folder exists and given up after it is gone, so a folder without a
    // living lock is always stale.
    QDir().mkpath(Paths::unzippedDocuments());
    QLockFile lock(folder + QStringLiteral(".lock"));
    lock.setStaleLockTime(std::numeric_limits<int>::max());
    if (!lock.tryLock(0)) {
        Error::report(error,
            zipDocumentError(TemporaryFolderUnavailable,
                QStringLiteral("The document could not be opened because its temporary folder %1 is in use.")
                    .arg(folder)));
        return false;
    }
    // A folder left by an earlier save or a crash is emptied first, so the package read is
    // exactly what this archive holds.
    removeUnzipFolder(folder);
    if (!QDir().mkpath(folder) || !isInsideUnzippedDocuments(folder)) {
        Error::report(error,
            zipDocumentError(TemporaryFolderUnavailable,
                QStringLiteral(
                    "The document could not be opened because the temporary folder %1 cannot be used.")
                    .arg(folder)));
        return false;
    }
    bool read = false;
    // Members are judged by the package's limits from their declared sizes before a byte is
    // unpacked (the reader stops any entry that inflates beyond its declared size). The
    // archive's entries are named from its root, inside the package's one top-level folder.
    ZipArchiveReader::Limits limits = TarnwickBundleDocument::bundleLimits();
    limits.checkEntry = [inPackage = limits.checkEntry](const QStringList& components, qint64 size) {
        return inPackage(components.mid(1), size);
    };
    if (const std::optional<QString> name = ZipArchiveReader::extract(data, folder, error, limits)) {
        const FileWrapper package = FileWrapper::read(folder + u'/' + *name, error);
        if (!package.isNull()) {
            std::unique_ptr<TarnwickBundleDocument> bundle = Document::make<TarnwickBundleDocument>();
            bundle->setFileType(DocumentTypeName::bundleTypeName());
            read = bundle->readFromFileWrapper(package, DocumentTypeName::bundleTypeName(), error);
            if (read)
                target.copyPropertiesFrom(*bundle);
            bundle->clearAllProperties();
            bundle->close();
        }
    }
    removeUnzipFolder(folder);
    return read;
}

} // namespace tw
