#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

namespace tw {

// Reads a screenplay back out of a PDF and writes it as Fountain text.
//
// The work is done in stages, each a class of its own: ScreenplayPDFExtractor takes the words
// and their positions from poppler; ScreenplayPDFLineLayout makes lines of them, drops the page
// furniture and finds the columns; ScreenplayPDFTitlePage reads a first page of centred blocks as
// the title page; ScreenplayPDFClassifier reads the lines as screenplay elements; and
// ScreenplayPDFFountainText writes them as Fountain, forcing a kind only where the Fountain line
// rules would read a line otherwise. Page breaks become "===" unless setIgnorePageBreaks(true).
//
// Limits: underlining is not seen, nor emphasis in fonts whose names do not tell it (PDFs from
// Qt embed nameless fonts); rotated text is skipped; a scanned PDF has no words and reads as an
// error (NoText). What a printed page cannot tell apart comes back as the kind it looks like:
// action in capitals that reads as a heading ("INT. ...", a short line of capitals) is a
// heading, action printed at the action column with "TO:" stays action, and the case of a
// heading or transition is the printed one.
//
// A parser serves one file. Not thread-safe; separate parsers may run on separate threads.
class FVScreenplayPDFParser {
public:
    enum ErrorCode {
        CannotRead = 1, // the file could not be opened
        NotAPDF = 2, // the bytes are not a PDF poppler can read
        Encrypted = 3, // the PDF needs a password
        NoText = 4, // no pages, or no text on them
        TooLarge = 5, // larger than MaximumFileSize
    };
    static QString errorDomain(); // "com.fernvaleworks.Tarnwick.pdfimport"

    // Larger PDFs are refused before they are read; a screenplay is far smaller.
    static constexpr qint64 MaximumFileSize = 256LL * 1024 * 1024;

    // A parser of the PDF file at `path`. Nothing is read until text().
    explicit FVScreenplayPDFParser(const QString& path);
    // A parser of PDF bytes already in memory.
    static FVScreenplayPDFParser fromData(const QByteArray& data);

    // When true, no "===" marks the pages' ends. Set before text(); changing it makes the next
    // text() read the file again.
    void setIgnorePageBreaks(bool ignore);
    bool ignorePageBreaks() const { return m_ignorePageBreaks; }

    // The screenplay as Fountain text; empty when the PDF could not be read (see error()).
    QString text();
    // The failure of the last read; a null Error after a successful one.
    const Error& error();

private:
    FVScreenplayPDFParser() = default;
    void parse();

    QString m_path;
    QByteArray m_data;
    bool m_fromData = false;
    bool m_ignorePageBreaks = false;
    bool m_parsed = false;
    QString m_text;
    Error m_error;
};

} // namespace tw
