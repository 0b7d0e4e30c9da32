#include "pdf/PDFPresenters.h"

#include "pagination/LayoutThreads.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/PDFDirectWriter.h"
#include "pdf/PDFDocumentPresenter.h"
#include "pdf/PDFPrintablePage.h"
#include "pdf/PDFTitlePagePresenter.h"
#include "pdf/TWPDFPage.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <utility>

namespace tw {

namespace {

// Items handed from one thread to those that take them, in order.
template <typename Item> class Handoff {
public:
    void put(Item item)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(item));
        }
        m_changed.notify_one();
    }

    // No more items come; the takers finish what is there.
    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
    }

    // No more items come and those waiting are dropped.
    void abandon()
    {
        std::deque<Item> dropped;
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
            dropped.swap(m_items);
        }
        m_changed.notify_all();
    }

    // The next item; none once the handoff is closed and empty.
    std::optional<Item> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed || !m_items.empty(); });
        if (m_items.empty())
            return std::nullopt;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    bool m_closed = false;
};

// Presents the pages as they come on one kept thread (the presenter carries what one page
// leaves for the next) and writes the printed pages' contents on others.
class PresentingStream final : public PaginatorPresenters::BodyPageStream {
public:
    PresentingStream(const Paginator& paginator, int writers)
        : m_presenter(paginator, PDFDocumentPresenter::WhileFilling {})
        , m_pageSize(paginator.pageMetrics()->pageSize)
        , m_margins(paginator.pageMetrics()->margins)
        , m_running(1 + writers)
    {
        LayoutThreads::start([this] { present(); });
        for (int writer = 0; writer < writers; ++writer)
            LayoutThreads::start([this] { write(); });
    }

    ~PresentingStream() override
    {
        m_closed.abandon();
        m_presented.abandon();
        waitForAll();
    }

    void pageClosed(const PagePtr& page) override
    {
        if (page)
            m_closed.put(page);
    }

    std::optional<QList<PDFPrintablePagePtr>> finish() override
    {
        m_closed.close();
        // The filling is over: this thread writes beside the writers until the last page is
        // presented and taken.
        writePages();
        waitForAll();
        if (m_presenter.showedPageCount())
            return std::nullopt;
        return m_presenter.pages();
    }

private:
    void present()
    {
        while (const std::optional<PagePtr> page = m_closed.take()) {
            if (const PDFPrintablePagePtr printed = m_presenter.presentPage(*page);
                printed && !printed->pdfPage)
                m_presented.put(printed);
        }
        m_presented.close();
        done();
    }

    void write()
    {
        writePages();
        done();
    }

    // Each printed page is written as TWPDFDocument will draw it: the same items, size and
    // watermark.
    void writePages()
    {
        PDFDirectWriter::PageWriter writer;
        while (const std::optional<PDFPrintablePagePtr> printed = m_presented.take()) {
            TWPDFPage page;
            page.setPageSize(m_pageSize);
            page.setMargins(m_margins);
            page.setPrintableObjects((*printed)->objects);
            page.setWatermark((*printed)->watermark);
            (*printed)->written = writer.write(page);
        }
    }

    // Told under the lock: the stream may be gone as soon as the waiter sees the count reach 0.
    void done()
    {
        const std::lock_guard lock(m_mutex);
        --m_running;
        m_finished.notify_all();
    }

    void waitForAll()
    {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_running == 0; });
    }

    PDFDocumentPresenter m_presenter;
    const QSizeF m_pageSize;
    const QMarginsF m_margins;
    Handoff<PagePtr> m_closed;
    Handoff<PDFPrintablePagePtr> m_presented;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    int m_running;
};

} // namespace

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

std::unique_ptr<PaginatorPresenters::BodyPageStream> PDFPresenters::bodyPageStream(const Paginator& paginator)
{
    // The filling's thread, the presenter's and at least one writer.
    const int threads = LayoutThreads::threadCount();
    if (m_keepsPages || threads < 3 || !paginator.pageMetrics())
        return nullptr;
    return std::make_unique<PresentingStream>(paginator, std::max(1, threads / 2));
}

std::shared_ptr<PresentedPages> PDFPresenters::takePresented()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_presented, nullptr);
}

} // namespace tw
