#pragma once

#include "platform/Error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tw {

// What a package (a folder of files read as one document) may hold, judged before any of its
// bytes are read: from an archive's directory (ZipArchiveReader) or from the sizes of the files
// in a package folder on disk (folderError). A package is read into memory whole, so without
// these a folder or archive of a few sparse or highly compressed files could take all memory.
// Sizes are bytes of file contents; folders count as entries but have no size.
struct PackageLimits {
    qint64 maximumEntrySize = 256LL * 1024 * 1024;
    qint64 maximumTotalSize = 512LL * 1024 * 1024;
    qint64 maximumEntryCount = 20000;
    // Called for every file with its path components below the package and its size, in the
    // order the package is walked, before the general limits; an error it returns refuses the
    // package. Lets a document hold some members to tighter limits.
    std::function<std::optional<Error>(const QStringList& components, qint64 size)> checkEntry;

    enum ErrorCode {
        FileTooLarge = 1, // one file over maximumEntrySize
        PackageTooLarge = 2, // the files together over maximumTotalSize
        TooManyEntries = 3, // more than maximumEntryCount files and folders
    };
    static QString errorDomain(); // "PackageLimits"
    // `bytes` in whole megabytes, rounded up, so that a size over a limit never reads as the
    // limit itself in a refusal.
    static qint64 megabytesAbove(qint64 bytes);

    // Why the package folder at `path` is refused, judged from the sizes of its files as the
    // file system tells them (a sparse file counts at its full length) without opening any:
    // the first file, in the order of their names with each folder's members at its place,
    // that checkEntry or maximumEntrySize refuses, or the total or count once past its limit.
    // Symbolic links and special files count as entries but are not followed or sized (reading
    // the folder refuses them).
    // Nothing when the folder is within the limits or is no folder.
    std::optional<Error> folderError(const QString& path) const;
};

} // namespace tw
