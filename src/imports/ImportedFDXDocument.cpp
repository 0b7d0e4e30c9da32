#include "imports/ImportedFDXDocument.h"

#include "interchange/TWFDXParser.h"

namespace tw {

ImportedFDXDocument::ImportedFDXDocument(CreationKey key, QObject* parent)
    : ImportedDocument(key, parent)
{
}

ImportedFDXDocument::~ImportedFDXDocument() = default;

namespace {

// The reader's reason for giving nothing (a damaged file, a limit it refused), as a sentence to
// follow the message; empty when it gave none.
QString reasonSuffix(const TWFDXParser& parser)
{
    return parser.warning() ? u' ' + *parser.warning() : QString();
}

} // namespace

std::optional<QString> ImportedFDXDocument::fountainText(const QByteArray& data, Error* error)
{
    TWFDXParser parser;
    const QString text = parser.parseData(data);
    // A file the reader got nothing out of is not a screenplay; a partly read one keeps what
    // was read, ending in the reader's note that the import is incomplete.
    if (text.trimmed().isEmpty() && !parser.isComplete()) {
        if (error)
            *error = Error(errorDomain(), NotFinalDraft,
                tr("The file could not be imported because it is not a readable Final Draft file.")
                    + reasonSuffix(parser));
        return std::nullopt;
    }
    return text;
}

std::optional<QString> ImportedFDXDocument::convertedText(
    const QByteArray& data, const QString& fileName, Error* error)
{
    std::optional<QString> text = fountainText(data, error);
    if (!text && error) {
        const QString generic
            = tr("The file could not be imported because it is not a readable Final Draft file.");
        const QString reason = error->localizedDescription.startsWith(generic)
            ? error->localizedDescription.mid(generic.size())
            : QString();
        error->localizedDescription
            = tr("The file “%1” could not be imported because it is not a readable Final Draft file.")
                  .arg(fileName)
            + reason;
    }
    return text;
}

void ImportedFDXDocument::fillDocument(Document& document, const QString& text, const QString& fileName)
{
    fillWithConvertedScreenplay(document, text, fileName);
}

} // namespace tw
