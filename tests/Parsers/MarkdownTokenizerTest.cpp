/*
 * Checks how the tokenizer cuts a Markdown text into spans and which construct wins where several
 * overlap. The table compares compact descriptions of the token list; the other tests cover the
 * strings that tokens carry and the reuse of one tokenizer. Results are fetched with a separate
 * call after tokenizing.
 */
#include "Parsers/MarkdownTokenizer.h"

#include "support/TokenDescription.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tw;

namespace {

QList<Token> tokenize(const QString& text)
{
    MarkdownTokenizer tokenizer;
    tokenizer.tokenize(AttributedString(text));
    return tokenizer.tokens();
}

} // namespace

TEST(MarkdownTokenizerTest, Cases)
{
    struct Case {
        const char16_t* text;
        const char* tokens;
    };
    // A token is written as kind@start+length. In the second row "Use " is text@0+4 and the span
    // with its backticks codeBlock@4+3. Line feeds are taken in pairs from the left: three give a
    // paragraph break and then a line break, four give two paragraph breaks. A reference image
    // with an empty alternative text is left as plain text.
    const Case cases[] = {
        { u"", "" },
        { u"Use `x` here", "text@0+4 codeBlock@4+3 text@7+5" },
        // A code span keeps directives, images and line feeds.
        { u"`{{include: a}}`", "codeBlock@0+16" },
        { u"`a\n\nb` c", "codeBlock@0+6 text@6+2" },
        { u"`![i](p)`", "codeBlock@0+9" },
        // A comment swallows backticks; a comment start inside a span splits it.
        { u"a /* `b` */ c", "text@0+2 boneyard@2+9 text@11+2" },
        { u"`a /* b */ c`", "text@0+3 boneyard@3+7 text@10+3" },
        // Doubled backticks pair with themselves: a fence is "``", a span, "``".
        { u"``", "codeBlock@0+2" },
        { u"```\ncode\n```", "codeBlock@0+2 codeBlock@2+8 codeBlock@10+2" },
        { u"a ` b", "text@0+5" },
        { u"a\n\nb", "text@0+1 paragraphBreak@1+2 text@3+1" },
        { u"a\n\n\nb", "text@0+1 paragraphBreak@1+2 lineBreak@3+1 text@4+1" },
        { u"a\n\n\n\nb", "text@0+1 paragraphBreak@1+2 paragraphBreak@3+2 text@5+1" },
        { u"![alt](pic.png)", "imageInline@0+15" },
        { u"![alt][r]", "imageReference@0+9" },
        { u"![][r]", "text@0+6" },
        { u"x {{toc}} y", "text@0+2 directive@2+7 text@9+2" },
        // Positions of tokens cut from later spans are positions in the whole text.
        { u"one\n`two` {{d}}\n\n![a](b)",
            "text@0+3 lineBreak@3+1 codeBlock@4+5 text@9+1 directive@10+5 paragraphBreak@15+2 "
            "imageInline@17+7" },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(TestSupport::describeTokens(tokenize(text)), QLatin1String(c.tokens)) << text.toStdString();
    }
}

TEST(MarkdownTokenizerTest, TokensCarryIndependentCopiesOfTheirSpan)
{
    AttributedString text(QStringLiteral("plain `code` end"));
    // Six characters from position 6 are exactly the code span with its backticks, the middle
    // token of the three.
    text.addAttribute(QStringLiteral("Marker"), 1, Range(6, 6));
    MarkdownTokenizer tokenizer;
    tokenizer.tokenize(text);
    const QList<Token> tokens = tokenizer.tokens();
    ASSERT_EQ(tokens.size(), 3);
    for (const Token& token : tokens)
        EXPECT_EQ(token.string(), text.string().mid(token.range.location, token.range.length));
    // The fallback is 0, so reading 1 shows that the attribute came along with the token's string.
    EXPECT_EQ(tokens.at(1).attributedString->attribute(QStringLiteral("Marker"), 0), QVariant(1));
    // Changing the token's string must leave the source alone, which the next check confirms.
    tokens.at(1).attributedString->deleteCharacters(Range(0, 1));
    EXPECT_EQ(text.string(), u"plain `code` end");
}

TEST(MarkdownTokenizerTest, TokenizingAgainReplacesTheResult)
{
    MarkdownTokenizer tokenizer;
    tokenizer.tokenize(AttributedString(QStringLiteral("a\nb")));
    // The first text gives several tokens and this one a single token starting at 0 again, so
    // leftovers or running positions would show.
    tokenizer.tokenize(AttributedString(QStringLiteral("`c`")));
    EXPECT_EQ(TestSupport::describeTokens(tokenizer.tokens()), u"codeBlock@0+3");
}
