#pragma once

#include "pagination/Page.h"

#include <QList>
#include <memory>
#include <optional>

namespace tw {

class Paginator;
// One printed page as the PDF output's presenters make it; defined by the PDF output. The
// paginator only collects these in order.
class PDFPrintablePage;
using PDFPrintablePagePtr = std::shared_ptr<PDFPrintablePage>;

// The calls a pagination run makes into the PDF output once its pages are final: the title-page
// presenter (grid, boxes, rendering, then its pages) and the body presenter (one printed page
// per laid-out page, in order).
//
// The PDF output installs its presenters once with install(). Until it does, and in programs
// built without it, runs use a stand-in that prints nothing: the paginator's pages, page-break
// locations and page references are complete either way, only `printedPages` stays empty.
//
// Implementations are called on the thread that runs the pagination and must not keep the
// paginator beyond the call.
class PaginatorPresenters {
public:
    virtual ~PaginatorPresenters();

    // The title page's printed pages. Called only when the paginator's title page is not empty.
    virtual QList<PDFPrintablePagePtr> printedTitlePages(const Paginator& paginator) = 0;
    // The body's printed pages, one per entry of the paginator's pages. Called after the pages
    // are closed and numbered and the section headers' page references are set.
    virtual QList<PDFPrintablePagePtr> printedBodyPages(const Paginator& paginator) = 0;

    // The body pages of one run presented as they close, beside the filling of the pages after
    // them. Dropping it stops what it does and waits for that.
    class BodyPageStream {
    public:
        virtual ~BodyPageStream();
        // `page`, closed and final (only section headers learn their pages later), is the next
        // body page. Called in page order on the paginating thread.
        virtual void pageClosed(const PagePtr& page) = 0;
        // After the last page: what printedBodyPages() would return, or none where what was
        // presented depends on the whole run (the page count), and printedBodyPages() must
        // present the pages again.
        virtual std::optional<QList<PDFPrintablePagePtr>> finish() = 0;
    };
    // A stream for a run of `paginator` from nothing, whose pages nothing changes once they are
    // closed (no table of contents) and whose body presents nothing that tells of later pages
    // other than the page count; null where the presenters do not present beside the filling.
    // The stream reads the paginator's template and options only while it lasts.
    virtual std::unique_ptr<BodyPageStream> bodyPageStream(const Paginator& paginator);

    // Makes `presenters` the ones every later run uses (null restores the stand-in). Safe from
    // any thread; a run already under way keeps the presenters it started with.
    static void install(std::shared_ptr<PaginatorPresenters> presenters);
    // The installed presenters, or the stand-in; never null.
    static std::shared_ptr<PaginatorPresenters> installed();
};

} // namespace tw
