#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

// Reads a screenplay back out of a PDF and writes it as Fountain text.
//
// The PDF's words and their positions come from poppler. Words are grouped into lines by
// baseline, and each line is classified by where it starts relative to the page's action
// column (the leftmost common indent) and by its case, the way a screenplay is laid out:
// scene headings and action at the action column, dialogue about 1 inch in, parentheticals
// about 1.6 inches in, character cues about 2.2 inches in, transitions at the right edge and
// centred lines around the middle. The bands are wide, so layouts that differ by a few tenths
// of an inch (word processors, other screenplay programs) read the same. Lines of one element
// are told apart from the next element by a blank line's height; wrapped lines are joined with
// a space, while a line that ended short of the column's right edge keeps its line break. A
// line of capitals standing alone at the action column is a heading when it starts with
// INT/EXT, is bold, or does not end like a sentence ("THE CELLAR", not "IT FALLS.").
//
// Left out: page numbers and running headers or footers at the top and bottom margins, scene
// numbers beside headings, revision asterisks, "(MORE)", "CONTINUED:" marks and the
// "(CONT'D)" extension of cues (either apostrophe); a speech broken across pages is joined
// again. Page breaks become "===" unless setIgnorePageBreaks(true).
//
// The Fountain text forces an element's kind with Fountain's own markers wherever the plain
// text would be read otherwise: "." for a heading that does not start with INT/EXT, "!" for
// action in capitals (or starting with a marker character), "@" for a cue that is not all
// capitals, "> " for a transition not ending in "TO:", "> ... <" for centred text, " ^" for
// the second of two speeches printed side by side. Backslashes, "*", "_" and "[[" in the text
// are escaped with a backslash, so they stay literal.
//
// A first page of a few centred blocks and no script is read as the title page: title, credit
// ("written by"), author, further centred lines as the source, the lower left as the contact
// and the lower right as the draft date.
//
// Words set in bold or italic faces (by the font's name) become Fountain emphasis in action,
// dialogue and parentheticals; headings, cues and transitions keep the plain text.
//
// Limits: underlining is not seen, nor emphasis in fonts whose names do not tell it (PDFs from
// Qt embed nameless fonts); rotated text is skipped; a scanned PDF has no words and reads as an
// error (NoText).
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
