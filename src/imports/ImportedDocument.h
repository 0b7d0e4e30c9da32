#pragma once

#include "documents/DocumentTypes.h"
#include "documents/TarnwickBundleDocument.h"

#include <QPointer>
#include <QString>

#include <optional>

namespace tw {

class DocumentController;

// Opens a file the application imports but does not edit in place. Reading the file converts
// it into a new untitled document of the application's own format (named after the file with
// " (converted)" appended, marked as edited, shown), and the import document closes itself as
// soon as it is asked for windows; the imported file is never written.
//
// This class imports UTF-8 text: its metadata blocks go into the new document's fields, its
// mode and stylesheet are those chosen for defaultDocumentMode(). ImportedFDXDocument and
// ImportedPDFDocument convert Final Draft and screenplay PDF files to Fountain instead.
//
// The file is converted before any document is made, so a file that cannot be converted fails
// the read with an error and leaves no document behind; a read that failed never returns the
// import document as read. The import document refuses every save, so nothing can write over
// the imported file.
//
// The new document comes from the controller the import document belongs to: make import
// documents with that controller as their parent (registerImportTypes does). Main thread only.
class ImportedDocument : public TarnwickBundleDocument {
    Q_OBJECT

public:
    enum ErrorCode {
        CannotCreateDocument = 1, // no untitled document of the application's format could be made
        NotUTF8Text = 2, // a text import whose bytes are not UTF-8
        NotFinalDraft = 3, // nothing could be read from an FDX file
        UnknownImportType = 4, // convertedTextOfFile was given a kind of file it does not import
    };
    static QString errorDomain(); // "com.fernvaleworks.Tarnwick.import"

    // The type the new document is given: "com.fernvaleworks.tarnwick".
    static const QString& newDocumentFileType();
    // Type names served by the subclasses: "Final Draft" (fdx) and "PDF Document" (pdf).
    static const QString& finalDraftTypeName();
    static const QString& pdfTypeName();
    // Those two types with the classes that import them.
    static QList<DocumentTypes::ImportType> importTypes();
    // Registers those two types with `controller`, their documents parented to it.
    static void registerImportTypes(DocumentController& controller);

    // The Fountain text an import of the file at `path` gives, chosen by the file's extension:
    // "fdx" reads Final Draft, "pdf" a screenplay PDF (page breaks left out). A symbolic link is
    // followed. None, with `error` set, when the file cannot be read or converted, is larger
    // than the import's limit or is of another kind. Makes no document.
    static std::optional<QString> convertedTextOfFile(const QString& path, Error* error);

    explicit ImportedDocument(CreationKey key, QObject* parent = nullptr);
    ~ImportedDocument() override;

    // The mode an import starts from.
    virtual DocumentMode defaultDocumentMode() const { return DocumentMode::fountain; }

    // The document the import made; null before a successful import or once it is gone.
    Document* importedDocument() const { return m_importedDocument.data(); }

    // The import: converts the file and fills a new untitled document with the result.
    bool readFromFileWrapper(const FileWrapper& wrapper, const QString& typeName, Error* error) override;
    // An import document is never written.
    std::optional<QByteArray> dataOfType(const QString& typeName, Error* error) override;
    FileWrapper fileWrapperOfType(const QString& typeName, Error* error) override;
    bool autosavesInPlace() const override { return false; }
    bool isDocumentEdited() const override { return false; }
    // Makes no window: the import document closes itself.
    void makeWindowControllers() override;

protected:
    // The file's contents as text; none with `error` set when they cannot be converted.
    virtual std::optional<QString> convertedText(
        const QByteArray& data, const QString& fileName, Error* error);
    // Gives the new document its mode, stylesheet, name, window and text.
    virtual void fillDocument(Document& document, const QString& text, const QString& fileName);

    // The new untitled document of the application's format, with its file type set; null with
    // `error` set (and nothing left open) when none can be made.
    Document* makeNewDocument(Error* error);
    // The set-up of a converted screenplay: mode Fountain (the stylesheet stays), marked edited,
    // named after the file, the file type kept at window creation, windows made, `text` set as
    // plain text without taking metadata blocks out, the window brought forward.
    static void fillWithConvertedScreenplay(Document& document, const QString& text, const QString& fileName);
    static QString convertedName(const QString& fileName);
    // Brings the new document's first window forward, when it has one.
    static void showFirstWindow(Document& document);

private:
    QPointer<Document> m_importedDocument;
};

} // namespace tw
