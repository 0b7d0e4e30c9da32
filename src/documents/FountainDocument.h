#pragma once

#include "documents/Document.h"

namespace tw {

// A document whose mode is fixed to fountain: a new one always starts in that mode (and writes it
// as the last used mode) and takes the saved stylesheet only when it belongs to the mode.
// Reads and writes like Document.
class FountainDocument : public Document {
    Q_OBJECT

public:
    explicit FountainDocument(CreationKey key, QObject* parent = nullptr);
    ~FountainDocument() override;

    void loadLastUsedDocumentMode() override;
    void loadSavedStylesheet() override;
};

} // namespace tw
