/*
 * Packs named byte arrays into a ZIP archive held in memory, using libzip. archiveData() checks
 * the names first, then adds the entries to an archive that writes into a buffer source, closes it
 * and reads the buffer back. Failures are reported through the error argument and give no data.
 * Each exit has its own clean-up, because libzip objects change owner along the way.
 */
#include "interchange/ZipArchiveWriter.h"

#include "platform/Paths.h"

#include <QSet>

#include <ctime>
#include <zip.h>

namespace tw {

namespace {

Error makeError(int code, const QString& description)
{
    return Error(ZipArchiveWriter::errorDomain(), code, description);
}

QString zipErrorText(zip_error_t* zipError)
{
    return QString::fromUtf8(zip_error_strerror(zipError));
}

} // namespace

QString ZipArchiveWriter::errorDomain()
{
    return QStringLiteral("ZipArchiveWriter");
}

bool ZipArchiveWriter::isValidEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return false;
    // "a/b.xml" is checked as "a" and then "b.xml". A doubled or trailing slash yields an empty
    // component, which goes through the same check.
    const QStringList components = name.split(u'/');
    for (const QString& component : components) {
        if (!Paths::isSafeLeafName(component))
            return false;
    }
    return true;
}

std::optional<QByteArray> ZipArchiveWriter::archiveData(const QList<Entry>& entries, Error* error)
{
    // The whole list is checked before libzip is touched, so a bad name needs no clean-up. Names
    // are compared exactly, so two that differ only in case both pass.
    QSet<QString> names;
    for (const Entry& entry : entries) {
        if (!isValidEntryName(entry.first) || names.contains(entry.first)) {
            Error::report(error,
                makeError(
                    InvalidEntryName, QStringLiteral("Invalid archive entry name: %1").arg(entry.first)));
            return std::nullopt;
        }
        names.insert(entry.first);
    }

    if (entries.isEmpty()) {
        // libzip removes an archive left without entries; an empty archive is its end record.
        QByteArray empty("PK\x05\x06", 4);
        // Four signature bytes and 18 zeros make the 22 bytes of the record.
        empty.append(18, '\0');
        return empty;
    }

    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (!buffer) {
        Error::report(error, makeError(ArchiveFailed, zipErrorText(&zipError)));
        zip_error_fini(&zipError);
        return std::nullopt;
    }
    // The buffer must outlive zip_close(), which writes the finished archive into it.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError);
    if (!archive) {
        Error::report(error, makeError(ArchiveFailed, zipErrorText(&zipError)));
        zip_error_fini(&zipError);
        zip_source_free(buffer);
        return std::nullopt;
    }
    zip_error_fini(&zipError);

    // Taken once, so the entries of one archive share the same modification time.
    const time_t now = std::time(nullptr);
    for (const Entry& entry : entries) {
        // Refers to the entry's bytes without copying them; `entries` outlives zip_close().
        zip_source_t* source
            = zip_source_buffer(archive, entry.second.constData(), zip_uint64_t(entry.second.size()), 0);
        const QByteArray name = entry.first.toUtf8();
        const zip_int64_t index
            = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        // libzip deflates at the maximum level unless told otherwise; zlib's default level takes
        // a fraction of the time for a few percent of size. Once added, the source belongs to
        // the archive.
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0) {
            // The message belongs to the archive, so it is copied before zip_discard() frees it.
            const QString reason = QString::fromUtf8(zip_strerror(archive));
            // Only a source that could not be added is still ours to free; after a successful add
            // the archive frees it, and doing so here would free it twice.
            if (source && index < 0)
                zip_source_free(source);
            zip_discard(archive);
            zip_source_free(buffer);
            Error::report(error, makeError(ArchiveFailed, reason));
            return std::nullopt;
        }
        zip_file_set_mtime(archive, zip_uint64_t(index), now, 0);
    }

    // The entries are read and compressed here, not when they are added. On success the archive is
    // gone and the buffer lives on through the reference kept above; on failure the archive still
    // exists and must be discarded.
    if (zip_close(archive) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        Error::report(error, makeError(ArchiveFailed, reason));
        return std::nullopt;
    }

    QByteArray data;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size may be used only when its valid bit is set, and the source must be open before it
    // can be read.
    if (zip_source_stat(buffer, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) < 0) {
        const QString reason = QString::fromUtf8(zip_error_strerror(zip_source_error(buffer)));
        zip_source_free(buffer);
        Error::report(error, makeError(ArchiveFailed, reason));
        return std::nullopt;
    }
    data.resize(qsizetype(stat.size));
    const zip_int64_t read = zip_source_read(buffer, data.data(), stat.size);
    // The source is closed and released before the result is judged, so both outcomes below leave
    // nothing to free.
    zip_source_close(buffer);
    zip_source_free(buffer);
    // The sign is tested first, since a result of -1 would become a huge number in the unsigned
    // comparison. A short read also counts as a failure.
    if (read < 0 || zip_uint64_t(read) != stat.size) {
        Error::report(error, makeError(ArchiveFailed, QStringLiteral("The archive could not be read back.")));
        return std::nullopt;
    }
    return data;
}

} // namespace tw
