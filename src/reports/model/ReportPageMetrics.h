#pragma once

#include <QColor>
#include <QSizeF>

namespace tw {

// The sizes of the table layout of the writing report, in points. The milestone columns
// (98 + 287 + 83) and the sprint columns (193 + 0 + 192 + 83) each add up to the row width, and
// the row width plus two margins of 72 is the page width, 612.
struct ReportPageMetrics {
    qreal milestoneCountColumnWidth = 98;
    qreal milestoneFilenameColumnWidth = 287;
    qreal milestoneDateColumnWidth = 83;
    qreal sprintDurationColumnWidth = 193;
    // The progress column is sprintFilenameColumnWidth + sprintCountColumnWidth wide.
    qreal sprintCountColumnWidth = 192;
    qreal sprintFilenameColumnWidth = 0;
    qreal sprintDateColumnWidth = 83;
    qreal rowWidth = 468;
    // Gap below a table row, extra row height, inset of a document name.
    qreal cellPadding = 7;
    // Gap below a section title.
    qreal headerPadding = 20;
    QSizeF iconSize { 54, 54 };
    // Space above a section icon.
    qreal headerTopMargin = 36;
    // Left margin: rows and rules are placed at this x.
    qreal xIndent = 72;
    qreal headerFontSize = 20;
    // Body font size, and the line height of body texts and column headings.
    qreal fontSize = 8;
    // Size of the milestone and sprint figures.
    qreal calloutFontSize = 9;
    qreal rowHeadingFontSize = 10;
    // Height of a rule.
    qreal borderThickness = 0.5;
    QColor borderColor = QColor(0xbc, 0xbe, 0xc0);
};

} // namespace tw
