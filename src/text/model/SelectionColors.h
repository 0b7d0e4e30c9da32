#pragma once

#include <QColor>
#include <QList>
#include <QTextLayout>

namespace tw {

// Selected text keeps its own colours where they read on the selection. The view first draws
// the whole selection in the selection's text colour; then, for one paragraph, keptColours()
// names the stretches to draw again over the selection in their own colours: the characters
// of [selectionStart, selectionEnd) (paragraph positions) whose format sets a foreground that
// reaches `minimum` on `ground` (the selection colour as painted) and differs from
// `selectedText`. Each returned range carries `ground` as its background and nothing else, so
// the character's own foreground shows through. Adjacent stretches are joined; the result is
// in paragraph order.
namespace SelectionColors {

// The colour a selected character of colour `own` is drawn in on `ground`: its own where it
// reaches `minimum` there, else `selectedText`.
QColor shownColour(const QColor& own, const QColor& ground, const QColor& selectedText, double minimum = 4.5);

QList<QTextLayout::FormatRange> keptColours(const QList<QTextLayout::FormatRange>& formats,
    int selectionStart, int selectionEnd, const QColor& ground, const QColor& selectedText,
    double minimum = 4.5);

} // namespace SelectionColors

} // namespace tw
