#pragma once

namespace tw {

// Start-up wiring of the core's upper layers, for programs that open documents or parse texts
// with include directives (the application, the developer tools, the test programs). Call
// install() once on the main thread before any document is opened or parsed:
// - the document layer becomes the parsers' include resolver (IncludedDocumentReader), so
//   include directives are read;
// - the import types (Final Draft, screenplay PDF) become known to DocumentTypes, so the
//   controller registers them and makeDocumentForExtension (folder binders, tw-render) makes
//   them.
// The PDF output is installed apart, with PDFOutput::install(), by the programs that build PDFs.
class DocumentImports {
public:
    DocumentImports() = delete;

    static void install();
};

} // namespace tw
