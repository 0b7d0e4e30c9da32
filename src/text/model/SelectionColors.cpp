/*
 * Decides which text colours stay readable on a selection's ground, by contrast ratio. A colour
 * below the minimum gives way to the selected-text colour; runs that keep their own are clipped to
 * the selection, joined where they meet, and returned as ranges that set only the background.
 */
#include "text/model/SelectionColors.h"

#include "ui/model/ColorContrast.h"

#include <algorithm>

namespace tw::SelectionColors {

QColor shownColour(const QColor& own, const QColor& ground, const QColor& selectedText, double minimum)
{
    return ColorContrast::ratio(own, ground) >= minimum ? own : selectedText;
}

QList<QTextLayout::FormatRange> keptColours(const QList<QTextLayout::FormatRange>& formats,
    int selectionStart, int selectionEnd, const QColor& ground, const QColor& selectedText, double minimum)
{
    QList<QTextLayout::FormatRange> kept;
    if (selectionEnd <= selectionStart)
        return kept;
    QList<QTextLayout::FormatRange> sorted = formats;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const QTextLayout::FormatRange& a, const QTextLayout::FormatRange& b) {
            return a.start < b.start;
        });
    QTextCharFormat background;
    background.setBackground(ground);
    for (const QTextLayout::FormatRange& range : std::as_const(sorted)) {
        const QBrush foreground = range.format.foreground();
        // A format that sets no foreground has a brush without a pattern, so it is skipped here
        // too.
        if (foreground.style() != Qt::SolidPattern)
            continue;
        const QColor own = ColorContrast::composited(foreground.color(), ground);
        if (own == selectedText || shownColour(own, ground, selectedText, minimum) != own)
            continue;
        const int start = std::max(range.start, selectionStart);
        const int end = std::min(range.start + range.length, selectionEnd);
        if (end <= start)
            continue;
        // Sorting by start lets a comparison with the last range suffice. A kept range 2 to 5
        // followed by 5 to 8 becomes one of length 6; the maximum keeps a nested range from
        // shortening it.
        if (!kept.isEmpty() && kept.last().start + kept.last().length >= start) {
            kept.last().length = std::max(kept.last().length, end - kept.last().start);
            continue;
        }
        kept.append({ start, end - start, background });
    }
    return kept;
}

} // namespace tw::SelectionColors
