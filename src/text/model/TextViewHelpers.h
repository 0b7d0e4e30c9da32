#pragma once

#include "platform/Range.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tw {

class TextEngine;

// Small text operations on the editor's engine that the key handling, the lists and the
// completion rules share. Positions are UTF-16 indices of the engine's text; "line break" is a
// character of the newline set (U+000A–U+000D, U+0085, U+2028, U+2029).
class TextViewHelpers {
public:
    static bool isLineBreak(QChar c);
    // Spaces, tabs and the other space separators (not line breaks).
    static bool isWhitespace(QChar c);

    // Replaces `range` with `text` as the text view's own typing would, and puts the caret
    // after the new text. Returns false for a range outside the text.
    static bool insertText(TextEngine& engine, const QString& text, Range range);

    // The parts of `range` that lie on each paragraph, without their paragraph separators, in
    // text order; a paragraph the range only partly covers gives only its covered part.
    static QList<Range> paragraphPieces(const QString& text, Range range);
    // The whole paragraphs `range` touches, their separators included.
    static Range paragraphRange(const QString& text, Range range);

    // The current line from its start up to the caret (on the first line the selected text
    // too); none with the selection at the start of the text.
    static std::optional<QString> typedLineUpToCursor(const TextEngine& engine);
    // Replaces the line up to the selection's end by one line break (the caret follows it).
    static void removePreviousLine(TextEngine& engine);
    // True when the paragraph of the selection is the first, or follows an empty line, or no
    // empty line occurs anywhere before it; false at the start of the text.
    static bool matchPrecedingBlankLine(const TextEngine& engine);
    // The text from just after the last character of `isMember` before the selection's end up
    // to that end (all of it when there is none); none at the start of the text.
    static std::optional<QString> scanBackToCharacterSet(
        const TextEngine& engine, const std::function<bool(QChar)>& isMember);
    // The text from the selection's end up to the next white space or line break (or the end);
    // none at the start of the text.
    static std::optional<QString> remainingWordOnLine(const TextEngine& engine);
};

} // namespace tw
