/*
 * Turns the bytes of a screenplay PDF into Fountain text and fills a new document with it. The
 * text comes from fountainText, which runs the parser; convertedText calls it and puts the file
 * name into a failure's message, and fillDocument passes the finished text to
 * fillWithConvertedScreenplay.
 */
#include "imports/ImportedPDFDocument.h"

#include "interchange/FVScreenplayPDFParser.h"

namespace tw {

ImportedPDFDocument::ImportedPDFDocument(CreationKey key, QObject* parent)
    : ImportedDocument(key, parent)
{
}

ImportedPDFDocument::~ImportedPDFDocument() = default;

qint64 ImportedPDFDocument::maximumFileSize() const
{
    return FVScreenplayPDFParser::MaximumFileSize;
}

std::optional<QString> ImportedPDFDocument::fountainText(const QByteArray& data, Error* error)
{
    FVScreenplayPDFParser parser = FVScreenplayPDFParser::fromData(data);
    // Set before text(), which parses on its first call; a change made later would discard that
    // result and cause a second parse.
    parser.setIgnorePageBreaks(true);
    const QString text = parser.text();
    if (!parser.error().isNull()) {
        if (error)
            *error = parser.error();
        return std::nullopt;
    }
    return text;
}

std::optional<QString> ImportedPDFDocument::convertedText(
    const QByteArray& data, const QString& fileName, Error* error)
{
    Error failure;
    std::optional<QString> text = fountainText(data, &failure);
    if (!text && error) {
        // The parser names no file when it reads bytes; say which one failed.
        failure.localizedDescription
            = tr("The file “%1” could not be imported: %2").arg(fileName, failure.localizedDescription);
        *error = failure;
    }
    return text;
}

void ImportedPDFDocument::fillDocument(Document& document, const QString& text, const QString& fileName)
{
    fillWithConvertedScreenplay(document, text, fileName);
}

} // namespace tw
