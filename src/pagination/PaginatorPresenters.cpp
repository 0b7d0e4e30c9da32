/*
 * Holds the process's one set of PDF presenters behind a mutex. install() swaps the shared
 * pointer; installed() hands out a copy of it or, when it is null, a do-nothing object made on
 * first need.
 */
#include "pagination/PaginatorPresenters.h"

#include <mutex>

namespace tw {

namespace {

// Prints nothing: stands in for the PDF output where that is not installed.
class NoPresenters final : public PaginatorPresenters {
public:
    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator&) override { return {}; }
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator&) override { return {}; }
};

std::mutex& installationMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<PaginatorPresenters>& installedPresenters()
{
    // A function-local static, like the mutex, so install() works even while other files' statics
    // are still being constructed.
    static std::shared_ptr<PaginatorPresenters> presenters;
    return presenters;
}

} // namespace

PaginatorPresenters::~PaginatorPresenters() = default;

PaginatorPresenters::BodyPageStream::~BodyPageStream() = default;

std::unique_ptr<PaginatorPresenters::BodyPageStream> PaginatorPresenters::bodyPageStream(const Paginator&)
{
    return nullptr;
}

void PaginatorPresenters::install(std::shared_ptr<PaginatorPresenters> presenters)
{
    const std::lock_guard lock(installationMutex());
    installedPresenters() = std::move(presenters);
}

std::shared_ptr<PaginatorPresenters> PaginatorPresenters::installed()
{
    {
        // The returned copy is made under the lock, so an install() on another thread cannot free
        // the presenters while they are handed out.
        const std::lock_guard lock(installationMutex());
        if (installedPresenters())
            return installedPresenters();
    }
    static const std::shared_ptr<PaginatorPresenters> standIn = std::make_shared<NoPresenters>();
    return standIn;
}

} // namespace tw
