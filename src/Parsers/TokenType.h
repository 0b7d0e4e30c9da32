#pragma once

#include <QHashFunctions>

namespace tw {

// Kinds of spans the tokenizers cut a text into. Equality and hash follow the case position.
// The Fountain tokenizer produces text, lineBreak, paragraphBreak, directive, boneyard,
// imageInline and imageReference; the Markdown tokenizer adds codeBlock. No tokenizer produces
// note or the html kinds.
enum class TokenType {
    text,
    lineBreak,
    paragraphBreak,
    directive,
    boneyard,
    note,
    htmlOpenTag,
    htmlCloseTag,
    htmlInline,
    htmlContent,
    imageInline,
    imageReference,
    codeBlock,
};

inline size_t qHash(TokenType type, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(type), seed);
}

} // namespace tw
