#pragma once

#include "Parsers/Token.h"
#include "platform/AttributedString.h"
#include "platform/Progress.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace tw {

class Scanner;

// Base of the Fountain and Markdown tokenizers: the result list, the whole text, and the
// scanning steps both use to cut typed tokens out of text spans.
class Tokenizer {
public:
    // Decides at the scanner's location whether a token starts (start handler) or was closed
    // (stop handler); may move the scanner.
    using Handler = std::function<bool(Scanner&)>;

    virtual ~Tokenizer();

    // Cuts `text` into tokens, replacing any earlier result.
    virtual void tokenize(const AttributedString& text) = 0;

    const QList<Token>& tokens() const { return m_tokens; }

    // Once `progress` is cancelled, the passes not yet begun are skipped: the result is then
    // incomplete, for a caller that discards it.
    void setProgress(const Progress* progress) { m_progress = progress; }

protected:
    Tokenizer() = default;
    explicit Tokenizer(const AttributedString& text);

    // Appends a token of `type` for (start, length) of the whole text, with a copy of that span;
    // nothing when `length` < 1.
    void saveToken(TokenType type, qsizetype start, qsizetype length);

    // Cuts tokens of `tokenType` out of `text`, one span of the whole text starting at `offset`,
    // appending them and the plain text between them to the result. A token begins where
    // `startString` stands and `startHandler` accepts; with a `stopHandler` it must also be
    // closed. Unclosed mark-up stays text, and characters a failing handler passed over are
    // not searched again.
    void tokenizeText(const QString& text, TokenType tokenType, QStringView startString,
        const Handler& startHandler, const Handler& stopHandler, qsizetype offset);
    // The same with a start handler that reads `startString` and, when `stopString` is not
    // empty, a stop handler that reads up to and including the next `stopString` with at least
    // one character before it. The delimiters are compared exactly, which equals the scanner's
    // case-insensitive comparison only for delimiters without letters (all of the tokenizers'
    // delimiters).
    void tokenizeText(const QString& text, TokenType tokenType, QStringView startString,
        QStringView stopString, qsizetype offset);

    // Runs one pass: every text token of the current result is cut by `cut`, other tokens stay.
    void runPass(const std::function<void(const Token& textToken)>& cut);
    // One pass of tokenizeText over every text token that holds `startString` (a token without
    // it would be cut into one text token of the same span, so it is kept as it is).
    void runPass(TokenType tokenType, QStringView startString, QStringView stopString);
    void runPass(TokenType tokenType, QStringView startString, const Handler& startHandler,
        const Handler& stopHandler);

    static Handler startStringHandler(QStringView startString);
    // No handler for an empty stop string.
    static Handler stopStringHandler(QStringView stopString);

    // "![" alternative text "](" address ")"; both parts may be empty.
    static bool scanInlineImage(Scanner& scanner);
    // "![" text "][" reference "]"; both parts need at least one character.
    static bool scanReferenceImage(Scanner& scanner);

    // Sets the whole text the tokens are cut from.
    void setText(const AttributedString& text);
    // Starts a tokenization of `text`: the whole text as one text token, for the passes to cut.
    // False, with no tokens, for an empty text.
    bool beginTokens(const AttributedString& text);

    QList<Token> m_tokens;
    AttributedString m_attributedString;

private:
    // The attributes of the whole text when it is one attribute run, and the line feeds of
    // such a text.
    std::optional<AttributedString::Attributes> m_uniformAttributes;
    AttributedString m_lineBreakText;
    AttributedString m_paragraphBreakText;
    const Progress* m_progress = nullptr;
};

} // namespace tw
