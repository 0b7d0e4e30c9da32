#pragma once

#include "pagination/PDFPageReference.h"
#include "pdf/PDFLinkAnnotation.h"
#include "pdf/PDFPrintableObject.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tw {

struct PDFWrittenPage;

// One printed page as the presenters hand it to the renderer: positioned items drawn in order,
// link annotations, and an optional watermark drawn diagonally over the items. When `pdfPage`
// is set the page is that page of an included PDF, inserted unchanged, and every other field
// is ignored. Plain data: every field is read and written directly.
class PDFPrintablePage {
public:
    PDFPrintablePage() = default;

    QList<PDFPrintableObjectPtr> objects;
    QList<PDFLinkAnnotation> annotations;
    std::optional<PDFPageReference> pdfPage;
    // The running page-number text the body presenter gave the page; not read by the renderer.
    QString pageNumber = QStringLiteral("0");
    std::optional<QString> watermark;
    // What the presenter had to leave out to keep the page one printed page, for the user;
    // not read by the renderer.
    QStringList warnings;
    // What the direct writer made of this page for the file it was first written to; a later
    // file that prints this same page object takes it instead of writing the page again.
    std::shared_ptr<const PDFWrittenPage> written;
};

} // namespace tw
