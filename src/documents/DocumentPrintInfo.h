#pragma once

#include "platform/PrintInfo.h"

namespace tw {

class Document;

// The print settings of a document: the paper every PDF build of it lays the pages out on and
// the page layout printing hands to the printer. A document that was never given settings
// prints on US Letter (PrintInfo's default).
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
