#pragma once

#include "Parsers/FountainWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>
#include <optional>

namespace tw {

// Converts a Final Draft XML (FDX) file into Fountain text, title page first. It reads the
// body's typed paragraphs with their styled text runs, inline script notes and page starts,
// and the title page, and writes the matching Fountain mark-up. It accepts FDX from any
// program, including paragraph types this program never writes ("Shot", "Teaser/Act One",
// "New Act", "End Of Act"); other elements and attributes are skipped.
//
// The mapping:
// - A typed paragraph is a Fountain paragraph of its own, except "Dialogue" and
//   "Parenthetical", which continue the speech of the cue before them; a paragraph without a
//   Type continues the paragraph before it. Scene headings, transitions, character cues and
//   shots are upper-cased. StartsNewPage="Yes" and "New Act" put in a page break ("===") of its
//   own; empty paragraphs write nothing.
// - The paragraphs are written through FountainWriter, so each reads back as its kind: a scene
//   heading that does not begin with "INT." or "EXT." is forced with "."; a transition, cue or
//   action line that Fountain would read as another kind gets ">", "@" or "!". A cue's
//   surrounding blanks are not part of the name.
// - Runs take Fountain emphasis from their Style ("**" Bold, "*" Italic, "_" Underline); act
//   headings are centred ("> " ... " <"). White space at either end of a run stays outside
//   the marks.
// - A script note inside a paragraph, its paragraphs and nested notes included, becomes one
//   inline note "[[...]]" on one line.
// - The title page's non-blank runs are taken by position, not by meaning: the first is the
//   title, the second the credit, the third the author, all later ones info lines.
//
// A parser serves one file: make it, call parse() once, read the result. parse() never throws
// and always returns a string, empty when nothing could be read.
//
// Safety: the XML is read with QXmlStreamReader, which never loads external entities; an
// internal entity that would expand past a small limit (an "entity bomb") stops the read. Before
// the reader starts, one linear pass refuses a file whose entity references together would
// expand past 64 Mi characters or with an element of more than 1,024 attributes (which the
// reader would check in quadratic time): such a file gives "" and a warning() saying why. A
// file that stops being well-formed part-way returns the text read up to that point, followed
// by a Fountain note that says the import is incomplete; warning() says the same. A file whose
// text lies only in external entities (which are never loaded) gives "" and a warning() that
// names them, so that it is refused as unreadable rather than imported empty.
class TWFDXParser {
public:
    TWFDXParser();

    // Reads the file at `path`. "" when the file cannot be read.
    QString parse(const QString& path);
    // Reads FDX bytes; the encoding comes from a byte-order mark, else the XML declaration,
    // else UTF-8. UTF-8 text with invalid bytes (declared UTF-8, or holding any valid multi-byte
    // sequence) keeps UTF-8 with U+FFFD for each bad byte and sets decodingWarning(); bytes that
    // are not UTF-8 at all are read as Windows-1252.
    QString parseData(const QByteArray& data);

    // Set when the last parse could not read the whole file (unreadable or malformed); the same
    // text ends the returned Fountain as a note when anything was read.
    const std::optional<QString>& warning() const { return m_warning; }
    bool isComplete() const { return !m_warning.has_value(); }
    // Set when the last parse replaced bytes that were not UTF-8; the text was read whole.
    const std::optional<QString>& decodingWarning() const { return m_decodingWarning; }

    // The bytes of an FDX file as text, by the rule of parseData(); `replacedInvalidBytes` tells
    // whether bad bytes of UTF-8 text were replaced.
    static QString decodedText(const QByteArray& data, bool* replacedInvalidBytes = nullptr);

private:
    QString parseText(const QString& text);

    void startDocument();
    void startElement(const QString& name, const QXmlStreamAttributes& attributes);
    void endElement(const QString& name);
    void characters(const QString& characters);
    void endDocument();
    void processTitlePage();

    void startParagraph(const QXmlStreamAttributes& attributes);
    void endParagraph();
    void endScriptNote();
    // Writes one finished body paragraph of FDX paragraph type `type` (none: no Type attribute).
    void writeParagraph(const std::optional<QString>& type, const QString& text);
    // The character data of one Text element with the decoration of the current flags.
    QString decorated(const QString& characters) const;

    QString m_titlePage;
    QString m_fountain;
    // Turns the finished body paragraphs into Fountain; m_fountain takes its text at the end.
    FountainWriter m_writer;
    QStringList m_titlePageValues;
    bool m_collectString = false;
    bool m_foundContent = false;
    bool m_foundTitlePage = false;
    bool m_makeUppercase = false;
    bool m_wrapBold = false;
    bool m_wrapItalic = false;
    bool m_wrapUnderline = false;
    bool m_wrapCentered = false;
    QString m_currentParagraphText;
    // Script notes may hold script notes; the count of open ones.
    int m_scriptNoteDepth = 0;

    // The Type of the open paragraph outside any script note, when it has one.
    std::optional<QString> m_openParagraphType;
    bool m_inParagraph = false;
    // The character data of the open Text element, decorated when the element ends so that a
    // run delivered in several pieces (around an entity reference) is wrapped once.
    QString m_textBuffer;
    // The decorated text of the open script note (its runs and paragraphs, nested notes
    // included), wrapped in "[[" and "]]" once when the outermost note ends.
    QString m_noteText;

    std::optional<QString> m_warning;
    // The external entities the text of the last parse refers to (never loaded).
    QStringList m_unresolvedEntities;
    std::optional<QString> m_decodingWarning;
};

} // namespace tw
