#include "pdf/PDFOutput.h"

#include "documents/Document.h"
#include "documents/DocumentPrintInfo.h"
#include "documents/DocumentServices.h"
#include "pagination/PaginatorPresenters.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/BuildReuse.h"
#include "pdf/PDFPresenters.h"
#include "platform/MemoryRelease.h"

#include <mutex>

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
    // A build allocates hundreds of megabytes in small pieces, most of them on worker threads;
    // the settings, and how their heaps are given back once the process is quiet, are
    // MemoryRelease's.
    MemoryRelease::useWorkingSettings();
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
