#pragma once

#include "Parsers/ElementType.h"

#include <QString>
#include <QStringList>

namespace tw {

// Writes screenplay elements as Fountain text, one paragraph at a time, so that the Fountain
// parser reads every element back as the kind it was written as, with the same text.
//
// Element texts are Fountain inline text: emphasis ("*", "**", "_"), inline notes ("[[...]]")
// and escapes pass through unchanged. The writer only decides line-level marks, and only where
// FountainLineRules would otherwise read a line as another kind:
// - action: "!" before a line that would read as a heading, transition, centered, lyric, page
//   break, section, synopsis, term list, note or flush-right text, before a first line that would
//   read as a character cue, and before a line that starts with "!" itself;
// - scene heading: "." unless the heading starts with "INT." or "EXT." (and reads as a heading);
// - character cue: "@" when the name would not read as a cue (lower-case letters, ":", a line of
//   another kind); blanks around the name are not part of it;
// - transition: "> " when the line would not read as a transition;
// - centered "> ... <", lyric "~", section "#", synopsis "= ", note "[[...]]" and page break
//   "===" are always marked, as they have no unmarked form.
//
// Headings, cues, parentheticals and transitions are single lines (line feeds in their text
// become blanks). Paragraphs are separated by one blank line. A character cue opens a speech: parentheticals,
// dialogue and lyrics added after it follow on the next lines of the same paragraph, until any
// other element (or a page break) ends the speech. Dialogue or a parenthetical added with no
// speech open has no cue to belong to; it is written as a paragraph of its own and reads as
// action, with its text kept.
//
// Limits (no Fountain mark can express these): a dialogue line starting with "!" or "~", or a
// whole line in parentheses, reads as action, lyric or parenthetical; a heading starting with
// "." or a transition ending with "<" or ">" cannot be written; a section or synopsis ending
// with "TO:" or ">" reads as a transition or flush-right text; an empty line inside a speech
// ends it. Leading blanks and marks that the parser strips (e.g. "~" of a lyric, "#" of a
// section) are lost for those kinds.
//
// Not thread-safe; a value type. text() is cheap (the text is built as elements are added).
class FountainWriter {
public:
    FountainWriter();

    // --- Elements ----------------------------------------------------------------------------

    // One element of any kind; `lines` are the element's lines. Kinds without a Fountain form of
    // their own (e.g. html, table rows) are written as unmarked paragraphs. Paragraph and line
    // breaks write nothing (the writer separates paragraphs itself).
    void add(ElementType type, const QStringList& lines);
    // The same with the lines of `text` (split at line feeds).
    void add(ElementType type, const QString& text);

    void addSceneHeading(const QString& text);
    // A paragraph of action; several lines when `text` holds line feeds. Empty lines are kept
    // (as "!"); an action with no text at all writes nothing.
    void addAction(const QString& text);
    void addAction(const QStringList& lines);
    // Opens a speech. `dual` marks the second cue of a dual-dialogue pair (" ^").
    void addCharacterCue(const QString& name, bool dual = false);
    // Inside a speech. A text not in parentheses is put in them.
    void addParenthetical(const QString& text);
    // Inside a speech; one line per line of `text`.
    void addDialogue(const QString& text);
    void addDialogue(const QStringList& lines);
    // A cue and its speech in one call: each line is written as a line of dialogue (a line in
    // parentheses therefore reads as a parenthetical).
    void addDialogueBlock(const QString& cue, const QStringList& lines, bool dual = false);
    void addTransition(const QString& text);
    void addCentered(const QString& text);
    // Inside a speech the lyric lines continue it; otherwise they form a paragraph.
    void addLyric(const QString& text);
    void addPageBreak();
    // `level` >= 1 "#" marks.
    void addSection(const QString& text, int level = 1);
    void addSynopsis(const QString& text);
    // A text already in "[[" ... "]]" (as the parser gives a note) is not wrapped again.
    void addNote(const QString& text);
    // A text already in "/*" ... "*/" is not wrapped again.
    void addBoneyard(const QString& text);

    // --- Text that is already Fountain ---------------------------------------------------------

    // A paragraph written exactly as given (lines and marks are the caller's).
    void addFountainParagraph(const QString& text);
    // One more line for the paragraph just written, read as that paragraph's kind: a line of
    // the speech, a line of action (marked as needed), otherwise written unchanged. Starts an
    // action paragraph when nothing was written yet.
    void addContinuationLine(const QString& line);

    // --- Result ------------------------------------------------------------------------------

    // The Fountain text: paragraphs separated by one blank line, no line feed at the end.
    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear();

    // --- Single lines (no paragraph context) --------------------------------------------------

    // The written form of one line of action. `opensParagraph`: the line is the first of a
    // paragraph that has more lines (where it could read as a character cue).
    static QString actionLine(const QString& line, bool opensParagraph);
    static QString sceneHeadingLine(const QString& text);
    static QString characterCueLine(const QString& name, bool dual = false);
    static QString transitionLine(const QString& text);
    static QString centeredLine(const QString& text);
    static QString lyricLine(const QString& text);
    static QString parentheticalLine(const QString& text);

private:
    enum class Paragraph { none, action, speech, other };

    void startParagraph(Paragraph kind);
    void appendLine(const QString& line);
    void appendActionLines(const QStringList& lines);
    void appendSpeechLines(const QStringList& lines);

    QString m_text;
    Paragraph m_paragraph = Paragraph::none;
    // Where the open paragraph starts in m_text and how many lines it has, so that a first action
    // line can still be marked when a continuation line turns it into the head of a paragraph.
    qsizetype m_paragraphStart = 0;
    qsizetype m_paragraphLines = 0;
};

} // namespace tw
