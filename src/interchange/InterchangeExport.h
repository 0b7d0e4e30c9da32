#pragma once

#include "interchange/ExportSource.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace tw {

class DOCXWriter;
class Document;

// The one road from a document snapshot to an exported file, shared by the export commands
// and tools/tw-export. Each format has two halves: the content, built on the calling thread
// when the command runs (the commands build it before the save panel opens), and the write,
// which may run on a background thread. Every write is atomic: the destination is replaced
// only by a complete file, and a failure is returned, never swallowed.
class InterchangeExport {
public:
    enum class Format { PlainText, FDX, HTML, DOCX, RTF };

    // The format a file extension names ("txt", "fountain", "md", "fdx", "html", "docx", "rtf";
    // case-insensitive); none for any other.
    static std::optional<Format> formatForExtension(const QString& extension);

    // Error domain of the writes' own failures (the file-system errors keep theirs).
    static QString errorDomain();

    InterchangeExport() = delete;

    // What an export takes from `document` as it stands now: its text, mode, file type,
    // stylesheet, paper (PDFOutput::paperSize), print choices, highlights and pictures, with
    // the layout preferences read now.
    static ExportSource sourceOf(const Document& document);

    // RTF, FDX, DOCX and HTML build their whole output from the whole text at once, and their
    // memory grows in step with the text, so they share the PDF's limit
    // (BuildPDFOperation::MaximumTypesetLength): a text longer than that is refused before any
    // work, with textTooLongMessage(). The plain-text export is the document's text as Save As
    // writes it, one UTF-8 copy, and takes any length. A null Error for a text within the limit
    // and for PlainText. rtfData() and exportTo() check it themselves; a caller that builds the
    // other formats' content checks it first.
    static Error lengthError(const ExportSource& source, Format format);
    // Why a text of `length` UTF-16 units is not exported as `format`, with both figures exact
    // and grouped by commas whatever the locale. The format is named as the Export menu names it.
    static QString textTooLongMessage(Format format, qsizetype length);
    enum ErrorCode { TextTooLong = 1 };

    // --- Content --------------------------------------------------------------------------------

    // The text itself, UTF-8.
    static QByteArray plainTextData(const ExportSource& source);
    // Final Draft XML of the text parsed as Fountain, whatever the document's mode.
    static QByteArray fdxData(const ExportSource& source);
    // A bare HTML page of the text's HTML conversion, UTF-8.
    static QByteArray htmlData(const ExportSource& source);
    // A DOCX writer over a parse of the text chosen by the file type name.
    static std::unique_ptr<DOCXWriter> docxWriter(const ExportSource& source);
    // The rich-text file: the text parsed by the document's mode, laid out by its stylesheet's
    // template on the print settings' paper without page breaks, converted to RTF.
    static std::optional<QByteArray> rtfData(const ExportSource& source, Error* error = nullptr);

    // --- Writes ---------------------------------------------------------------------------------

    // Writes `data` to `path` atomically; a null Error on success.
    static Error writeData(const QByteArray& data, const QString& path);

    // Builds and writes one format in one call (for tools and tests); a text the format refuses
    // (lengthError) writes nothing.
    static Error exportTo(const ExportSource& source, Format format, const QString& path);
};

} // namespace tw
