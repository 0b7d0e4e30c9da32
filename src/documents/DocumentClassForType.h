#pragma once

#include <QString>
#include <memory>

namespace tw {

class Document;

// A new, empty document of the class that opens files with `extension` (compared in lower
// case): Fountain, Markdown, plain text, TextBundle, the application's zip archive, and the
// installed import types (DocumentTypes::importTypes: Final Draft and PDF screenplays); any
// other extension gives a plain Document.
std::unique_ptr<Document> makeDocumentForExtension(const QString& extension);

} // namespace tw
