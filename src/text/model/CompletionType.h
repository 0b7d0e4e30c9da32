#pragma once

namespace tw {

// Which completions the editor offers for a document: the screenplay rules (fountain), the
// spelling dictionary's (standard), or none at all (markdown, none).
enum class CompletionType { fountain, markdown, standard, none };

} // namespace tw
