#pragma once

#include "platform/Range.h"

#include <QString>

namespace tw {

class TextEngine;

// Mark-up lists in the editor. A bulleted item is indentation (spaces and tabs), a marker of
// "-", "*", "+" or "•" characters, one or more spaces and the item's text; a numbered item is
// indentation, decimal digits, ".", one or more spaces and the text. Return continues or ends a
// list, Tab and Shift-Tab renumber the items after an indented line, and selected lines convert
// to either kind. Every operation that changes the text is one undo step of the engine.
class ListEditing {
public:
    // Return on a numbered item: a new item numbered one higher, and the items that follow
    // renumbered; on an empty item the list ends. False when the Return is not the list's.
    static bool insertOrderedListItem(TextEngine& engine);
    // Return on a bulleted item: a new item with the same indentation and marker; on an empty
    // item the list ends. False when the Return is not the list's.
    static bool insertUnorderedListItem(TextEngine& engine);
    // After Tab: renumbers the items after the line before the caret's that share its
    // indentation, counting on from its number.
    static void reorderList(TextEngine& engine);
    // After Shift-Tab: removes the first character of the caret's line when it is a space or a
    // tab, then renumbers as reorderList does.
    static void trimLeadingWhitespaceFromCurrentLine(TextEngine& engine);
    // Renumbers the numbered items on the lines after the selection's location in `text` (a copy
    // of the engine's text) that begin with exactly `leadingWhitespace`, counting on from
    // `startingNumber`; with no indentation, indented lines are passed over. Stops at the first
    // line that is no such item.
    static void autoIncrementList(
        TextEngine& engine, const QString& text, qint64 startingNumber, const QString& leadingWhitespace);
    // New text after an ended list has the default paragraph style and font.
    static void resetTypingAttributes(TextEngine& engine);
    // Puts `marker` and a space before every non-empty line of `range`, replacing a "- ", "• ",
    // "* " or "1. " marker there. One line without `forceList`: "*" wraps the selection in
    // asterisks (true); any other marker changes nothing (false).
    static bool convertLinesToList(TextEngine& engine, const QString& marker, bool forceList, Range range);
    // Numbers the non-empty lines of `range` from `start`, replacing their old markers.
    static void convertLinesToNumberedList(TextEngine& engine, Range range, qint64 start);
};

} // namespace tw
