/*
 * Checks how text is cut into tokens, comparing the kind, start and length of each piece through
 * describeTokens. The first tests run FountainTokenizer on whole texts and also make sure that
 * each token owns its string and keeps the attributes of its span. The last test uses a small
 * Tokenizer subclass to call both forms of tokenizeText on the same random texts and requires
 * equal results.
 */
#include "Parsers/FountainTokenizer.h"

#include "support/TokenDescription.h"

#include <gtest/gtest.h>

#include <QPair>
#include <QRandomGenerator>
#include <QStringList>

using namespace tw;

namespace {

QList<Token> tokenize(const QString& text)
{
    FountainTokenizer tokenizer;
    tokenizer.tokenize(AttributedString(text));
    return tokenizer.tokens();
}

} // namespace

TEST(FountainTokenizerTest, Cases)
{
    // Expected tokens are written as kind@start+length, separated by blanks, with positions in
    // UTF-16 units of the whole text.
    struct Case {
        const char16_t* text;
        const char* tokens;
    };
    // Comments are cut before directives, which is why a comment inside "{{ }}" leaves two text
    // pieces and no directive. Line feeds are taken in pairs from the left: three give a paragraph
    // break and a line break, four give two paragraph breaks. Empty pairs such as "{{}}" stay
    // text, while a single blank between the braces is enough for a directive.
    const Case cases[] = {
        { u"", "" },
        { u"Just words", "text@0+10" },
        { u"word /* note */ word", "text@0+5 boneyard@5+10 text@15+5" },
        { u"word /* never closed\nmore", "text@0+20 lineBreak@20+1 text@21+4" },
        { u"{{}} and /**/", "text@0+13" },
        { u"{{ }}", "directive@0+5" },
        // A single closing brace does not end a directive.
        { u"{{a}b}}", "directive@0+7" },
        { u"![](x)", "imageInline@0+6" },
        { u"![][r]", "text@0+6" },
        { u"![a][r]", "imageReference@0+7" },
        { u"a\n\n\nb", "text@0+1 paragraphBreak@1+2 lineBreak@3+1 text@4+1" },
        { u"a\n\n\n\nb", "text@0+1 paragraphBreak@1+2 paragraphBreak@3+2 text@5+1" },
        // Mark-up inside a comment is not cut further; a comment splits a directive.
        { u"/* {{x}} ![](y) */", "boneyard@0+18" },
        { u"{{a /* b */ c}}", "text@0+4 boneyard@4+7 text@11+4" },
        // Ranges of tokens cut from later spans are positions in the whole text.
        { u"one\ntwo {{d}}\n\nthree",
            "text@0+3 lineBreak@3+1 text@4+4 directive@8+5 paragraphBreak@13+2 text@15+5" },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(TestSupport::describeTokens(tokenize(text)), QLatin1String(c.tokens)) << text.toStdString();
    }
}

TEST(FountainTokenizerTest, TokensCarryCopiesOfTheirSpanWithAttributes)
{
    AttributedString text(QStringLiteral("plain /* bold */ end"));
    // The comment starts at 6 and is 10 long, so the marker covers exactly the middle token and
    // must show at index 0 of that token's own string.
    text.addAttribute(QStringLiteral("Marker"), 1, Range(6, 10));
    FountainTokenizer tokenizer;
    tokenizer.tokenize(text);
    const QList<Token> tokens = tokenizer.tokens();
    ASSERT_EQ(tokens.size(), 3);
    EXPECT_EQ(tokens.at(1).string(), u"/* bold */");
    EXPECT_EQ(tokens.at(1).attributedString->attribute(QStringLiteral("Marker"), 0), QVariant(1));
    EXPECT_FALSE(tokens.at(0).attributedString->attribute(QStringLiteral("Marker"), 0).isValid());
    // Editing a token is allowed and must not reach the text it was cut from, as the next check
    // shows.
    tokens.at(1).attributedString->deleteCharacters(Range(0, 2));
    EXPECT_EQ(text.string(), u"plain /* bold */ end");
}

TEST(FountainTokenizerTest, TokensOfAUniformlyStyledTextAreIndependentCopies)
{
    const QString key = QStringLiteral("Marker");
    AttributedString text(QStringLiteral("one\ntwo\n\nthree\n"));
    // One attribute run spans the whole text, so tokens with equal characters are also equal in
    // attributes and could be mistaken for one shared string.
    text.addAttribute(key, 3, Range(0, text.length()));
    FountainTokenizer tokenizer;
    tokenizer.tokenize(text);
    const QList<Token> tokens = tokenizer.tokens();
    ASSERT_EQ(TestSupport::describeTokens(tokens),
        QLatin1String("text@0+3 lineBreak@3+1 text@4+3 paragraphBreak@7+2 text@9+5 lineBreak@14+1"));
    for (const Token& token : tokens) {
        EXPECT_EQ(token.string(), text.string().mid(token.range.location, token.range.length));
        EXPECT_EQ(token.attributedString->attribute(key, 0), QVariant(3));
    }
    // Tokens 1 and 5 are both a single line feed with the same marker. Changing the first must
    // leave the other as it was.
    tokens.at(1).attributedString->replaceCharacters(Range(0, 1), QStringLiteral("X"));
    EXPECT_EQ(tokens.at(5).string(), u"\n");
}

namespace {

// Exposes both forms of tokenizeText: the scanner-driven handler form and the start/stop form.
class TwoFormsTokenizer : public Tokenizer {
public:
    // Does nothing, because cut calls tokenizeText itself.
    void tokenize(const AttributedString&) override { }

    // Runs one form over the whole text at offset 0 and describes the result. The token list is
    // cleared first because the test reuses one object, and each description may hold only the
    // tokens of its own call. The token kind is the same in both branches, so a difference can
    // only come from where the cuts fall.
    QString cut(const QString& text, QStringView start, QStringView stop, bool handlers)
    {
        setText(AttributedString(text));
        m_tokens.clear();
        if (handlers)
            tokenizeText(
                text, TokenType::codeBlock, start, startStringHandler(start), stopStringHandler(stop), 0);
        else
            tokenizeText(text, TokenType::codeBlock, start, stop, 0);
        return TestSupport::describeTokens(m_tokens);
    }
};

} // namespace

TEST(FountainTokenizerTest, StartStopFormCutsExactlyLikeTheHandlerForm)
{
    // The start/stop form avoids the scanner for speed; it must reproduce the handler form,
    // including its quirks (empty pairs, equal start and stop strings, unclosed starts).
    const QList<QPair<QString, QString>> delimiters = {
        { QStringLiteral("/*"), QStringLiteral("*/") },
        { QStringLiteral("{{"), QStringLiteral("}}") },
        { QStringLiteral("`"), QStringLiteral("`") },
        { QStringLiteral("\n\n"), QString() },
        { QStringLiteral("\n"), QString() },
    };
    // Nearly all the letters are parts of the delimiters, so even short random texts are full of
    // starts, stops, overlaps and unclosed pairs.
    const QString alphabet = QStringLiteral("{}/*`a\n");
    QRandomGenerator random(7);
    TwoFormsTokenizer tokenizer;
    for (int round = 0; round < 4000; ++round) {
        QString text;
        // The length is drawn once, in the loop's first clause, and lies between 0 and 23, so
        // empty texts are tried as well.
        for (int i = 0, n = int(random.bounded(24)); i < n; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        for (const auto& [start, stop] : delimiters) {
            // Stops at the first mismatch and prints the text and start string needed to repeat
            // it.
            ASSERT_EQ(tokenizer.cut(text, start, stop, false), tokenizer.cut(text, start, stop, true))
                << "text " << text.toStdString() << " start " << start.toStdString();
        }
    }
}
