#pragma once

#include "pagination/PaginatorPresenters.h"

namespace tw {

// The PDF output's presenters as the paginator calls them: the title-page presenter, then the
// body-page presenter.
class PDFPresenters : public PaginatorPresenters {
public:
    PDFPresenters() = default;
    ~PDFPresenters() override = default;

    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator& paginator) override;
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator& paginator) override;
};

} // namespace tw
