#pragma once

#include "Parsers/IncludedDocument.h"
#include "platform/Error.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tw {

// Opens the file behind an include directive for the parsers and the assembler.
//
// Only local files are ever opened: a web address is refused (nothing is fetched), and so is
// anything that is not a regular file (a bundle may also be a folder). Only the kinds of file an
// include may name are opened, judged by the path's extension (isIncludableKind): a document
// from elsewhere must not turn a key file or a configuration file into printed text. A refused
// include gives nothing and one logged warning that names it. Pipes, sockets and
// devices are refused before they are opened and again on the open descriptor, so an include
// can never block the reader or stream without end; a regular file is read only up to
// maximumFileSize.
//
// Plain-text includes are read here directly, with the metadata blocks of the plain-text
// formats taken out as a document read would, and without making a document object, so this
// is safe on any thread. The application's bundle and zip documents are opened as
// TarnwickBundleDocument and TarnwickZipDocument objects. Document objects belong to the main
// thread: from another thread the opening is handed to the main thread and waited for at most
// mainThreadTimeoutMilliseconds; an include that is not opened by then counts as unreadable.
//
// install() makes this reader the parsers' IncludeResolver.
class IncludedDocumentReader {
public:
    IncludedDocumentReader() = delete;

    enum ErrorCode {
        NotAccessible = 1, // not a local regular file (or bundle folder)
        TooLarge = 2,
        ReadFailed = 3,
        NotUTF8Text = 4,
        TimedOut = 5,
    };
    static QString errorDomain();

    static constexpr qint64 maximumFileSize = 64LL * 1024 * 1024;
    static constexpr int mainThreadTimeoutMilliseconds = 30000;

    // True for a URL whose lower-cased path extension is "pdf".
    static bool isPDF(const QUrl& url);
    // The type name for the URL's lower-cased path extension (never called for a PDF): the
    // bundle type for textbundle, the zip type for tarnwick, else Fountain (DocumentTypes).
    static QString typeNameForURL(const QUrl& url);

    // True when the lower-cased extension of the URL's path is one an include may name:
    // Fountain ("fountain", "spmd"), Markdown ("md", "markdown", "mdown"), plain text ("txt",
    // "text"), the bundle ("textbundle"), the zip document ("tarnwick") or "pdf". For a
    // symbolic link both the link's name and its target's must qualify.
    static bool isIncludableKind(const QUrl& url);

    // Stands in for the platform's security-scoped access: true for a local file URL whose
    // path names something that exists (a dangling link included) and is of an includable kind
    // (else a warning naming the file is logged). Web addresses are refused. Opens nothing.
    static bool startAccessing(const QUrl& url);
    // True when the URL names a regular file, or for a bundle a folder, after following
    // symbolic links; false for pipes, sockets, devices and anything missing. Opens nothing.
    static bool isReadableKind(const QUrl& url);

    // The bytes of the regular file at `path` (a symbolic link is followed), at most `limit` of
    // them; nothing and `error` for anything else. Opened without blocking and checked on the
    // open descriptor, so a pipe, a device or a file swapped for one is refused, never read.
    static std::optional<QByteArray> readRegularFile(
        const QString& path, qint64 limit, Error* error = nullptr);

    // Opens the file as the type `typeName`; nothing and `error` on failure.
    static std::optional<IncludedDocument> read(
        const QUrl& url, const QString& typeName, Error* error = nullptr);

    // Installs this reader as the parsers' include resolver (IncludeResolver::install): access
    // by startAccessing, PDFs by isPDF, everything else read as the type typeNameForURL names.
    static void install();
};

} // namespace tw
