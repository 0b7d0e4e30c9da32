#pragma once

#include "Parsers/Parser.h"

namespace tw {

// Plain text: one action element per run of text between pairs of line feeds, and a
// paragraph-break element for each pair. No newline cleaning, no attributes kept.
class RawParser : public Parser {
public:
    RawParser();

    ElementList parse(const AttributedString& text);
};

} // namespace tw
