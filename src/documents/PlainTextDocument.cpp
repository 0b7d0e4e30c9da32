/*
 * Fixes the document's mode to plain text, setting it before the stylesheet is loaded.
 */
#include "documents/PlainTextDocument.h"

namespace tw {

PlainTextDocument::PlainTextDocument(CreationKey key, QObject* parent)
    : Document(key, parent)
{
}

PlainTextDocument::~PlainTextDocument() = default;

void PlainTextDocument::loadLastUsedDocumentMode()
{
    setMode(DocumentMode::plainText);
    // The class name in the call bypasses virtual dispatch.
    PlainTextDocument::loadSavedStylesheet();
}

void PlainTextDocument::loadSavedStylesheet()
{
    loadSavedStylesheetForFixedMode();
}

} // namespace tw
