#pragma once

namespace tw {

// Which parser a ParsedDocument runs; set from the document's mode (Fountain, Markdown, plain
// text).
enum class ParsedDocumentType {
    fountain,
    markdown,
    raw,
};

} // namespace tw
