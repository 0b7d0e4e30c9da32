#pragma once

#include "documents/Document.h"

namespace tw {

// A document whose mode is fixed to markdown: a new one always starts in that mode (and writes it
// as the last used mode) and takes the saved stylesheet only when it belongs to the mode.
// Reads and writes like Document.
class MarkdownDocument : public Document {
    Q_OBJECT

public:
    explicit MarkdownDocument(CreationKey key, QObject* parent = nullptr);
    ~MarkdownDocument() override;

    void loadLastUsedDocumentMode() override;
    void loadSavedStylesheet() override;
};

} // namespace tw
