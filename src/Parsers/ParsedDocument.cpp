/*
 * Turns a text into elements by running one of three parsers, chosen by the type field, and
 * gathers the results in one object. parse() works on its own copy of the text, hands the includes
 * to a parser that lives only for that call, hangs the parser's progress under its own and copies
 * the results out before the parser goes. The fields it reads must therefore be set before the
 * call.
 */
#include "Parsers/ParsedDocument.h"

#include "Parsers/FountainParser.h"
#include "Parsers/MarkdownParser.h"
#include "Parsers/RawParser.h"

namespace tw {

ParsedDocument::ParsedDocument()
    : progress(Progress::create(1))
{
}

ParsedDocument::~ParsedDocument() = default;

void ParsedDocument::parse(const AttributedString& text)
{
    attributedString = text;
    switch (type) {
    case ParsedDocumentType::markdown:
        parseMarkdown();
        break;
    case ParsedDocumentType::raw: {
        RawParser parser;
        parser.includes = includes;
        progress->addChild(parser.progress, 1);
        elements = parser.parse(attributedString);
        hasIncludes = parser.hasIncludes;
        errorMessage.reset();
        break;
    }
    case ParsedDocumentType::fountain: {
        FountainParser parser;
        parser.includes = includes;
        progress->addChild(parser.progress, 1);
        // With a cache, the pieces read are also reported through parsedPieces; without one, that
        // field stays as it was.
        elements = parseCache ? parseCache->parse(parser, attributedString, &parsedPieces)
                              : FountainParseCache::parseOnce(parser, attributedString);
        titlePage = parser.titlePage;
        hasIncludes = parser.hasIncludes;
        errorMessage = parser.errorMessage;
        includedAssets = parser.includedAssets;
        break;
    }
    }
    // An empty text can leave the parser's own progress untouched, so completion is set here
    // outright.
    progress->setCompletedUnitCount(progress->totalUnitCount());
}

void ParsedDocument::parseMarkdown()
{
    // Markdown runs through the parser base's template method, which normalises line ends in
    // `attributedString` itself and cuts footnote and link-reference definitions out of it, so
    // element ranges point into this object's copy.
    MarkdownParser parser;
    parser.includes = includes;
    progress->addChild(parser.progress, 1);
    elements = parser.parse(attributedString);
    footnotes = parser.footnotes;
    hasIncludes = parser.hasIncludes;
    errorMessage = parser.errorMessage;
    includedAssets = parser.includedAssets;
}

} // namespace tw
