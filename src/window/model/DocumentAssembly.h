#pragma once

#include <QString>

namespace tw {

class Assembler;
class Document;
class DocumentController;

// The assemble command of a document window: the document's text with every include directive
// resolved (see Assembler) becomes a new untitled document, which opens in a window of its own.
// The source document is not changed.
//
// The new document takes the source's file type, mode and stylesheet, the gathered assets and includes
// with the source's own added on top (a source entry replaces a gathered one of the same name),
// the assembled text as plain text and a shown sidebar; reading the file type from the
// preferences is suppressed so that the copied type stays.
//
// Main thread only (the assembler opens included package documents).
class DocumentAssembly {
public:
    DocumentAssembly() = delete;

    enum class Outcome {
        Opened, // the new document was made and asked to show its window
        NoDocument, // there was no source document
        AssemblyFailed, // the assembler reported an error
        NoUntitledDocument, // the document controller made no untitled document
        WrongDocumentClass, // the untitled document was not of the application's own format
    };

    struct Result {
        Outcome outcome = Outcome::NoDocument;
        Document* document = nullptr; // the new document when opened
    };

    // Assembles `source` into a new untitled document of `controller`. A new document that is
    // not of the application's own format is closed again, so no hidden document stays open.
    static Result assemble(const Document* source, DocumentController& controller);

    // Gives `target` what the command copies from `source` and the assembler, and `text`.
    static void copyInto(
        Document& target, const Document& source, const Assembler& assembler, const QString& text);

    // True when the window should sound the alert for the outcome: no document or a failed
    // assembly. The other failures end the command silently.
    static bool beeps(Outcome outcome);
};

} // namespace tw
