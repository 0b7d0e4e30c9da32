/*
 * Runs a FountainParser over a text inside the constructor and keeps what it found. The parser is
 * a local, so its elements, title page, include flag and error message are copied into the
 * document before it goes. One constructor can go through a cache, the other keeps only chosen
 * elements.
 */
#include "Parsers/Screenplay.h"

#include "Parsers/FountainParseCache.h"
#include "Parsers/FountainParser.h"

#include <QStringList>

namespace tw {

Screenplay::Screenplay(
    const AttributedString& text, const QUrl& fileURL, std::shared_ptr<const FountainParseCache> cache)
{
    parentFileURL = fileURL;
    parseCache = std::move(cache);
    FountainParser parser;
    elements = parseCache ? parseCache->parse(parser, text, &parsedPieces) : parser.parse(text);
    // These are read after the parse, since the parser fills them while it runs.
    titlePage = parser.titlePage;
    hasIncludes = parser.hasIncludes;
    errorMessage = parser.errorMessage;
}

Screenplay::Screenplay(
    const AttributedString& text, const QUrl& fileURL, const std::function<bool(const Element&)>& keep)
{
    parentFileURL = fileURL;
    FountainParser parser;
    elements = FountainParseCache::parseSifting(parser, text, keep);
    titlePage = parser.titlePage;
    hasIncludes = parser.hasIncludes;
    errorMessage = parser.errorMessage;
}

// Builds "{key: [a, b]}", a line feed, then "[first, second]".
QString Screenplay::description() const
{
    QStringList pages;
    for (auto it = titlePage.cbegin(); it != titlePage.cend(); ++it)
        pages.append(it.key() + QStringLiteral(": [") + it.value().join(QStringLiteral(", ")) + u']');
    QStringList items;
    for (const ElementPtr& element : elements)
        items.append(element->description());
    return u'{' + pages.join(QStringLiteral(", ")) + QStringLiteral("}\n[") + items.join(QStringLiteral(", "))
        + u']';
}

} // namespace tw
