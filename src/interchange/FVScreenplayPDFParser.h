#pragma once

#include "interchange/ScreenplayPDFExtractor.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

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
// Time limit: poppler can spend a very long time on a damaged file (rebuilding its cross-reference
// table object by object), so the extraction runs on a thread of its own and the parser waits
// until that thread has used timeLimit() of processor time (10 s unless set) and TimePerMegabyte
// for each megabyte of the file, or until WallClockFactor times that has passed on the wall
// clock, before it fails with TimedOut.
// Counting the reader's own processor time keeps a long, sound file readable on a busy machine.
// An abandoned extraction is not stopped (poppler cannot be interrupted); it owns a copy of the
// bytes and everything it writes, finishes on its own thread and frees them there, so nothing of
// the parser needs to outlive the call. The process must not run its exit handlers while such a
// reader is still inside poppler: they tear down poppler's global state under it. So a program
// that imports PDFs ends through endOfMain().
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
        TimedOut = 6, // reading the PDF used more than timeLimit() of processor time
    };
    static QString errorDomain(); // "com.fernvaleworks.Tarnwick.pdfimport"

    // Larger PDFs are refused before they are read; a screenplay is far smaller.
    static constexpr qint64 MaximumFileSize = 256LL * 1024 * 1024;
    static constexpr std::chrono::milliseconds DefaultTimeLimit { 10000 };
    // What a megabyte of PDF (some thousand pages of a script) adds to the limit.
    static constexpr std::chrono::milliseconds TimePerMegabyte { 5000 };
    // The wall-clock bound, as a multiple of the limit, for a reader that stalls without working.
    static constexpr int WallClockFactor = 6;
    // Milliseconds that replace DefaultTimeLimit when set in the environment (a positive whole
    // number), so that a test can have a slow file time out in a short run.
    static constexpr char TimeLimitVariable[] = "TARNWICK_PDF_IMPORT_TIME_LIMIT";
    // DefaultTimeLimit, or the limit TimeLimitVariable sets.
    static std::chrono::milliseconds defaultTimeLimit();

    // How many reading threads, of every parser of the process, are still running (readers left
    // at the time limit among them). A thread stops counting as its very last step, after
    // everything it made with poppler and the job it shared with its parser are gone.
    static int runningReaders();

    // Ends a program that may have imported a PDF: main() returns the result, as its last step
    // once its output is written. While no reader runs it returns `status`, and the process ends
    // as usual. While a reader still runs, the exit handlers would tear down poppler's global
    // state under it, so the process leaves through `leave(status)` without them; `leave` must
    // write what is left to write and end the process (ToolSupport::finish). Without one,
    // standard output and standard error are flushed and the process ends with _exit(status).
    using Leave = void (*)(int status);
    static int endOfMain(int status, Leave leave = nullptr);

    // Takes the words of every page out of PDF bytes; ScreenplayPDFExtractor::extract unless
    // replaced. Runs on a thread of its own and must not touch the parser.
    using Extraction
        = std::function<std::optional<QList<ScreenplayPDFPageWords>>(const QByteArray& data, Error* error)>;

    // A parser of the PDF file at `path`. Nothing is read until text().
    explicit FVScreenplayPDFParser(const QString& path);
    // A parser of PDF bytes already in memory.
    static FVScreenplayPDFParser fromData(const QByteArray& data);

    // When true, no "===" marks the pages' ends. Set before text(); changing it makes the next
    // text() read the file again.
    void setIgnorePageBreaks(bool ignore);
    bool ignorePageBreaks() const { return m_ignorePageBreaks; }

    // How much processor time the reading of the PDF may take, before what the file's size adds,
    // before text() gives up with TimedOut (and WallClockFactor times as long on the wall clock). Set
    // before text(); a limit of zero or less gives up at once unless the words are ready.
    // defaultTimeLimit() unless set.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    // Replaces the poppler extraction (tests give a slow one). A null function restores it.
    void setExtraction(Extraction extraction) { m_extraction = std::move(extraction); }

    // The screenplay as Fountain text; empty when the PDF could not be read (see error()).
    QString text();
    // The failure of the last read; a null Error after a successful one.
    const Error& error();

private:
    FVScreenplayPDFParser() = default;
    void parse();
    // Runs the extraction under the time limit. Nothing and `error` when the extraction failed
    // (its own error) or did not finish in time (TimedOut, with no description).
    std::optional<QList<ScreenplayPDFPageWords>> extractWithinLimit(
        const QByteArray& data, Error* error) const;

    QString m_path;
    QByteArray m_data;
    bool m_fromData = false;
    bool m_ignorePageBreaks = false;
    bool m_parsed = false;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit();
    Extraction m_extraction;
    QString m_text;
    Error m_error;
};

} // namespace tw
