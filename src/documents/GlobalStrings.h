#pragma once

#include <QString>

namespace tw {

// The string constants of the plain-text metadata blocks, and a few texts other parts of the
// application take from the same table. Each is built once, on first use (thread-safe).
namespace Global::Strings {

// Block names.
const QString& ScratchpadName(); // "Tarnwick-ScratchPad"
const QString& BinName(); // "Tarnwick-Bin"
const QString& WordCountName(); // "Tarnwick-WordCountGoal"
const QString& CharacterHighlightingName(); // "Tarnwick-CharacterHighlighting"
const QString& CursorPosition(); // "Tarnwick-CursorPosition"

// Block delimiters per style: comments in Fountain and Markdown, blank lines in raw text.
const QString& FountainStart(); // "\n/*"
const QString& FountainEnd(); // "*/\n"
const QString& MarkdownStart(); // "\n<!--"
const QString& MarkdownEnd(); // "-->\n"
const QString& RawStart(); // "\n\n"
const QString& RawEnd(); // "\n"

// The editor's text marker and the inline highlight mark-up.
const QString& MarkerString(); // "{{%m}}"
const QString& HighlightMarkup(); // "+"

// The alert shown when a plain-text document is asked to include other files.
const QString& disallowedIncludeAlertTitle();
const QString& disallowedIncludeInformativeText();

} // namespace Global::Strings

} // namespace tw
