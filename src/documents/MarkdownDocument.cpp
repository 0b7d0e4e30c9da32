/*
 * Sets the markdown mode before loading the stylesheet, which is chosen to suit it.
 */
#include "documents/MarkdownDocument.h"

namespace tw {

MarkdownDocument::MarkdownDocument(CreationKey key, QObject* parent)
    : Document(key, parent)
{
}

MarkdownDocument::~MarkdownDocument() = default;

void MarkdownDocument::loadLastUsedDocumentMode()
{
    setMode(DocumentMode::markdown);
    // Called by qualified name, so a subclass's override is not run.
    MarkdownDocument::loadSavedStylesheet();
}

void MarkdownDocument::loadSavedStylesheet()
{
    loadSavedStylesheetForFixedMode();
}

} // namespace tw
