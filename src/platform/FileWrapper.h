#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QMap>
#include <QSharedDataPointer>
#include <QString>

namespace tw {

class FileWrapperData;

// An in-memory image of a regular file or of a folder tree: what a package document reads
// and writes. A value type with implicit sharing: copies are cheap and independent.
//
// Inside a directory every child is known by its filename, which is always a safe leaf name
// (see Paths::isSafeLeafName): a wrapper read from disk, made by code or taken from a document
// can never write outside the folder it is written to. Writing checks the whole tree before it
// touches the disk.
//
// Reading is immediate and complete (every byte is loaded, hidden files included) and never
// follows a symbolic link: a link anywhere, the path itself included, fails the read, as do
// special files (pipes, sockets, devices). Resolve a user-chosen link before reading.
class FileWrapper {
public:
    enum class Kind { Null, RegularFile, Directory };

    enum ErrorCode {
        ReadFailed = 1,
        WriteFailed = 2,
        UnsafeName = 3,
        SymbolicLink = 4,
        UnsupportedFileType = 5,
    };
    static QString errorDomain();

    // The null wrapper (returned on failure).
    FileWrapper();
    FileWrapper(const FileWrapper& other);
    FileWrapper(FileWrapper&& other) noexcept;
    FileWrapper& operator=(const FileWrapper& other);
    FileWrapper& operator=(FileWrapper&& other) noexcept;
    ~FileWrapper();

    static FileWrapper regularFile(const QByteArray& contents, const QString& preferredFilename = QString());
    // A directory of `children`; each key becomes that child's filename (and its preferred
    // filename when it has none). Unsafe keys are kept so that write() can report them.
    static FileWrapper directory(
        const QMap<QString, FileWrapper>& children = {}, const QString& preferredFilename = QString());

    // Reads the file or folder at `path`; the null wrapper and `error` set on failure.
    static FileWrapper read(const QString& path, Error* error = nullptr);

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isRegularFile() const { return kind() == Kind::RegularFile; }
    bool isDirectory() const { return kind() == Kind::Directory; }

    QString filename() const;
    void setFilename(const QString& filename);
    QString preferredFilename() const;
    void setPreferredFilename(const QString& preferredFilename);

    // The contents of a regular file; a null array for anything else.
    QByteArray regularFileContents() const;

    // The children of a directory by filename; empty for anything else.
    QMap<QString, FileWrapper> fileWrappers() const;
    // The child called `name`, or the null wrapper.
    FileWrapper fileWrapper(const QString& name) const;

    // Adds `child` under its preferred filename, made unique ("name 2.ext", "name 3.ext", ...)
    // when taken. Returns the filename used, or a null string when this is not a directory, the
    // child is null or its preferred filename is not a safe leaf name.
    QString addFileWrapper(const FileWrapper& child);
    QString addRegularFile(const QByteArray& contents, const QString& preferredFilename);
    // Removes the child called `name`; false when there is none.
    bool removeFileWrapper(const QString& name);

    // Writes the wrapper to `path`, replacing what is there as one step: a file through
    // QSaveFile; a folder is built next to `path` under a temporary name and then swapped into
    // place, so readers see either the old folder or the complete new one. The folder that
    // contains `path` must exist. Returns a null Error on success.
    Error write(const QString& path) const;

    // A regular file in a folder the user cannot write (so no temporary file can go beside it)
    // is written directly when the file itself is writable: its old bytes are first copied
    // into a hidden folder inside `folder`, put back when the write fails, and removed when it
    // succeeds. A crash or power loss in the middle of such a write can still leave the file
    // cut short; the copy then stays. Empty (the default) turns the fallback off.
    static void setDirectWriteBackupFolder(const QString& folder);
    static QString directWriteBackupFolder();

private:
    QSharedDataPointer<FileWrapperData> d;
};

} // namespace tw
