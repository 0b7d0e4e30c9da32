#pragma once

#include "interchange/RTFDocumentAttributes.h"
#include "platform/AttributedString.h"

#include <QByteArray>

namespace tw {

// Turns attributed text into Rich Text Format: a font table of the installed families that
// draw the text, a colour table, the page size and margins, then one RTF paragraph per line
// feed (or U+2029) with the paragraph style of its first character and one group per attribute
// run.
//
// Carried over: font family and size, bold, italic, underline, strike-through, foreground and
// background colours, links (as HYPERLINK fields, from the link attribute or the formatter's
// custom link attribute), alignment, head, first-line and tail indents, line height limits and
// multiples, paragraph spacing. Not carried: image attachments (dropped), tab stops, shadows.
//
// Indents: RTF measures the right indent from the right margin, the text system measures a
// positive tail indent from the left edge of the text block. A positive tail indent therefore
// becomes (text block width - tail indent), which may be negative when a line reaches into the
// right margin; a tail indent of zero or less becomes its absolute value.
//
// Characters outside ASCII are written as \u escapes of their UTF-16 units; control characters
// other than tab are dropped. Stateless; callable from any thread.
class RTFConverter {
public:
    RTFConverter() = delete;

    static QByteArray rtfData(const AttributedString& text, const RTFDocumentAttributes& attributes);

    // The formatter's link attribute (target as a string).
    static QString customLinkAttributeName();
};

} // namespace tw
