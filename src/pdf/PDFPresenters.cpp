#include "pdf/PDFPresenters.h"

#include "pdf/PDFDocumentPresenter.h"
#include "pdf/PDFPrintablePage.h"
#include "pdf/PDFTitlePagePresenter.h"

#include <utility>

namespace tw {

PDFPresenters::PDFPresenters(std::shared_ptr<const PresentedPages> earlier)
    : m_keepsPages(true)
    , m_earlier(std::move(earlier))
{
}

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
    // The earlier run's pages are needed only while presenting; its holder (the rebuild's
    // reuse) frees them once this run's pages replace them.
    std::shared_ptr<const PresentedPages> earlier;
    {
        const std::lock_guard lock(m_mutex);
        earlier = std::exchange(m_earlier, nullptr);
    }
    PDFDocumentPresenter presenter(paginator, std::move(earlier));
    QList<PDFPrintablePagePtr> pages = presenter.render();
    if (m_keepsPages) {
        const std::lock_guard lock(m_mutex);
        m_presented = presenter.takePresented();
    }
    return pages;
}

std::shared_ptr<PresentedPages> PDFPresenters::takePresented()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_presented, nullptr);
}

} // namespace tw
