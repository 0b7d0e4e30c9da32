#pragma once

#include "Parsers/ParsedDocument.h"

namespace tw {

// Fountain text parsed on construction, without includes and without progress reporting;
// used for completion lists and the screenplay interchange export.
class Screenplay : public ParsedDocument {
public:
    Screenplay(const AttributedString& attributedString, const QUrl& parentFileURL);

    // The title page, a line feed, then the elements' descriptions (for logs).
    QString description() const;
};

} // namespace tw
