#pragma once

#include <QColor>
#include <QSizeF>

namespace tw {

// The sizes of the grid layout of the writing report, in points.
//
// Five cards of 95 points span 475 points, seven more than the 468-point row: the fifth card of
// a row ends at x = 547, inside the page (612) but past the right margin. The card width is
// kept, so every card keeps its documented position.
struct AdvancedReportPageMetrics {
    qreal pageWidth = 468;
    qreal columnWidth = 95;
    int numberOfColumns = 5;
    QSizeF iconSize { 36, 36 };
    // The unit of spacing inside a card.
    qreal cellPadding = 7;
    // Gap below a section title, and part of its height.
    qreal headerPadding = 20;
    // Gap below a row of cards.
    qreal rowPadding = 20;
    // Space above a section title's text.
    qreal headerTopMargin = 36;
    qreal xIndent = 72;
    qreal headerFontSize = 24;
    // Body font size, and the line height of card texts.
    qreal fontSize = 9;
    // Figure font size and line height.
    qreal rowHeadingFontSize = 13;
    qreal borderThickness = 0.5;
    QColor borderColor = QColor(0xbc, 0xbe, 0xc0);

    // The table layout's column widths under the same names; the grid does not read them.
    qreal milestoneCountColumnWidth = 98;
    qreal milestoneFilenameColumnWidth = 287;
    qreal milestoneDateColumnWidth = 83;
    qreal sprintDurationColumnWidth = 83;
    qreal sprintCountColumnWidth = 92;
    qreal sprintFilenameColumnWidth = 210;
    qreal sprintDateColumnWidth = 83;
};

} // namespace tw
