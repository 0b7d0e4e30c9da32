#pragma once

#include "Parsers/ParsedDocument.h"

#include <functional>

namespace tw {

// Fountain text parsed on construction, without includes and without progress reporting;
// used for completion lists and the screenplay interchange export.
class Screenplay : public ParsedDocument {
public:
    // With `cache`, unchanged paragraphs are taken from the parses it keeps (the result is the
    // same) and this parse's paragraphs are left in parsedPieces for it.
    Screenplay(const AttributedString& attributedString, const QUrl& parentFileURL,
        std::shared_ptr<const FountainParseCache> cache = nullptr);
    // Only the elements `keep` accepts, item numbers left out, read a part at a time.
    Screenplay(const AttributedString& attributedString, const QUrl& parentFileURL,
        const std::function<bool(const Element&)>& keep);

    // The title page, a line feed, then the elements' descriptions (for logs).
    QString description() const;
};

} // namespace tw
