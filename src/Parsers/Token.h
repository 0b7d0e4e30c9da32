#pragma once

#include "Parsers/TokenType.h"
#include "platform/AttributedString.h"
#include "platform/Range.h"

#include <memory>

namespace tw {

// A typed span of the text being tokenized. `range` is the span's position in the whole text;
// `attributedString` is an independent copy of that span (attributes included), held by
// reference because the parsers hand it on to the element they make from the token.
struct Token {
    TokenType type = TokenType::text;
    Range range;
    std::shared_ptr<AttributedString> attributedString;

    const QString& string() const
    {
        static const QString empty;
        return attributedString ? attributedString->string() : empty;
    }
};

} // namespace tw
