/*
 * Turns a file into text and puts that text into a new untitled document, while the importing
 * object itself only carries the read and closes when asked for windows. readFromFileWrapper runs
 * convertedText, makeNewDocument and fillDocument in that order; the first and last are virtual,
 * so a subclass changes the conversion or the set-up and keeps the sequence. A failed conversion
 * or creation ends the read with an Error. convertedTextOfFile is a separate route from a path to
 * Fountain text through the subclasses' static converters, and needs no controller.
 */
#include "imports/ImportedDocument.h"

#include "documents/DocumentTypes.h"
#include "documents/TemplateController.h"
#include "documents/TextStorage.h"
#include "imports/ImportedFDXDocument.h"
#include "imports/ImportedPDFDocument.h"
#include "interchange/FVScreenplayPDFParser.h"
#include "platform/DocumentController.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace tw {

QString ImportedDocument::errorDomain()
{
    return QStringLiteral("com.fernvaleworks.Tarnwick.import");
}

const QString& ImportedDocument::newDocumentFileType()
{
    return DocumentTypes::tarnwick();
}

const QString& ImportedDocument::finalDraftTypeName()
{
    static const QString name = QStringLiteral("Final Draft");
    return name;
}

const QString& ImportedDocument::pdfTypeName()
{
    static const QString name = QStringLiteral("PDF Document");
    return name;
}

QList<DocumentTypes::ImportType> ImportedDocument::importTypes()
{
    // The factories go through Document::make because the constructors ask for a CreationKey.
    // convertedTextOfFile tests the same two extensions by itself, so a further type has to be
    // added there as well.
    return {
        { finalDraftTypeName(), { QStringLiteral("fdx") },
            [](QObject* parent) -> std::unique_ptr<Document> {
                return Document::make<ImportedFDXDocument>(parent);
            } },
        { pdfTypeName(), { QStringLiteral("pdf") },
            [](QObject* parent) -> std::unique_ptr<Document> {
                return Document::make<ImportedPDFDocument>(parent);
            } },
    };
}

void ImportedDocument::registerImportTypes(DocumentController& controller)
{
    DocumentTypes::registerImportTypes(controller, importTypes());
}

std::optional<QString> ImportedDocument::convertedTextOfFile(const QString& path, Error* error)
{
    // Only the part after the last dot counts, in lower case: "Act.1.FDX" gives "fdx".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("fdx") && suffix != QLatin1String("pdf")) {
        Error::report(error,
            Error(errorDomain(), UnknownImportType,
                tr("The file “%1” is neither a Final Draft file nor a PDF.")
                    .arg(QFileInfo(path).fileName())));
        return std::nullopt;
    }
    // Opened as the controller opens files: a symbolic link is followed first, and files beyond
    // the import's size limit are refused before they are read.
    const QFileInfo info(path);
    // canonicalFilePath() is empty for a missing file or a broken link. The given path is then
    // kept, its size of 0 passes the limit, and the read below reports the failure.
    const QString resolved = info.canonicalFilePath().isEmpty() ? path : info.canonicalFilePath();
    const qint64 limit
        = suffix == QLatin1String("pdf") ? FVScreenplayPDFParser::MaximumFileSize : MaximumTextFileSize;
    if (QFileInfo(resolved).size() > limit) {
        Error::report(error,
            Error(DocumentBase::errorDomain(), TooLarge,
                tr("The file “%1” is too large to import.").arg(info.fileName())));
        return std::nullopt;
    }
    Error readError;
    const FileWrapper wrapper = FileWrapper::read(resolved, &readError);
    if (wrapper.isNull() || !wrapper.isRegularFile()) {
        // The wrapper can be unusable without a read error, for instance when it is not a regular
        // file, and the caller must still get a reason.
        if (readError.isNull())
            readError = Error(DocumentBase::errorDomain(), NotImplemented,
                tr("The file “%1” could not be read.").arg(QFileInfo(path).fileName()));
        Error::report(error, readError);
        return std::nullopt;
    }
    if (suffix == QLatin1String("fdx"))
        return ImportedFDXDocument::fountainText(wrapper.regularFileContents(), error);
    return ImportedPDFDocument::fountainText(wrapper.regularFileContents(), error);
}

ImportedDocument::ImportedDocument(CreationKey key, QObject* parent)
    : TarnwickBundleDocument(key, parent)
{
}

ImportedDocument::~ImportedDocument() = default;

bool ImportedDocument::readFromFileWrapper(const FileWrapper& wrapper, const QString&, Error* error)
{
    if (!wrapper.isRegularFile()) {
        Error::report(
            error, Error(DocumentBase::errorDomain(), NotImplemented, tr("A folder cannot be imported.")));
        return false;
    }
    const QString fileName = wrapper.filename().isEmpty() ? wrapper.preferredFilename() : wrapper.filename();
    // Converting first means a file that cannot be converted leaves no half-made document.
    const std::optional<QString> text = convertedText(wrapper.regularFileContents(), fileName, error);
    if (!text)
        return false;
    Document* document = makeNewDocument(error);
    if (!document)
        return false;
    // A QPointer, so it turns null by itself when the new document is destroyed, whoever does
    // that.
    m_importedDocument = document;
    fillDocument(*document, *text, fileName);
    return true;
}

std::optional<QString> ImportedDocument::convertedText(
    const QByteArray& data, const QString& fileName, Error* error)
{
    // Stateless makes a multi-byte sequence cut off at the end of the data an error instead of
    // keeping it for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy result, and the conversion happens when it is assigned to a QString.
    // With auto here, hasError() would be asked before any byte was decoded.
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        Error::report(error,
            Error(errorDomain(), NotUTF8Text,
                tr("The file “%1” could not be imported because it is not UTF-8 text.").arg(fileName)));
        return std::nullopt;
    }
    return text;
}

void ImportedDocument::fillDocument(Document& document, const QString& text, const QString& fileName)
{
    document.setMode(defaultDocumentMode());
    // Reads the mode back from the document, so setMode() has to come first.
    document.setTemplateType(TemplateController::templateForMode(document.mode()));
    document.updateChangeCount(ChangeType::Done);
    document.setDisplayName(convertedName(fileName));
    document.makeWindowControllers();
    document.readContents(text);
    showFirstWindow(document);
}

void ImportedDocument::fillWithConvertedScreenplay(
    Document& document, const QString& text, const QString& fileName)
{
    document.setMode(DocumentMode::fountain);
    document.updateChangeCount(ChangeType::Done);
    document.setDisplayName(convertedName(fileName));
    // Must be set before the windows are made, since it governs what happens at their creation.
    document.setSuppressFileTypeReadingFromUserDefaults(true);
    document.makeWindowControllers();
    if (const std::shared_ptr<TextStorage> storage = document.textStorage())
        storage->setString(text);
    showFirstWindow(document);
}

Document* ImportedDocument::makeNewDocument(Error* error)
{
    Error made;
    // Made without display; the fill step shows the window once the text is in.
    DocumentBase* created = controller().openUntitledDocumentAndDisplay(false, &made);
    // Only a document of the application's own kind will do; another import document (the
    // controller's first type when no untitled type is set) would hold the text unsaved.
    auto* document = qobject_cast<Document*>(created);
    // A null result fails the first cast, so a failed creation and a document of the wrong kind
    // share this branch. The second cast is needed because import documents are Documents too.
    if (!document || qobject_cast<ImportedDocument*>(created)) {
        if (created)
            created->close();
        Error::report(error,
            Error(errorDomain(), CannotCreateDocument,
                made.isNull() || made.localizedDescription.isEmpty()
                    ? tr("No new document could be made for the import.")
                    : made.localizedDescription));
        return nullptr;
    }
    document->setFileType(newDocumentFileType());
    return document;
}

QString ImportedDocument::convertedName(const QString& fileName)
{
    // "Act.1.fdx" becomes "Act.1 (converted)". A name without a dot (-1) or with only a leading
    // one (0), such as ".fdx", is kept whole, so the title never loses its name part.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? fileName.left(dot) : fileName) + QStringLiteral(" (converted)");
}

void ImportedDocument::showFirstWindow(Document& document)
{
    if (!document.windowControllers().isEmpty())
        document.showWindows();
}

std::optional<QByteArray> ImportedDocument::dataOfType(const QString&, Error* error)
{
    Error::report(
        error, Error(DocumentBase::errorDomain(), NotImplemented, tr("An imported file is not saved over.")));
    return std::nullopt;
}

// The return type has no empty state of its own, so a null wrapper marks the refusal.
FileWrapper ImportedDocument::fileWrapperOfType(const QString&, Error* error)
{
    Error::report(
        error, Error(DocumentBase::errorDomain(), NotImplemented, tr("An imported file is not saved over.")));
    return FileWrapper();
}

void ImportedDocument::makeWindowControllers()
{
    close();
}

} // namespace tw
