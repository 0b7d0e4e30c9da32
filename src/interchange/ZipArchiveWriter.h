#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace tw {

// Builds a zip archive in memory from a list of entries, each a package path and its bytes,
// with default (deflate) compression and no password. Nothing touches the disk: the caller
// writes the returned bytes where it wants them. Stateless; callable from any thread.
class ZipArchiveWriter {
public:
    using Entry = QPair<QString, QByteArray>;

    enum ErrorCode {
        InvalidEntryName = 1,
        ArchiveFailed = 2,
    };
    static QString errorDomain();

    ZipArchiveWriter() = delete;

    // The archive of `entries`, in their order (no entries: an empty archive). Fails (none, `error` set) when
    // an entry name is empty, absolute, has an empty, "." or ".." component or a backslash, or is repeated,
    // or when the archive cannot be built.
    static std::optional<QByteArray> archiveData(const QList<Entry>& entries, Error* error = nullptr);

    // True for a relative path of safe leaf names separated by "/".
    static bool isValidEntryName(const QString& name);
};

} // namespace tw
