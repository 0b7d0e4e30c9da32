#pragma once

#include "documents/Document.h"

namespace tw {

// A document whose mode is fixed to plainText: a new one always starts in that mode (and writes it
// as the last used mode) and takes the saved stylesheet only when it belongs to the mode.
// Reads and writes like Document.
class PlainTextDocument : public Document {
    Q_OBJECT

public:
    explicit PlainTextDocument(CreationKey key, QObject* parent = nullptr);
    ~PlainTextDocument() override;

    void loadLastUsedDocumentMode() override;
    void loadSavedStylesheet() override;
};

} // namespace tw
