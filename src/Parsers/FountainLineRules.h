#pragma once

#include "Parsers/ElementType.h"
#include "Parsers/TokenType.h"

#include <QString>

namespace tw {

// The one place that decides what a single line of Fountain text is. The Fountain parser, the
// Fountain writer, the screenplay-PDF importer and the editor's live styling all ask here, so
// that a line read back means what it meant when it was written.
//
// Stateless: every rule is a function of the line (and, where a rule depends on it, the kind of
// the token before the line; the parser always passes paragraphBreak). Comparisons are exact and
// case-sensitive except in the scene-heading prefix test. Thread-safe.
class FountainLineRules {
public:
    FountainLineRules() = delete;

    // The kind of a line read on its own (not as the continuation of a speech), by the first rule
    // that holds: lyric "~", forced heading ".", forced action "!", centered "> ... <", flush
    // right "...>", transition (">..." or "...TO:" after a paragraph break), section "#", page
    // break, synopsis "=", scene heading, term list "::", note "[[...]]"; anything else is action.
    static ElementType elementTypeForLine(
        const QString& line, TokenType previousTokenType = TokenType::paragraphBreak);

    // A line of three or more "=" and nothing else.
    static bool matchPageBreak(const QString& line);

    // A forced heading (".x", but not ".." or ". "), or a line that begins, ignoring "*", "_" and
    // "+", with INT, EXT, I/E or E/I (any case, any of ". - / —" between I and E) followed by at
    // least one of ". - / —" or a blank.
    static bool matchSceneHeader(const QString& line);

    // A line that reads as action, does not start with "!", and whose name (the part before the
    // first "(" or "^", blanks skipped) is not empty and holds no lower-case letter and no ":".
    // Only ever true after a paragraph break. Does not test the "@" mark; see isCharacterCue().
    static bool matchCharacterCue(
        const QString& line, TokenType previousTokenType = TokenType::paragraphBreak);

    // The cue test the parser applies to the first line of a paragraph that has more tokens after
    // it: the line starts with "@" or matchCharacterCue() holds.
    static bool isCharacterCue(const QString& line, TokenType previousTokenType = TokenType::paragraphBreak);

    // The kind of a line that follows a character cue in the same paragraph: "!" action, "~"
    // (not "~~") lyric, "(" parenthetical when the trimmed line ends with ")", else dialogue.
    static ElementType elementTypeForDialogueLine(const QString& line);

    // True when `line`, with blanks and line feeds trimmed at both ends, ends with ")".
    static bool endsAsParenthetical(const QString& line);
};

} // namespace tw
