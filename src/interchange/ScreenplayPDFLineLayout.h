#pragma once

#include "interchange/ScreenplayPDFColumns.h"
#include "interchange/ScreenplayPDFPage.h"
#include "interchange/ScreenplayPDFPageWords.h"

#include <QList>

namespace tw {

// Turns the words of PDF pages into printed lines and finds the screenplay's columns.
//
// Words are grouped into lines by baseline, and a line into segments where words stand more
// than three characters apart. The page furniture a screenplay program prints around the
// script is dropped: page numbers and running headers or footers in the top and bottom margins,
// "CONTINUED" marks, scene numbers beside headings and revision stars in the margins. Every
// other line is kept, below the foot too ("(MORE)" and a repeated cue too, however many pages
// show them).
//
// Stateless; thread-safe.
class ScreenplayPDFLineLayout {
public:
    ScreenplayPDFLineLayout() = delete;

    // The lines of one page, top to bottom. `pageIndex` is stored in each line.
    static ScreenplayPDFPage pageOfWords(const ScreenplayPDFPageWords& words, int pageIndex);

    // Measures the columns of `pages` and drops their page furniture. Pages before `firstBody`
    // (a title page) take part in neither: their lines are left as they are.
    static ScreenplayPDFColumns layOut(QList<ScreenplayPDFPage>& pages, qsizetype firstBody = 0);

    // The action column: the leftmost indent shared by several lines of text. A document whose
    // leftmost lines are speeches (cue lines one inch or so right of them, each followed at once
    // by a line at the leftmost indent, and nothing at a cue's indent from there) has no action
    // at all, and its action column is put one inch left of the dialogue.
    static double findActionLeft(const QList<ScreenplayPDFPage>& pages, qsizetype firstBody = 0);

    // Drops page numbers, running headers and footers, CONTINUED marks and margin marks.
    static void dropFurniture(QList<ScreenplayPDFPage>& pages, double actionLeft, qsizetype firstBody = 0);

    // Sets the text, left and right of `line` from its segments.
    static void rebuildLine(ScreenplayPDFLine& line);

    // "12", "12A.", "3 of 7", "- 4 -", "Page 5": a page number.
    static bool isPageNumber(QString text);
    // "CONTINUED:", "(CONTINUED)", "CONTINUED: (2)".
    static bool isContinuedMark(const QString& text);
    // A short mark standing apart beside the text: a scene number ("12", "12A.") or revision stars.
    static bool isMarginMark(const QString& text);
};

} // namespace tw
