#pragma once

#include "interchange/ScreenplayPDFColumns.h"
#include "interchange/ScreenplayPDFElement.h"
#include "interchange/ScreenplayPDFPage.h"

#include <QList>
#include <QString>

namespace tw {

// Reads the printed lines of a screenplay's pages as screenplay elements.
//
// A line's kind comes from where it starts relative to the action column (see
// ScreenplayPDFColumns::Band), from the lines around it and from its case: a line in the cue
// band followed at once by dialogue or a parenthetical is a cue; centred and flush-right lines
// standing alone are centred text and transitions; a line of capitals alone at the action column
// is a heading when it reads as one (INT, EXT, I/E ...), is bold, or does not end like a
// sentence ("THE CELLAR", not "IT FALLS."). Lines of one element follow at one line's height; a
// blank line's height ends the element.
//
// Inside action and dialogue, a line that ended short of its column's right edge (the next line's
// first word would have fitted on it) is a line break the writer made; otherwise the text wrapped.
// A speech or an action paragraph that goes on over a page is one element: "(MORE)" and the
// repeated cue with "(CONT'D)" are dropped, and action at the top of a page goes on from action
// that ended the page when that line wrapped or when the room left at the foot of the page was too
// small for the first sentence of the new page, unless the whole paragraph run on would have run no
// more than one line past the foot (a paginator keeps such a paragraph whole). The first line of a
// speech or an action paragraph carried over starts a line of its own by the test of a page's own
// lines (its first word would have fitted on the last line before the break), except where that
// line ended a sentence and the new page's first sentence would not have fitted after it: the page
// moved that sentence over.
// Lines are apart by a blank line when their feet are more than one and a half line pitches apart.
// Text written without blanks joins across wrapped lines without one. "(CONT'D)" is removed from a
// cue only where it is the repetition a page break causes (the same character spoke last before the
// break); a cue that carries it anywhere else keeps it.
//
// Two cues on one line, one in each half of the page, start dialogue printed side by side.
//
// A classifier serves one run. Not thread-safe.
class ScreenplayPDFClassifier {
public:
    ScreenplayPDFClassifier(const QList<ScreenplayPDFPage>& pages, const ScreenplayPDFColumns& columns);

    // The elements of the pages from `firstBody` on, in reading order.
    QList<ScreenplayPDFElement> run(qsizetype firstBody = 0);

    // Text helpers the importer shares.
    static bool isAllCaps(const QString& text);
    // The cue without a continuation extension: "BOB (CONT'D)" and "BOB (V.O.) (CONT’D)" lose it.
    static QString withoutContinuation(const QString& cue, bool* removed = nullptr);
    // The name part of a cue, before any extension in parentheses.
    static QString cueName(const QString& cue);

private:
    using Band = ScreenplayPDFColumns::Band;
    // A unit the page wraps at: a word, or one character of text written without blanks.
    struct Piece {
        double width = 0;
        bool blankBefore = false;
        bool unspaced = false;
    };

    bool blankBetween(const ScreenplayPDFLine& above, const ScreenplayPDFLine& below) const;
    qsizetype dualDialogueEnd(const ScreenplayPDFPage& page, qsizetype start) const;
    void takeDualDialogue(const ScreenplayPDFPage& page, qsizetype start, qsizetype end);
    bool inSpeech() const;
    bool actionGoesOnOverPage(const ScreenplayPDFPage& page, qsizetype index) const;
    bool standsAlone(const ScreenplayPDFPage& page, qsizetype index) const;
    // Where the text area ends on the pages from `firstBody` on.
    double footOfTextArea(qsizetype firstBody) const;
    // Whether line `index` of `page`, the first of a page inside a speech or an action paragraph,
    // goes on in the last line taken (the page cut there) rather than on a line of its own.
    bool runsOnOverPage(const ScreenplayPDFPage& page, qsizetype index) const;
    bool changesScript(const ScreenplayPDFLine& line) const;
    enum class Extent { sentence, paragraph };
    // The first sentence, or the whole paragraph, of the action or dialogue that starts at line
    // `index` of `page`, as far as that page prints it.
    QList<Piece> leadingPieces(const ScreenplayPDFPage& page, qsizetype index, Extent extent) const;
    // Where the column of `band` wraps, for text written with or without blanks.
    double columnRight(Band band, bool unspaced) const;
    // How many lines `pieces` add when run on after the last line taken, in the column of `band`.
    int linesAddedAtFoot(const QList<Piece>& pieces, Band band) const;
    void take(const ScreenplayPDFPage& page, const ScreenplayPDFLine& line, bool blankBefore,
        const ScreenplayPDFLine* next, bool joinedToNext, bool firstOnNewPage, bool actionOverPage);
    bool wrappedAfter(const ScreenplayPDFLine& line, Band band) const;
    bool isRightAligned(const ScreenplayPDFLine& line) const;
    bool isCentered(const ScreenplayPDFLine& line, double pageWidth) const;
    void add(ElementType type, const ScreenplayPDFLine& line, const QString& text);
    void add(ElementType type, const ScreenplayPDFLine& line) { add(type, line, line.text); }
    void append(const ScreenplayPDFLine& line, bool wrapped);

    const QList<ScreenplayPDFPage>& m_pages;
    const ScreenplayPDFColumns m_columns;
    QList<ScreenplayPDFElement> m_elements;
    QString m_speaker; // the name of the last cue
    double m_bodyBottom = 0; // the foot of the text area (footOfTextArea)
    bool m_moreSeen = false;
    bool m_pageStart = false;
    bool m_pendingBreak = false;
    bool m_continuing = false;
    qsizetype m_index = 0; // the line of its page being taken
    double m_lastRight = 0; // right edge of the last line taken
    double m_lastBottom = 0; // bottom of the last line taken
};

} // namespace tw
