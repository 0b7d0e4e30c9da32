#pragma once

#include "imports/ImportedDocument.h"

namespace tw {

// Imports a Final Draft (FDX) file as Fountain text into a new untitled document: mode
// Fountain, the stylesheet it was created with, the file type left alone at window creation,
// the text set as it came from the FDX reader (title page first). A file from which nothing
// could be read at all fails the import instead of opening an empty document.
class ImportedFDXDocument : public ImportedDocument {
    Q_OBJECT

public:
    explicit ImportedFDXDocument(CreationKey key, QObject* parent = nullptr);
    ~ImportedFDXDocument() override;

    // The FDX bytes as Fountain text; none with `error` set when nothing could be read.
    static std::optional<QString> fountainText(const QByteArray& data, Error* error);

protected:
    std::optional<QString> convertedText(
        const QByteArray& data, const QString& fileName, Error* error) override;
    void fillDocument(Document& document, const QString& text, const QString& fileName) override;
};

} // namespace tw
