/*
 * Hands one text to a fixed series of base-class passes; the order of the calls matters.
 */
#include "Parsers/FountainTokenizer.h"

namespace tw {

FountainTokenizer::FountainTokenizer(const AttributedString& text)
    : Tokenizer(text)
{
}

void FountainTokenizer::tokenize(const AttributedString& text)
{
    if (!beginTokens(text))
        return;

    runPass(TokenType::boneyard, u"/*", u"*/");
    runPass(TokenType::directive, u"{{", u"}}");
    runPass(TokenType::imageInline, u"![", &Tokenizer::scanInlineImage, Handler());
    runPass(TokenType::imageReference, u"![", &Tokenizer::scanReferenceImage, Handler());
    // Runs before the single line feed pass, which would otherwise take both line feeds as line
    // breaks.
    runPass(TokenType::paragraphBreak, u"\n\n", QStringView());
    runPass(TokenType::lineBreak, u"\n", QStringView());
}

} // namespace tw
