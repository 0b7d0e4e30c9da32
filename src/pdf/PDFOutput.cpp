#include "pdf/PDFOutput.h"

#include "documents/Document.h"
#include "documents/DocumentPrintInfo.h"
#include "documents/DocumentServices.h"
#include "pagination/PaginatorPresenters.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/BuildReuse.h"
#include "pdf/PDFPresenters.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw {

namespace {

std::mutex& providerMutex()
{
    static std::mutex mutex;
    return mutex;
}

PDFOutput::PaperSizeProvider& provider()
{
    static PDFOutput::PaperSizeProvider value;
    return value;
}

} // namespace

void PDFOutput::tuneAllocatorForPDFWriting()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        // A build allocates hundreds of megabytes in small pieces, most of them on worker
        // threads. The main heap grows by the pad at a time; a worker thread's heap is a 64 MB
        // reservation that is opened page by page as it fills, a system call each, unless the
        // pad opens all of it at once. Only address space is opened: pages still take memory
        // when they are first written.
        mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    });
#endif
}

void PDFOutput::install()
{
    tuneAllocatorForPDFWriting();
    DocumentServices::setPDFBuildFactory(&PDFOutput::makeBuild);
    PaginatorPresenters::install(std::make_shared<PDFPresenters>());
}

std::shared_ptr<PDFBuild> PDFOutput::makeBuild(Document& document)
{
    BuildPDFOperation::Input input = BuildPDFOperation::Input::fromDocument(document, paperSize(document));
    // The background builds of a document hand their work on to the next one.
    if (!document.buildReuse())
        document.setBuildReuse(std::make_shared<BuildReuse>());
    input.reuse = document.buildReuse();
    return std::make_shared<BuildPDFOperation>(std::move(input));
}

void PDFOutput::setPaperSizeProvider(PaperSizeProvider newProvider)
{
    const std::lock_guard lock(providerMutex());
    provider() = std::move(newProvider);
}

QSizeF PDFOutput::paperSize(const Document& document)
{
    PaperSizeProvider current;
    {
        const std::lock_guard lock(providerMutex());
        current = provider();
    }
    if (current) {
        const QSizeF size = current(document);
        if (size.isValid() && !size.isEmpty())
            return size;
    }
    const QSizeF size = DocumentPrintInfo::printInfo(document).paperSize();
    return size.isValid() && !size.isEmpty() ? size : LetterPaperSize;
}

} // namespace tw
