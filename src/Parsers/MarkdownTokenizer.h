#pragma once

#include "Parsers/Tokenizer.h"

namespace tw {

// Cuts Markdown text into comments ("/*" … "*/"), backtick code spans, directives, inline and
// reference images, paragraph breaks (two line feeds), line breaks and the plain text between
// them. Each kind is one pass over the text tokens the earlier passes left, in that order, so
// a comment swallows everything inside it and a code span keeps directives, images and line
// feeds. Backticks pair greedily: the next backtick closes a span, and two backticks in a row
// form a span of their own, so a fence of three gives "``" then a span starting with "`".
// Never fails: unclosed mark-up is text.
class MarkdownTokenizer : public Tokenizer {
public:
    MarkdownTokenizer() = default;
    explicit MarkdownTokenizer(const AttributedString& text);

    void tokenize(const AttributedString& text) override;
};

} // namespace tw
