#include "documents/FountainDocument.h"

FountainDocument::FountainDocument(CreationKey key, QObject* parent)
    : Document(key, parent)
{
}

FountainDocument::~FountainDocument() = default;

void FountainDocument::loadLastUsedDocumentMode()
{
    setMode(DocumentMode::fountain);
    FountainDocument::loadSavedStylesheet();
}

void FountainDocument::loadSavedStylesheet()
{
    loadSavedStylesheetForFixedMode();
}
