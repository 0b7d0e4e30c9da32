#pragma once

#include "platform/Range.h"
#include "platform/Regex.h"

#include <QString>

namespace tw {

// Stateless string helpers over ICU regular expressions, callable from any thread.
//
// Every helper that takes a bare pattern compiles it with Regex::AnchorsMatchLines alone ("^"
// and "$" match at every line) through Regex::cached, so hot callers do not recompile. A
// pattern that does not compile never throws: matching gives false, capture extraction the
// empty string, replacement the text unchanged. Positions are UTF-16 code units.

// True when the pattern matches somewhere in `text`. Silent about a bad pattern.
bool isMatchedByRegex(const QString& text, const QString& pattern);
// True when the pattern matches inside `range` of `text` (clamped to the text). A bad pattern
// gives false and its error description is written to the log.
bool isMatchedByRegex(const QString& text, const QString& pattern, Range range);
// As above, compiled with `options` instead of AnchorsMatchLines.
bool isMatchedByRegex(const QString& text, const QString& pattern, Regex::Options options, Range range);

// The text of capture group `capture` (0 = the whole match) of the first match in `text`. The
// empty string when nothing matched, the pattern is bad, `capture` names no group, or the group
// took no part in the match.
QString stringByMatching(const QString& text, const QString& pattern, int capture);
// The same as stringByMatching.
QString firstMatchByRegex(const QString& text, const QString& pattern, int capture);

// Every match of the pattern replaced by `replacement`, inserted literally ("$1" and "\" stand
// for themselves). Matches are found in the unchanged text and applied from the last to the
// first.
QString stringByReplacingOccurrencesOfRegex(
    const QString& text, const QString& pattern, const QString& replacement);
// The same as stringByReplacingOccurrencesOfRegex.
QString stringByReplacingOccurrencesOfPattern(
    const QString& text, const QString& pattern, const QString& replacement);

// Escapes exactly these characters, in this order: backslash, "/", line feed (to "\n"), "*",
// "+", "?", "[", "]", "(", ")". Every other character ("." "^" "$" "{" "}" "|" "-" among them)
// passes unchanged and keeps its pattern meaning.
QString stringByEscapingForRegex(const QString& text);

// CR LF becomes LF, then every remaining CR becomes LF, then U+0000, U+0008, U+0003, U+0010,
// U+0018 and U+001B are deleted. Nothing else changes (tabs, form feeds, U+2028, U+2029 stay).
QString stringByCleaningNewlines(const QString& text);

} // namespace tw
