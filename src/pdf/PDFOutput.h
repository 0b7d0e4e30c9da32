#pragma once

#include <QSizeF>
#include <functional>
#include <memory>

namespace tw {

class Document;
class PDFBuild;

// Plugs the PDF output into the documents and the paginator: documents build their PDF with a
// BuildPDFOperation, and pagination runs hand their pages to the PDF presenters.
class PDFOutput {
public:
    PDFOutput() = delete;

    // Installs the build factory and the presenters and tunes the allocator for PDF writing
    // (see tuneAllocatorForPDFWriting). Call once at start-up on the main thread; calling again
    // changes nothing.
    static void install();

    // Qt's PDF engine takes two 10 MB buffers for every page it writes. With the C library's
    // default settings each one is mapped fresh from the system and zeroed, which costs more
    // than drawing the page; keeping allocations of that size on the heap, and the heap from
    // being trimmed between pages, removes that cost for a few tens of megabytes held. Affects
    // the whole process; a no-op outside glibc.
    static void tuneAllocatorForPDFWriting();

    // The build a document queues: a BuildPDFOperation over a copy of what it reads of the
    // document, taken now. Main thread only.
    static std::shared_ptr<PDFBuild> makeBuild(Document& document);

    // The paper size (points) of a document's print settings. A provider, when set, answers
    // instead of the documents (tools and tests that fix the paper for every document).
    using PaperSizeProvider = std::function<QSizeF(const Document& document)>;
    static void setPaperSizeProvider(PaperSizeProvider provider);
    static QSizeF paperSize(const Document& document);

    static constexpr QSizeF LetterPaperSize { 612, 792 };
    static constexpr QSizeF A4PaperSize { 595, 842 };
};

} // namespace tw
