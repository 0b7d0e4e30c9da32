#pragma once

#include "Parsers/Tokenizer.h"

namespace tw {

// Cuts Fountain text into boneyard comments, directives, inline and reference images,
// paragraph breaks (two line feeds), line breaks and the plain text between them. Each kind is
// one pass over the text tokens left by the passes before, in that order, so mark-up inside a
// comment or a directive is never cut further. Never fails: unclosed mark-up is text.
class FountainTokenizer : public Tokenizer {
public:
    FountainTokenizer() = default;
    explicit FountainTokenizer(const AttributedString& text);

    void tokenize(const AttributedString& text) override;
};

} // namespace tw
