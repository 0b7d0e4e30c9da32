#pragma once

#include "platform/ParagraphStyle.h"
#include "platform/Range.h"

#include <QStringView>

namespace tw {

class AttributedString;

// Edits of attributed text that keep its attributes: line-ending normalisation, paragraph
// indents and upper-casing. Stateless; the caller owns the string for the duration of a call.
class AttributedStringHelpers {
public:
    // CR LF becomes LF, then every remaining CR becomes LF, then U+0000, U+0008, U+0003,
    // U+0010, U+0018 and U+001B are deleted. Surviving characters keep their attributes; a
    // normalised line ending keeps those of its CR. Tabs, form feeds, U+2028 and U+2029 stay.
    static void cleanNewlines(AttributedString& text);
    // Whether cleanNewlines() would change a text holding `text`.
    static bool needsCleaning(QStringView text);

    // Adds the three amounts (points) to the head, first-line head and tail indents of the first
    // character's paragraph style and sets the result over the whole text, replacing the
    // paragraph styles of later paragraphs.
    static void adjustIndent(AttributedString& text, qreal head, qreal firstLine, qreal tail);

    // Upper-cases the characters of `range` run by run, last run first, with the
    // locale-independent full Unicode mapping (a sharp s becomes "SS"). Each run keeps its
    // attributes even when its length changes. The range is clamped to the text.
    static void uppercaseCharactersInRange(AttributedString& text, Range range);

private:
    // The paragraph style of the first character, or a default style.
    static ParagraphStyle currentParagraphStyle(const AttributedString& text);
};

} // namespace tw
