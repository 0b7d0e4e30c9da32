#include "Parsers/Tokenizer.h"

#include "platform/Scanner.h"

namespace tw {

namespace {

// QStringView::indexOf for the short delimiters of the tokenizers: finds the first character
// with the vectorised single-character search and compares the rest, which beats the general
// substring search on long spans with few hits.
qsizetype findDelimiter(QStringView text, QStringView delimiter, qsizetype from)
{
    if (delimiter.isEmpty())
        return -1;
    const QChar first = delimiter.front();
    const QStringView rest = delimiter.mid(1);
    for (qsizetype at = text.indexOf(first, from); at >= 0; at = text.indexOf(first, at + 1)) {
        if (text.mid(at + 1).startsWith(rest))
            return at;
    }
    return -1;
}

} // namespace

Tokenizer::~Tokenizer() = default;

Tokenizer::Tokenizer(const AttributedString& text)
{
    setText(text);
}

void Tokenizer::setText(const AttributedString& text)
{
    m_attributedString = text;
    m_uniformAttributes.reset();
    Range run;
    const AttributedString::Attributes attributes = text.attributesAt(0, &run);
    if (run == Range(0, text.length())) {
        m_uniformAttributes = attributes;
        m_lineBreakText = AttributedString(QStringLiteral("\n"), attributes);
        m_paragraphBreakText = AttributedString(QStringLiteral("\n\n"), attributes);
    }
}

bool Tokenizer::beginTokens(const AttributedString& text)
{
    setText(text);
    m_tokens.clear();
    if (text.isEmpty())
        return false;
    m_tokens.append(
        Token { TokenType::text, Range(0, text.length()), std::make_shared<AttributedString>(text) });
    return true;
}

void Tokenizer::saveToken(TokenType type, qsizetype start, qsizetype length)
{
    if (length < 1)
        return;
    const Range range(start, length);
    if (m_uniformAttributes) {
        // The same result as attributedSubstring for a text of one attribute run, without
        // walking the runs. Line feeds, the most frequent spans, copy a prepared string that
        // shares its characters and runs.
        const QStringView span = QStringView(m_attributedString.string()).mid(start, length);
        if (span == u"\n")
            m_tokens.append(Token { type, range, std::make_shared<AttributedString>(m_lineBreakText) });
        else if (span == u"\n\n")
            m_tokens.append(Token { type, range, std::make_shared<AttributedString>(m_paragraphBreakText) });
        else
            m_tokens.append(Token {
                type, range, std::make_shared<AttributedString>(span.toString(), *m_uniformAttributes) });
        return;
    }
    m_tokens.append(Token {
        type, range, std::make_shared<AttributedString>(m_attributedString.attributedSubstring(range)) });
}

void Tokenizer::tokenizeText(const QString& text, TokenType tokenType, QStringView startString,
    const Handler& startHandler, const Handler& stopHandler, qsizetype offset)
{
    Scanner scanner(text);
    scanner.setCharactersToBeSkipped(std::nullopt);
    // The delimiters hold no letters, so a case-sensitive search finds exactly what the
    // case-insensitive default would, only faster.
    scanner.setCaseSensitive(true);

    qsizetype lastSaved = 0;
    while (!scanner.isAtEnd()) {
        const qsizetype passStart = scanner.scanLocation();
        scanner.scanUpToString(startString);
        const qsizetype tokenStart = scanner.scanLocation();

        bool closed = false;
        if (stopHandler && startHandler(scanner) && stopHandler(scanner)) {
            if (tokenType == TokenType::text)
                continue;
            closed = true;
        }
        if (!closed) {
            // Runs again where the handlers above left the scanner: for a start string equal to
            // the stop string this makes a doubled delimiter a token of its own.
            const bool started = startHandler(scanner);
            if (tokenType == TokenType::text || !started) {
                // A handler that neither reads its start string nor anything else would stall
                // the scan; the built-in handlers always read the start string first.
                if (scanner.scanLocation() == passStart)
                    scanner.setScanLocation(passStart + 1);
                continue;
            }
        }

        const qsizetype tokenEnd = scanner.scanLocation();
        saveToken(TokenType::text, offset + lastSaved, tokenStart - lastSaved);
        saveToken(tokenType, offset + tokenStart, tokenEnd - tokenStart);
        lastSaved = tokenEnd;
    }
    if (lastSaved < text.size())
        saveToken(TokenType::text, offset + lastSaved, text.size() - lastSaved);
}

Tokenizer::Handler Tokenizer::startStringHandler(QStringView startString)
{
    return [startString](Scanner& scanner) { return scanner.scanString(startString).has_value(); };
}

Tokenizer::Handler Tokenizer::stopStringHandler(QStringView stopString)
{
    if (stopString.isEmpty())
        return Handler();
    return [stopString](Scanner& scanner) {
        return scanner.scanUpToString(stopString).has_value() && scanner.scanString(stopString).has_value();
    };
}

void Tokenizer::tokenizeText(const QString& text, TokenType tokenType, QStringView startString,
    QStringView stopString, qsizetype offset)
{
    // The handler form with the string handlers, written out over indices: the same steps and
    // scan positions, without a scanner copying every span it passes over. Delimiters hold no
    // letters, so matching them case-sensitively changes nothing.
    const QStringView span(text);
    const qsizetype size = span.size();
    auto startsAt = [span](qsizetype at, QStringView what) { return span.mid(at).startsWith(what); };

    qsizetype location = 0;
    qsizetype lastSaved = 0;
    while (location < size) {
        const qsizetype passStart = location;
        // Scan up to the start string (to the end when there is none).
        const qsizetype found = findDelimiter(span, startString, location);
        location = found < 0 ? size : found;
        const qsizetype tokenStart = location;

        bool closed = false;
        if (!stopString.isEmpty() && startsAt(location, startString)) {
            location += startString.size();
            // Scan up to the stop string (at least one character), then the stop string.
            if (location < size) {
                const qsizetype stop = findDelimiter(span, stopString, location);
                if (stop != location) {
                    location = stop < 0 ? size : stop;
                    if (stop >= 0) {
                        location += stopString.size();
                        closed = true;
                    }
                }
            }
            if (closed && tokenType == TokenType::text)
                continue;
        }
        if (!closed) {
            const bool started = startsAt(location, startString);
            if (started)
                location += startString.size();
            if (tokenType == TokenType::text || !started) {
                if (location == passStart)
                    location = passStart + 1;
                continue;
            }
        }

        saveToken(TokenType::text, offset + lastSaved, tokenStart - lastSaved);
        saveToken(tokenType, offset + tokenStart, location - tokenStart);
        lastSaved = location;
    }
    if (lastSaved < size)
        saveToken(TokenType::text, offset + lastSaved, size - lastSaved);
}

void Tokenizer::runPass(const std::function<void(const Token& textToken)>& cut)
{
    if (m_progress && m_progress->isCancelled())
        return;
    const QList<Token> previous = std::move(m_tokens);
    m_tokens = QList<Token>();
    // Passes mostly split tokens; room for that avoids regrowing a long list several times.
    m_tokens.reserve(previous.size() * 2 + 16);
    for (const Token& token : previous) {
        if (token.type == TokenType::text)
            cut(token);
        else
            m_tokens.append(token);
    }
}

void Tokenizer::runPass(TokenType tokenType, QStringView startString, QStringView stopString)
{
    runPass([&](const Token& token) {
        if (findDelimiter(token.string(), startString, 0) < 0) {
            m_tokens.append(token);
            return;
        }
        tokenizeText(token.string(), tokenType, startString, stopString, token.range.location);
    });
}

void Tokenizer::runPass(
    TokenType tokenType, QStringView startString, const Handler& startHandler, const Handler& stopHandler)
{
    runPass([&](const Token& token) {
        // A text token without the start string would be cut into one text token holding the
        // same span; keeping the token itself saves copying it.
        if (findDelimiter(token.string(), startString, 0) < 0) {
            m_tokens.append(token);
            return;
        }
        tokenizeText(token.string(), tokenType, startString, startHandler, stopHandler, token.range.location);
    });
}

bool Tokenizer::scanInlineImage(Scanner& scanner)
{
    if (!scanner.scanString(u"!["))
        return false;
    scanner.scanUpToString(u"]");
    if (!scanner.scanString(u"]("))
        return false;
    scanner.scanUpToString(u")");
    return scanner.scanString(u")").has_value();
}

bool Tokenizer::scanReferenceImage(Scanner& scanner)
{
    if (!scanner.scanString(u"!["))
        return false;
    if (!scanner.scanUpToString(u"]"))
        return false;
    if (!scanner.scanString(u"]["))
        return false;
    if (!scanner.scanUpToString(u"]"))
        return false;
    return scanner.scanString(u"]").has_value();
}

} // namespace tw
