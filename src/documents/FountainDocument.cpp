/*
 * Fixes the mode first, then loads the stylesheet that has to suit it.
 */
#include "documents/FountainDocument.h"

namespace tw {

FountainDocument::FountainDocument(CreationKey key, QObject* parent)
    : Document(key, parent)
{
}

FountainDocument::~FountainDocument() = default;

void FountainDocument::loadLastUsedDocumentMode()
{
    setMode(DocumentMode::fountain);
    // The qualified name bypasses virtual dispatch, so a subclass's override is not run.
    FountainDocument::loadSavedStylesheet();
}

void FountainDocument::loadSavedStylesheet()
{
    loadSavedStylesheetForFixedMode();
}

} // namespace tw
