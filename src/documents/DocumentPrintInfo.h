#pragma once

#include "platform/PrintInfo.h"

namespace tw {

class Document;

// The print settings of a document: the paper every PDF build of it lays the pages out on and
// the page layout printing hands to the printer. A document that was never given settings
// prints on the system's default paper (SystemPaper), upright and without margins. The settings
// belong to the open document: they are not written to its file, so a document opened again
// starts on the system's paper; reverting and autosaving keep them.
//
// Storing settings (even unchanged ones) posts printInfoDidChange without an object, so every
// window hears it, and then asks the document for a rebuild (its last build is reset, pending
// builds cancelled, and a new one follows after the rebuild delay) on the new paper.
// Main thread only.
class DocumentPrintInfo {
public:
    DocumentPrintInfo() = delete;

    static PrintInfo printInfo(const Document& document);
    static void setPrintInfo(Document& document, const PrintInfo& printInfo);
};

} // namespace tw
