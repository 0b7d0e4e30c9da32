#include "pdf/PDFPresenters.h"

#include "pdf/PDFDocumentPresenter.h"
#include "pdf/PDFPrintablePage.h"
#include "pdf/PDFTitlePagePresenter.h"

namespace tw {

QList<PDFPrintablePagePtr> PDFPresenters::printedTitlePages(const Paginator& paginator)
{
    PDFTitlePagePresenter presenter(paginator);
    presenter.layoutGrid();
    presenter.addBoxesToPage();
    presenter.renderBoxes();
    return presenter.pages();
}

QList<PDFPrintablePagePtr> PDFPresenters::printedBodyPages(const Paginator& paginator)
{
    PDFDocumentPresenter presenter(paginator);
    return presenter.render();
}

} // namespace tw
