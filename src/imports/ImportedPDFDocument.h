#pragma once

#include "imports/ImportedDocument.h"

namespace tw {

// Imports a screenplay PDF as Fountain text (read by FVScreenplayPDFParser, page breaks left
// out) into a new untitled document, set up as an FDX import is. A PDF that cannot be read
// (damaged, password-protected, without text) fails the import with the parser's error.
class ImportedPDFDocument : public ImportedDocument {
    Q_OBJECT

public:
    explicit ImportedPDFDocument(CreationKey key, QObject* parent = nullptr);
    ~ImportedPDFDocument() override;

    // The PDF bytes as Fountain text; none with `error` set when they cannot be read.
    static std::optional<QString> fountainText(const QByteArray& data, Error* error);

    // PDFs with pictures run larger than text files; the parser's own limit applies.
    qint64 maximumFileSize() const override;

protected:
    std::optional<QString> convertedText(
        const QByteArray& data, const QString& fileName, Error* error) override;
    void fillDocument(Document& document, const QString& text, const QString& fileName) override;
};

} // namespace tw
