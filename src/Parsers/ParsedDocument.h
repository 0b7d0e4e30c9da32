#pragma once

#include "Parsers/Element.h"
#include "Parsers/FountainParseCache.h"
#include "Parsers/ParsedDocumentType.h"
#include "platform/AttributedString.h"
#include "platform/FileWrapper.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace tw {

class Parser;

// The one road from a document's text to elements. The caller makes an empty object, sets
// `type`, `parentFileURL` and `includes`, may add `progress` as a child of its own progress,
// calls parse() once on its own thread and then reads the results. Parsing never fails; the
// only reported problem is an unreadable include, in `errorMessage`.
class ParsedDocument {
public:
    ParsedDocument();
    virtual ~ParsedDocument();

    ParsedDocument(const ParsedDocument&) = delete;
    ParsedDocument& operator=(const ParsedDocument&) = delete;

    // Parses a copy of `text` with the parser `type` names and completes `progress`.
    void parse(const AttributedString& text);

    ElementList elements;
    ParsedDocumentType type = ParsedDocumentType::fountain;
    // Footnote texts by name; present after a Markdown parse only.
    std::optional<QHash<QString, QString>> footnotes;
    // The document's own file; no parsing step reads it.
    QUrl parentFileURL;
    bool hasIncludes = false;
    std::optional<QString> errorMessage;
    QMap<QString, QStringList> titlePage;
    // Bookmark data of included files, keyed by the include path as written in the directive.
    QMap<QString, QByteArray> includes;
    QList<FileWrapper> includedAssets;
    // The parser's copy of the text. After a Fountain or raw parse it equals the given text;
    // after a Markdown parse it is the cleaned text without footnote and link definitions.
    AttributedString attributedString;
    std::shared_ptr<Progress> progress;
    // Earlier parses of the same document to take unchanged paragraphs from (Fountain only);
    // without it the text is parsed from nothing. The result is the same either way.
    std::shared_ptr<const FountainParseCache> parseCache;
    // The paragraphs this parse read, for parseCache's adopt() once the result is wanted.
    FountainParseCache::Batch parsedPieces;

protected:
    void parseMarkdown();
};

} // namespace tw
