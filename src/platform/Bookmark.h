#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Bookmark data: how a document remembers a file outside itself (an included file, a dropped
// asset) so that it can find it again after saving and reopening.
//
// The data is a small versioned byte string:
//
//     "TWBK"  one version byte (1)  the file URL, fully percent-encoded ASCII
//
// It carries the absolute local path only; there is no alias record, so a moved file is not
// followed and a bookmark is never stale. Bookmarks are data from documents and therefore
// outside input: resolving checks every part and fails cleanly on anything else (another
// magic or version, a non-file or remote URL, a relative or uncleaned path, control bytes,
// more than 64 KiB). Resolving also fails when the file no longer exists, as the platform's
// bookmarks do. Pure functions; callable from any thread.
class Bookmark {
public:
    Bookmark() = delete;

    enum ErrorCode {
        NotAFileURL = 1, // creating: the URL is not an absolute local file URL
        FileNotFound = 2, // the file does not exist (creating or resolving)
        Malformed = 3, // resolving: the data is not bookmark data of a supported version
    };
    static QString errorDomain();

    static constexpr char formatVersion = 1;
    static constexpr qsizetype maximumSize = 64 * 1024;

    // Bookmark data for an existing local file (or folder); nothing and `error` otherwise. The
    // path is made absolute and cleaned, but symbolic links are kept as they are.
    static std::optional<QByteArray> create(const QUrl& fileURL, Error* error = nullptr);
    // The file URL the data stands for; nothing and `error` when the data is malformed or the
    // file is gone.
    static std::optional<QUrl> resolve(const QByteArray& data, Error* error = nullptr);
};
