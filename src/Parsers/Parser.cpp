/*
 * Provides the steps that parsers share: a fixed parse sequence over four overridable hooks,
 * removal of definitions, title-page reading, loading of includes and numbering. Text becomes
 * content, then tokens, then elements. Included texts go through the same extraction, tokenizing
 * and analysis hooks on the same object, so they share its maps, progress and messages with the
 * main text. That shared state is why importAdditionalDocuments() freezes the title page before it
 * reads the first include.
 */
#include "Parsers/Parser.h"

#include "Parsers/AttributedStringHelpers.h"
#include "Parsers/IncludeLookup.h"
#include "Parsers/IncludeResolver.h"
#include "Parsers/TitlePageWhitelist.h"
#include "platform/CharacterSet.h"
#include "platform/Regex.h"
#include "platform/Scanner.h"

#include <algorithm>

namespace tw {

// The five units stand for the line-end clean-up and the four hooks. The installed resolver is
// picked up once, here, so a caller that wants another must replace it before includes are
// imported.
Parser::Parser()
    : progress(Progress::create(5))
    , includeResolver(IncludeResolver::installed())
{
}

Parser::~Parser() = default;

ElementList Parser::parse(AttributedString& text)
{
    if (text.isEmpty())
        return {};
    // Line ends are changed first because this can shift positions; the hooks then work on the
    // text as it finally stands.
    AttributedStringHelpers::cleanNewlines(text);
    advanceProgress();
    const AttributedString content = extractContent(text);
    const QList<Token> tokens = tokenize(content);
    const ElementList elements = analyzeTokens(tokens);
    return postProcessElements(elements);
}

AttributedString Parser::extractContent(AttributedString&)
{
    advanceProgress();
    return AttributedString();
}

QList<Token> Parser::tokenize(const AttributedString&)
{
    advanceProgress();
    return {};
}

ElementList Parser::analyzeTokens(const QList<Token>&)
{
    advanceProgress();
    return {};
}

ElementList Parser::postProcessElements(const ElementList&)
{
    advanceProgress();
    return {};
}

QList<Token> Parser::cleanWhitespaceAroundBoneyardTokens(
    const QList<Token>& tokens, bool followsParagraphBreak)
{
    const bool hasBoneyard = std::any_of(
        tokens.cbegin(), tokens.cend(), [](const Token& token) { return token.type == TokenType::boneyard; });
    if (!hasBoneyard)
        return tokens;
    QList<Token> result;
    result.reserve(tokens.size());
    bool skipNext = false;
    const qsizetype last = tokens.size() - 1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens.at(i);
        if (skipNext) {
            skipNext = false;
            continue;
        }
        if (token.type != TokenType::boneyard) {
            result.append(token);
            continue;
        }
        if ((i >= 2 || followsParagraphBreak) && i < last) {
            result.append(token);
            // The first token has no predecessor in the list, so the caller's flag answers for it.
            const bool afterBreak
                = i == 0 ? followsParagraphBreak : tokens.at(i - 1).type == TokenType::paragraphBreak;
            // The check that i is below last keeps i + 1 in range. In text, break, comment, break,
            // text, the comment is at 2 with breaks at 1 and 3; the one at 3 is skipped and the
            // one at 1 remains.
            if (afterBreak && tokens.at(i + 1).type == TokenType::paragraphBreak)
                skipNext = true;
        }
    }
    return result;
}

void Parser::advanceProgress(qint64 units)
{
    progress->setCompletedUnitCount(progress->completedUnitCount() + units);
}

AttributedString& Parser::extractPattern(AttributedString& text, const QString& pattern,
    QHash<QString, QString>& dictionary, int keyCapture, int valueCapture)
{
    const Regex regex = Regex::cached(pattern, Regex::AnchorsMatchLines);
    if (!regex.isValid())
        return text;
    const QList<Regex::Match> matches = regex.matches(text.string());
    // All ranges were found before anything was cut. Deleting from the back keeps the remaining
    // ones valid: cutting a match at 40 does not move one at 10.
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        const Range keyRange = it->range(keyCapture);
        const Range valueRange = it->range(valueCapture);
        // A match lacking either capture records nothing but is still cut from the text.
        if (!keyRange.isNotFound() && !valueRange.isNotFound()) {
            const QString key = text.string().mid(keyRange.location, keyRange.length);
            if (!dictionary.contains(key))
                dictionary.insert(key, text.string().mid(valueRange.location, valueRange.length));
        }
        text.deleteCharacters(it->range());
    }
    return text;
}

bool Parser::groupIsTitlePage(const QList<Token>& group) const
{
    if (group.isEmpty())
        return false;
    Scanner scanner(group.first().string());
    scanner.setCharactersToBeSkipped(std::nullopt);
    const std::optional<QString> key = scanner.scanUpToString(u":");
    // Without a colon the scan above runs to the end of the line, so this test is what tells a key
    // from ordinary text.
    if (!scanner.scanString(u":"))
        return false;
    return key && !key->isEmpty() && TitlePageWhitelist::contains(key->toLower());
}

void Parser::processTokenGroupIntoTitlePage(const QList<Token>& group)
{
    static const CharacterSet newlines = CharacterSet::newlines();

    // Values gather here and replace the title page as a whole at the end, so entries from an
    // earlier group are not merged in.
    QMap<QString, QStringList> working;
    QString currentKey;
    for (const Token& token : group) {
        const bool isImage = token.type == TokenType::imageInline || token.type == TokenType::imageReference;
        if (token.type != TokenType::text && !isImage)
            continue;

        // The range always starts at 0, so it runs from the start of the text to the end of
        // the furthest title-page token.
        const qsizetype location = std::min(titlePageRange.location, token.range.location);
        const qsizetype length = std::max(location + titlePageRange.length, token.range.end());
        titlePageRange = Range(location, length);

        const QString& line = token.string();
        // A tab always marks a continuation. Three spaces do so only after a key has been read and
        // while the current key is an accepted one; otherwise the line is read as a key line.
        const bool continuation = line.startsWith(u'\t')
            || (line.startsWith(u"   ") && !working.isEmpty() && TitlePageWhitelist::contains(currentKey));
        if (continuation) {
            // A continuation ahead of the first key has no entry to join and is dropped.
            if (working.contains(currentKey))
                working[currentKey].append(CharacterSet::whitespaces().trimmed(line));
            continue;
        }
        if (isImage) {
            if (working.contains(currentKey))
                working[currentKey].append(line);
            continue;
        }

        Scanner scanner(line);
        scanner.setCharactersToBeSkipped(std::nullopt);
        const std::optional<QString> key = scanner.scanUpToString(u":");
        scanner.scanString(u":");
        if (!key)
            continue;
        currentKey = key->toLower();
        // Inserting replaces an existing entry, so a repeated key keeps only the values that
        // follow its last appearance.
        working.insert(currentKey, QStringList());
        if (const std::optional<QString> rest = scanner.scanUpToCharactersFromSet(newlines)) {
            const QString value = CharacterSet::whitespaces().trimmed(*rest);
            // "Title: Big Fish" gives the key "title" and the value "Big Fish". A key that is not
            // accepted keeps its entry but not the value on its own line.
            if (!value.isEmpty() && TitlePageWhitelist::contains(currentKey))
                working[currentKey].append(value);
        }
    }
    if (!skipTitlePage)
        titlePage = working;
}

void Parser::importAdditionalDocuments(ElementList& elements)
{
    skipTitlePage = true;
    qsizetype i = 0;
    while (i < elements.size()) {
        const ElementPtr element = elements.at(i);
        if (element->type == ElementType::directive && element->keyword == u"include" && element->value) {
            const ElementList imported = importElementsAtURL(*element->value, element->range);
            for (qsizetype k = 0; k < imported.size(); ++k)
                elements.insert(i + k, imported.at(k));
            // The directive has moved behind the inserted elements. With three imported at index 4
            // it now sits at 7, and the walk goes on at 8.
            i += imported.size() + 1;
        } else {
            ++i;
        }
    }
}

ElementList Parser::importElementsAtURL(const QString& path, Range overwriteRange)
{
    hasIncludes = true;
    const std::optional<QUrl> url = secureURLWithPath(path);
    if (!url) {
        const std::optional<QString> name = IncludeLookup::removingPercentEncoding(path);
        QString refusal;
        if (name && !IncludeLookup::isWebAddress(*name) && includes.contains(*name)) {
            // Called only for the reason it writes into refusal; the lookup has already failed
            // above.
            IncludeLookup::matchSecureURLWithIdentifier(*name, includes, &refusal);
            const QString line = QStringLiteral("The included file “%1” is not read. %2").arg(*name, refusal);
            errorMessage = errorMessage && !errorMessage->isEmpty() ? *errorMessage + u'\n' + line : line;
        }
        return {};
    }
    if (!includeResolver || !includeResolver->startAccessing(*url))
        return {};
    // Decided before read(), so a PDF is never handled as text.
    if (includeResolver->isPDF(*url))
        return { std::make_shared<Element>(*url, overwriteRange) };

    const std::optional<IncludedDocument> document = includeResolver->read(*url);
    // Assets are kept even when the document turns out to have no text.
    if (document && document->assets)
        includedAssets.append(*document->assets);
    if (!document || !document->text) {
        errorMessage = QStringLiteral("Unable to read file at: ") + path;
        return {};
    }

    AttributedString text(*document->text);
    AttributedStringHelpers::cleanNewlines(text);
    advanceProgress();
    // Included texts are parsed by this parser, whatever their own kind, and their definitions
    // join this parser's maps. Directives inside them stay unresolved: the caller steps over
    // the returned elements, so an include can never recurse, not even into itself.
    const AttributedString content = extractContent(text);
    // postProcessElements() is not run on included texts.
    ElementList elements = analyzeTokens(tokenize(content));
    // The elements' own ranges refer to the included text and would mean nothing in the main one,
    // so each takes the directive's range.
    for (const ElementPtr& element : elements)
        element->range = overwriteRange;
    return elements;
}

std::optional<QUrl> Parser::secureURLWithPath(const QString& path) const
{
    return IncludeLookup::secureURLWithPath(path, includes);
}

std::optional<QUrl> Parser::matchSecureURLWithIdentifier(const QString& identifier) const
{
    return IncludeLookup::matchSecureURLWithIdentifier(identifier, includes);
}

void Parser::numberElements(const ElementList& elements, qsizetype from)
{
    qint64 counter = 1;
    // Looks back past unnumbered elements for the last number given. If from is 5, element 4 is a
    // break and element 3 has number 7, counting resumes at 8; with none found it starts at 1.
    for (qsizetype index = from - 1; index >= 0; --index) {
        if (elements.at(index)->itemNumber) {
            counter = *elements.at(index)->itemNumber + 1;
            break;
        }
    }
    for (qsizetype index = from; index < elements.size(); ++index) {
        const ElementPtr& element = elements.at(index);
        if (element->isTypeOf({ ElementType::paragraphBreak, ElementType::lineBreak, ElementType::directive,
                ElementType::note, ElementType::endNote }))
            continue;
        element->itemNumber = counter++;
    }
}

} // namespace tw
