#pragma once

#include "interchange/ScreenplayPDFLine.h"

namespace tw {

// Where a screenplay's columns stand on its pages, in points from the left edge, and the size
// of its type. Found from the lines of the document (ScreenplayPDFLineLayout::layOut); the
// defaults are those of a Letter page in Courier 12 with a 1.5-inch left margin.
struct ScreenplayPDFColumns {
    static constexpr double Inch = 72.0;

    // The indents of a screenplay, measured from the action column. The bands are wide, so
    // layouts that differ by a few tenths of an inch (word processors, other screenplay
    // programs) read the same: dialogue about 1 inch in, parentheticals about 1.6 inches,
    // character cues about 2.2 inches; anything further in is centred or flush-right text.
    enum class Band { action, dialogue, parenthetical, cue, far };

    double actionLeft = 1.5 * Inch;
    double actionRight = 7.5 * Inch; // where action wraps
    double textRight = 7.5 * Inch; // the right edge of the widest line: where flush-right text ends
    double dialogueRight = 6.0 * Inch;
    double fontSize = 12;
    double charWidth = 7.2;
    // Text written without blanks (ScreenplayPDFLine::isUnspaced) is set in a face of its own,
    // whose characters are wider than the script's, and a layout may wrap it short of the
    // column's edge: where the widest line of it in action and in dialogue ends (0 when there is
    // none), and the width of one of its characters.
    double unspacedActionRight = 0;
    double unspacedDialogueRight = 0;
    double unspacedCharWidth = 12;
    // The distance from one line's foot to the next inside an element.
    double linePitch = 12;

    Band bandOf(const ScreenplayPDFLine& line) const { return bandAt(line.left); }
    Band bandAt(double left) const
    {
        const double offset = (left - actionLeft) / Inch;
        return offset < 0.45 ? Band::action
            : offset < 1.3   ? Band::dialogue
            : offset < 1.9   ? Band::parenthetical
            : offset < 3.0   ? Band::cue
                             : Band::far;
    }
};

} // namespace tw
