#pragma once

#include <QString>

class DocumentController;

// The document types the application opens and saves, by type name.
//
// Plain text: "Fountain" (extension fountain) as FountainDocument, "Markdown" (md, markdown,
// mdown) as MarkdownDocument and "Plain Text" (txt, text) as PlainTextDocument; the type name
// decides the mode a file is opened in.
//
// Packages: "com.fernvaleworks.tarnwick" (tarnwick), the application's own zip document and the
// type of new untitled documents, as TarnwickZipDocument; "com.fernvaleworks.tarnwick.package"
// (textbundle), a package folder, as TarnwickBundleDocument.
class DocumentTypes {
public:
    DocumentTypes() = delete;

    static const QString& fountain(); // "Fountain"
    static const QString& markdown(); // "Markdown"
    static const QString& plainText(); // "Plain Text"
    static const QString& tarnwick(); // "com.fernvaleworks.tarnwick"
    static const QString& tarnwickPackage(); // "com.fernvaleworks.tarnwick.package"

    static void registerPlainTextTypes(DocumentController& controller);
    static void registerPackageTypes(DocumentController& controller);
    // Every type above and the imported kinds ("Final Draft", "PDF Document"), with tarnwick()
    // as the type of new documents.
    static void registerAllTypes(DocumentController& controller);
};
