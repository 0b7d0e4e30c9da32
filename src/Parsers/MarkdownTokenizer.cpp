/*
 * Supplies MarkdownParser with its tokens; the order of the passes decides which mark-up wins
 * where kinds overlap.
 */
#include "Parsers/MarkdownTokenizer.h"

namespace tw {

MarkdownTokenizer::MarkdownTokenizer(const AttributedString& text)
    : Tokenizer(text)
{
}

void MarkdownTokenizer::tokenize(const AttributedString& text)
{
    if (!beginTokens(text))
        return;

    runPass(TokenType::boneyard, u"/*", u"*/");
    runPass(TokenType::codeBlock, u"`", u"`");
    runPass(TokenType::directive, u"{{", u"}}");
    runPass(TokenType::imageInline, u"![", &Tokenizer::scanInlineImage, Handler());
    runPass(TokenType::imageReference, u"![", &Tokenizer::scanReferenceImage, Handler());
    // Must precede the single line feed pass, which would leave no pairs: three in a row give a
    // paragraph break and a line break.
    runPass(TokenType::paragraphBreak, u"\n\n", QStringView());
    runPass(TokenType::lineBreak, u"\n", QStringView());
}

} // namespace tw
