#pragma once

#include "documents/TemplateType.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tw {

class Document;
class DocumentBase;
class DocumentController;

// What every developer tool does the same way: where it keeps settings, how it reads its input,
// what it refuses to write over, how it names stylesheets and reports write errors.
//
// A tool never reads or writes the user's settings: prepareEnvironment() keeps the preferences
// in memory alone (the registered defaults and what the tool sets; no settings file is written,
// so no synced write slows a run), and points the settings and application-data folders (and
// the runtime folder) at a private temporary home that is removed at exit. Caches stay the
// user's, so startUp() can remove what a crashed run left there.
class ToolSupport {
public:
    ToolSupport() = delete;

    // Codes of the errors in errorDomain(); each error's description is the line a tool prints.
    enum ErrorCode {
        NoSuchFile = 1, // the input does not exist
        NotARegularFile = 2, // a device, pipe or socket
        CannotRead = 3, // the input could not be read
        TooLarge = 4, // larger than maximumInputSize
        WrongExtension = 5, // the output's extension is not one the tool writes
        WouldOverwriteInput = 6, // the output is the input
    };
    static QString errorDomain(); // "ToolSupport"

    // The largest input a tool reads, as for any plain-text document.
    static constexpr qint64 maximumInputSize = 64LL * 1024 * 1024;

    // Call first in main(), before the application object: private settings, data and runtime
    // folders, the offscreen platform unless one is set, US Letter as the paper of documents
    // (a tool's output never depends on the machine's paper; a tool's own option may name
    // another), and SIGXFSZ ignored, so a file-size limit fails the write with "File too large"
    // instead of killing the tool.
    static void prepareEnvironment();
    // Call after the application object exists: installs the import document types and the
    // include reader, and removes stale unzip folders.
    static void startUp();
    // For a tool that measures or draws text: starts the installed fonts loading on a spare
    // thread, so they are ready when its build first resolves a face while the tool reads and
    // parses its input meanwhile. Keep the thread in a local declared after the application
    // object: it joins on destruction, so a tool that returns early does not take down the
    // application's font database under the load.
    //
    // FontStart::Lean starts fonts from the folders the program's families come from alone
    // (LeanFontStart), unless this run is already the full restart of a lean one. When the
    // document reaches past them (a family installed elsewhere, a character none of a font's own
    // families draws), the tool runs again from the start with a full font start, the same
    // arguments and environment (plus TW_FULL_FONT_START=1, which also forces a full start by
    // hand): the PDF is then byte for byte what a full start makes. Only for a tool whose input
    // is a file it can read again and that has written nothing yet.
    enum class FontStart { Full, Lean };
    [[nodiscard]] static std::jthread startLoadingFonts(FontStart start = FontStart::Full);

    // The bytes of the input `path` through the application's checked reader: a regular file
    // (a symbolic link to one is followed) of at most maximumInputSize bytes; "-" reads
    // standard input up to the same size. Nothing and `error` otherwise; the error's text
    // ("<what>: <why>") follows "cannot read ".
    static std::optional<QByteArray> readInput(const QString& path, Error* error);
    // `path` with symbolic links resolved, when it names an existing regular file or folder;
    // nothing and `error` for anything else (devices, pipes, sockets, missing files).
    static std::optional<QString> resolvedInput(const QString& path, Error* error);

    // False and `error` when writing `output` would overwrite `input` (the same file by any
    // name or link), or when its extension (lower-cased) is not one of `extensions` (empty:
    // any). Also removes hidden staging folders a killed folder save left beside `output`.
    static bool checkOutput(
        const QString& input, const QString& output, const QStringList& extensions, Error* error);

    // A document read from a file as the application's window opens it: `opened` is the
    // document of the class and type `controller` registers for the file's kind; `document` holds
    // what was read, `opened` itself or, for an import (Final Draft, a screenplay PDF), the new
    // untitled document the import made in `controller`.
    struct OpenedDocument {
        std::unique_ptr<DocumentBase> opened;
        Document* document = nullptr;
    };
    // The path the window types a file by: `named` with its symbolic links resolved, or, for a
    // name that does not resolve, made absolute and cleaned (a trailing "/" dropped).
    static QString typedPath(const QString& named);
    // The type `controller` opens the input `named` as: the one the extension of its typedPath()
    // is registered for, as the window takes it (a link is typed by the file it opens). Nothing and `error`
    // ("<named>: not a document <tool> reads (<the extensions>)", to follow "cannot read ") for a plain
    // folder or a name no type claims.
    static std::optional<QString> documentTypeOf(
        const DocumentController& controller, const QString& named, const char* tool, Error* error);
    // Reads `path` (a resolved input, see resolvedInput) as a document of `typeName`, one of the
    // types of `controller` (DocumentTypes::registerAllTypes); nothing and `error` when it
    // cannot be read. `beforeReading`, when given, is called with the document of the file's
    // class before it reads the file.
    static std::optional<OpenedDocument> openDocument(DocumentController& controller, const QString& path,
        const QString& typeName, Error* error, const std::function<void(DocumentBase&)>& beforeReading = {});

    // For a Fountain, Markdown or plain-text file `path` (a resolved input) read as `typeName`:
    // the length of its text in UTF-16 units when that is more than the typesetting limit
    // (BuildPDFOperation::MaximumTypesetLength), which the PDF and the exports other than plain
    // text refuse; each tool words the refusal for what it makes. Judged from the file before the
    // document reads it: only a file of more bytes than the limit is counted, a chunk at a time.
    // Nothing for any other kind, and where the file does not tell (a text that is not UTF-8, or
    // one that may hold metadata blocks): the document's own read and build decide then.
    static std::optional<qsizetype> textLengthOverTypesetLimit(
        DocumentController& controller, const QString& path, const QString& typeName);

    // A stylesheet by its display name ("Modern Standard", "MLA Report", "Plain Text" ...) or
    // its template name ("Modern", "MLA", "PlainText", "Raw" for plain text ...), any case.
    static std::optional<TemplateType> stylesheetNamed(const QString& name);
    // The names stylesheetNamed() accepts, for an error message.
    static QString stylesheetNames();

    // Ends the tool with `status` once its output is written and closed: flushes standard
    // output (a failed flush makes the status 1) and standard error, removes the private home
    // and exits without the global clean-up. Never returns.
    [[noreturn]] static void finish(int status);

    // The C library's text for an errno value ("No space left on device").
    static QString systemErrorText(int errorNumber);
};

} // namespace tw
