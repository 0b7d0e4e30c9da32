#pragma once

#include "platform/Error.h"
#include "platform/PackageLimits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

namespace tw {

// Unpacks a zip archive held in memory into a folder, treating the archive as hostile.
//
// Every entry is checked before anything is written: names must be relative paths of safe leaf
// names ("/"-separated; no empty, "." or ".." component, no backslash, no drive letter), entries
// must be regular files or folders (symbolic links and other special files, recognised by the
// Unix mode in the external attributes, are refused), must not be encrypted, and must stay
// within the size and count limits. While unpacking, the bytes actually inflated are counted,
// so an entry that declares a small size but inflates to more is stopped at its declared size.
// Files are created with mode 0644 and folders with 0755, whatever the archive says, and an
// existing symbolic link on the way to an entry fails the extraction instead of being followed.
//
// Folders of macOS resource forks ("__MACOSX/...") are skipped. On failure the destination may
// hold part of the archive: the caller owns the destination and removes it. Stateless;
// callable from any thread.
class ZipArchiveReader {
public:
    enum ErrorCode {
        NotAnArchive = 1, // the bytes are not a readable zip archive
        UnsafeEntryName = 2, // absolute, "..", backslash or otherwise escaping name
        UnsupportedEntryType = 3, // symbolic link, device, pipe or socket
        EntryTooLarge = 4, // one entry over the limit, or inflating beyond its declared size
        ArchiveTooLarge = 5, // all entries together over the limit, or too many entries
        EncryptedEntry = 6,
        ExtractionFailed = 7, // reading an entry or writing the destination failed
        EmptyArchive = 8, // nothing to extract
    };
    static QString errorDomain(); // "ZipArchiveReader"

    // Sizes are uncompressed bytes; every entry, folders included, counts towards the entry
    // count. The defaults suit a document package, which is read into memory whole once
    // unpacked, and are the ones a package folder on disk is held to. checkEntry is called for
    // each file entry with its components from the archive's root, after the entry's own size
    // limit and before the total.
    using Limits = PackageLimits;

    ZipArchiveReader() = delete;

    // Whether `data` begins as a zip archive does: with a local file header, or with the end
    // record when the archive is empty. Says nothing of whether the rest can be read.
    static bool looksLikeArchive(const QByteArray& data)
    {
        return data.startsWith(QByteArrayLiteral("PK\x03\x04"))
            || data.startsWith(QByteArrayLiteral("PK\x05\x06"));
    }

    // Extracts `archive` into the existing folder `destination`, replacing files of the same
    // names. Returns the name of the top-level item of the first entry (the package folder of a
    // document archive), or none with `error` set.
    static std::optional<QString> extract(
        const QByteArray& archive, const QString& destination, Error* error, const Limits& limits);
    static std::optional<QString> extract(const QByteArray& archive, const QString& destination, Error* error)
    {
        return extract(archive, destination, error, Limits());
    }
};

} // namespace tw
