#pragma once

#include <QString>

class DocumentController;

// The plain-text document types the application opens and saves, by type name: "Fountain"
// (extension fountain) as FountainDocument, "Markdown" (md, markdown, mdown) as
// MarkdownDocument and "Plain Text" (txt, text) as PlainTextDocument. The type name decides the
// mode a file is opened in.
class DocumentTypes {
public:
    DocumentTypes() = delete;

    static const QString& fountain(); // "Fountain"
    static const QString& markdown(); // "Markdown"
    static const QString& plainText(); // "Plain Text"

    static void registerPlainTextTypes(DocumentController& controller);
};
