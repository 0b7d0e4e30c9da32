#pragma once

#include <QString>

namespace tw {

// One page of a PDF file that a document includes: the laid-out page that carries it is drawn
// as that page, unchanged. The file is read again when the PDF is written.
struct PDFPageReference {
    QString filePath;
    int pageIndex = 0; // zero-based

    friend bool operator==(const PDFPageReference&, const PDFPageReference&) = default;
};

} // namespace tw
