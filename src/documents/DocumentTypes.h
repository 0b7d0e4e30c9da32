#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace tw {

class Document;
class DocumentController;

// The document types the application opens and saves, by type name.
//
// Plain text: "Fountain" (fountain, spmd) as FountainDocument, "Markdown" (md, markdown,
// mdown) as MarkdownDocument and "Plain Text" (txt, text) as PlainTextDocument; the type name
// decides the mode a file is opened in.
//
// "Raw" is the file type the stylesheets of unformatted text give a document; it is registered
// with the extensions of "Plain Text" (which a file of those extensions opens as), so its save
// panel names files ".txt".
//
// Packages: "com.fernvaleworks.tarnwick" (tarnwick), the application's own zip document and the
// type of new untitled documents, as TarnwickZipDocument; "com.fernvaleworks.tarnwick.package"
// (textbundle), a package folder, as TarnwickBundleDocument.
//
// Imports: kinds of file that are converted into a new document rather than opened for
// editing. Their classes live above the document layer (they need the interchange readers), so
// they are installed here at start-up with installImportTypes(); until then the document layer
// knows none, and an import extension opens as a plain Document.
class DocumentTypes {
public:
    DocumentTypes() = delete;

    static const QString& fountain(); // "Fountain"
    static const QString& markdown(); // "Markdown"
    static const QString& plainText(); // "Plain Text"
    static const QString& raw(); // "Raw"
    static const QString& tarnwick(); // "com.fernvaleworks.tarnwick"
    static const QString& tarnwickPackage(); // "com.fernvaleworks.tarnwick.package"

    // Whether `typeName` is one of the plain-text types above (those written as text with
    // metadata blocks).
    static bool isPlainTextType(const QString& typeName);
    // The plain-text type that the extension of `path` (in any letter case, as the document
    // controller tells types) stands for: fountain(), markdown() or plainText(); empty for any
    // other name.
    static QString plainTextTypeForPath(const QString& path);

    struct ImportType {
        QString typeName;
        QStringList extensions; // lower case, without the dot
        // A new import document, parented to `parent` (may be null).
        std::function<std::unique_ptr<Document>(QObject* parent)> make;
    };
    // Makes `types` the import types every later registration and makeDocumentForExtension use.
    // Called once at start-up, on the main thread, before documents are opened.
    static void installImportTypes(QList<ImportType> types);
    static const QList<ImportType>& importTypes();

    static void registerPlainTextTypes(DocumentController& controller);
    static void registerPackageTypes(DocumentController& controller);
    // Registers `types` with `controller`, their documents parented to it, so an import asks
    // that controller (not the shared one) for its new document while it is being read.
    static void registerImportTypes(DocumentController& controller, const QList<ImportType>& types);
    // Plain folders, opened as binders (FolderDocument), as the controller's folder type.
    static void registerFolderType(DocumentController& controller);
    // Every type above and the installed import types, with tarnwick() as the type of new
    // documents.
    static void registerAllTypes(DocumentController& controller);
};

} // namespace tw
