#pragma once

#include "pagination/PaginatorPresenters.h"
#include "pdf/PresentedPages.h"

#include <memory>
#include <mutex>

namespace tw {

// The PDF output's presenters as the paginator calls them: the title-page presenter, then the
// body-page presenter.
//
// Made with what an earlier run of the same document printed, they serve one run of a rebuild:
// the body presenter takes over the pages that run printed where nothing they show changed
// (PDFDocumentPresenter), and what this run printed is kept for the run after it.
class PDFPresenters : public PaginatorPresenters {
public:
    PDFPresenters() = default;
    explicit PDFPresenters(std::shared_ptr<const PresentedPages> earlier);
    ~PDFPresenters() override = default;

    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator& paginator) override;
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator& paginator) override;
    // Where the machine has the cores, the installed presenters present the body pages as they
    // close on a thread of their own, and write each printed page's content for the file on
    // further threads (the printed page carries it as `written`), so that presenting and
    // writing run beside the filling. The file's bytes are the same: each page's content does
    // not depend on where it was written, and the fonts are numbered when the file is made.
    // Presenters made for a rebuild present after the filling.
    std::unique_ptr<BodyPageStream> bodyPageStream(const Paginator& paginator) override;

    // For presenters made for a rebuild: the body pages of the run they served, once it has
    // presented them (null before, and for the installed presenters, which keep nothing).
    // Taken once.
    std::shared_ptr<PresentedPages> takePresented();

private:
    const bool m_keepsPages = false;
    std::shared_ptr<const PresentedPages> m_earlier;
    mutable std::mutex m_mutex;
    std::shared_ptr<PresentedPages> m_presented;
};

} // namespace tw
