#pragma once

#include "platform/Range.h"

#include <QList>
#include <QString>

namespace tw {

class TextEngine;

// What the editor's keys do to the text beyond inserting characters: upper-casing a line on
// Shift- or Ctrl-Return, pairing brackets, quotes and emphasis marks around a selection,
// prefixing lines, removing an empty bracket pair on Backspace and capitalising Fountain scene
// headings while they are typed. The view decides when; these do the edits, each one undo step.
class EditorKeyRules {
public:
    // Replaces the lines of the selection (their breaks included) with their upper case and
    // puts the caret after them; with `insertNewline`, a line break follows.
    static void upperCaseLine(TextEngine& engine, bool insertNewline);

    // Applies the pairing rule of `typed` to a non-empty selection: "~" prefixes the lines,
    // "-", "•" and "*" convert them to a list, "(", "{", "[" and straight quotes wrap them,
    // "_" and "+" wrap or unwrap them. True when the key was used up; false for an empty
    // selection, another character, or a list conversion that declined.
    static bool wrapSelectionForTypedCharacter(TextEngine& engine, const QString& typed);

    // True for a caret (no selection) between "(" and ")" or "[" and "]".
    static bool caretIsBetweenEmptyPair(const TextEngine& engine);
    // Before Backspace at such a caret: removes the closing one, so the deletion that follows
    // leaves neither.
    static void removeMatchingParenOrBracket(TextEngine& engine);

    // Puts `prefix` before every non-empty line of the selection that lacks it; the caret ends
    // one character after the start of the first such line. Always true.
    static bool prependLines(TextEngine& engine, const QString& prefix);

    // Upper-cases the paragraph `range` when it begins, in any case, with a scene-heading
    // prefix (int., ext., int./ext., i/e. …). The selection stays on the same characters even
    // where upper case is longer ("ß" → "SS"). True when the text changed.
    static bool autoCapitalizeSceneHeaderLines(TextEngine& engine, Range range);

    // After `typed` went into the text: when it is a straight quote and the caret (no
    // selection) follows it, replaces it with a curly one, opening at the start of the text and
    // after white space, an opening bracket or quote, or a dash, closing elsewhere; the caret
    // stays after it. True when the quote was replaced.
    static bool substituteSmartQuote(TextEngine& engine, const QString& typed);

    // The smart-quote results of one checking batch, each a range of the text, may be applied
    // only when every one covers exactly one straight quote.
    static bool acceptsQuoteResults(const QString& text, const QList<Range>& quoteRanges);
};

} // namespace tw
