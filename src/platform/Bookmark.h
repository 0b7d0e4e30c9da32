#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tw {

// Bookmark data: how a document remembers a file outside itself (an included file, a dropped
// asset) so that it can find it again after saving and reopening.
//
// The data is a small versioned byte string:
//
//     "TWBK"  one version byte (2)  32 bytes of HMAC-SHA256  the file URL, fully percent-encoded
//
// The MAC covers the magic, the version and the URL and is keyed with a secret of this
// installation (random, made on first use, kept in the user's settings, never logged or shown).
// Documents travel: a received document could otherwise name any local file and have it read
// into a PDF. So a bookmark resolves only when this installation made it; data made elsewhere,
// with another secret, or of the unsigned version 1 counts as foreign and resolves to nothing
// (Untrusted), wherever its file lies: beside a received document is no safer than elsewhere,
// since a document saved into a downloads or home folder has the user's files beside it. The
// user re-links such an include by inserting it again, which makes fresh bookmark data.
//
// It carries the absolute local path only; there is no alias record, so a moved file is not
// followed and a bookmark is never stale. Resolving checks every part and fails cleanly on
// anything else (another magic or version, a non-file or remote URL, a relative or uncleaned
// path, control bytes, more than 64 KiB). Resolving also fails when the file no longer exists,
// as the platform's bookmarks do. Callable from any thread; only create() may make and store the
// secret, so call it on the main thread.
class Bookmark {
public:
    Bookmark() = delete;

    enum ErrorCode {
        NotAFileURL = 1, // creating: the URL is not an absolute local file URL
        FileNotFound = 2, // the file does not exist (creating or resolving)
        Malformed = 3, // resolving: the data is not bookmark data of a supported version
        Untrusted = 4, // resolving: well-formed data this installation did not make
    };
    static QString errorDomain();

    static constexpr char formatVersion = 2;
    static constexpr char unsignedFormatVersion = 1;
    static constexpr qsizetype macSize = 32;
    static constexpr qsizetype maximumSize = 64 * 1024;

    // Bookmark data for an existing local file (or folder); nothing and `error` otherwise. The
    // path is made absolute and cleaned, but symbolic links are kept as they are.
    static std::optional<QByteArray> create(const QUrl& fileURL, Error* error = nullptr);
    // The file URL the data stands for; nothing and `error` when the data is malformed, was not
    // made by this installation or the file is gone. The error names the file when the data
    // names one, never the secret.
    static std::optional<QUrl> resolve(const QByteArray& data, Error* error = nullptr);
    // The file URL well-formed data names, of either version, without checking who made it or
    // whether the file exists. For messages; never open what it returns.
    static std::optional<QUrl> namedURL(const QByteArray& data);

    // The settings key that holds the installation's secret (base64).
    static QString secretKey();
};

} // namespace tw
