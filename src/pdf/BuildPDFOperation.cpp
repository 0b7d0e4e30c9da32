#include "pdf/BuildPDFOperation.h"

#include "Parsers/FountainParseCache.h"
#include "Parsers/ParsedDocument.h"
#include "documents/Document.h"
#include "documents/PaginationPreferences.h"
#include "documents/TemplateController.h"
#include "documents/TextStorage.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/BuildReuse.h"
#include "pdf/PDFPresenters.h"
#include "pdf/PDFPrintablePage.h"
#include "pdf/TWPDFDocument.h"
#include "platform/AttributedString.h"
#include "platform/MainQueue.h"

#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace tw {

BuildPDFOperation::Input BuildPDFOperation::Input::fromDocument(
    const Document& document, const QSizeF& paperSize)
{
    Input input;
    if (const std::shared_ptr<TextStorage> storage = document.textStorage())
        input.text = storage->snapshot();
    else
        input.string = document.textWithoutStorage();
    input.mode = document.mode();
    input.fileURL = document.fileURL();
    input.includes = document.includes();
    input.assets = document.assets();
    input.isPackage = document.isPackage();
    input.includeSynopsesInPDF = document.includeSynopsesInPDF();
    input.appendNotesToPDF = document.appendNotesToPDF();
    input.printLineNumbersInPDF = document.printLineNumbersInPDF();
    input.templateType = document.templateType();
    input.paperSize = paperSize;
    input.charactersToHighlight = document.charactersToHighlight();
    input.settings = PaginationPreferences::read();
    // The document is asked for its delegate when the paginator arrives, so a delegate that
    // went away or a document closed in the meantime gets nothing.
    input.paginatorReceiver
        = [target = QPointer<const Document>(&document)](const std::shared_ptr<Paginator>& paginator) {
              if (target)
                  target->handPaginatorToDelegate(paginator);
          };
    return input;
}

BuildPDFOperation::BuildPDFOperation(Input input)
    : m_input(std::move(input))
    , m_progress(Progress::create(3))
{
}

BuildPDFOperation::~BuildPDFOperation() = default;

namespace {

// Lets go of what a build made on a pool thread: freeing it (many small objects) then keeps
// neither this build's finish nor the next build of the queue waiting. Nothing passed holds
// anything of this thread's own (the paginator lets go of its fonts when its run ends).
template <typename... Objects> void releaseElsewhere(std::shared_ptr<Objects>... objects)
{
    QThreadPool::globalInstance()->start([... held = std::move(objects)]() mutable { (held.reset(), ...); });
}

// What a reused piece of a build depends on beyond the text.
BuildReuse::Layout layoutOf(const BuildPDFOperation::Input& input)
{
    return { input.mode, input.templateType, input.paperSize, input.settings, input.includeSynopsesInPDF,
        input.appendNotesToPDF, input.printLineNumbersInPDF, input.charactersToHighlight, input.fileURL,
        input.isPackage, input.includes };
}

// The paginator of `parsed`, set up from the input, taking up the last build's trail and
// printed pages where the input hands them on; `rebuildPresenters` gets the presenters that take
// printed pages over.
std::shared_ptr<Paginator> paginatorFor(const BuildPDFOperation::Input& input,
    const std::shared_ptr<ParsedDocument>& parsed, const FileWrapper& assets,
    const BuildReuse::Layout& layout, std::shared_ptr<PDFPresenters>& rebuildPresenters)
{
    auto paginator = std::make_shared<Paginator>(parsed);
    paginator->setAssets(assets);
    paginator->setImageSources(
        ImageSources { input.fileURL, input.settings.loadRemoteImages, {}, input.isPackage });
    paginator->setIncludeSynopses(input.includeSynopsesInPDF);
    paginator->setAppendEndNotes(input.appendNotesToPDF);
    std::shared_ptr<PageMetrics> metrics = TemplateController::pageMetricsForTemplateType(input.templateType);
    metrics->pageSize = input.paperSize;
    metrics->applySettings(input.settings);
    paginator->setPageMetrics(metrics);
    paginator->setCompressBlankLines(input.settings.compressBlankLines);
    paginator->setDrawLineNumbers(input.printLineNumbersInPDF);
    paginator->setCharactersToHighlight(input.charactersToHighlight);
    // A rebuild's presenters take the pages the last build printed where nothing they show
    // changed.
    if (input.presenters) {
        paginator->setPresenters(input.presenters);
    } else if (input.reuse) {
        rebuildPresenters = std::make_shared<PDFPresenters>(input.reuse->presented(layout));
        paginator->setPresenters(rebuildPresenters);
    }
    if (input.reuse) {
        paginator->setSharedLayouts(input.reuse->layouts());
        // The trail holds every page of the build; a text longer than the other reused pieces
        // keep leaves none, so that a very long script holds one build's pages, not two.
        if (input.string.size() <= FountainParseCache::LimitCharacters) {
            paginator->setEarlierTrail(input.reuse->trail(layout));
            paginator->setLeavesTrail(true);
        }
    }
    return paginator;
}

// Hands what a build that finished uncancelled made on to the builds after it: its text
// layouts, written pages, parse pieces, trail and printed pages. The number of printed pages it
// took over from the build before.
qsizetype handOn(BuildReuse& reuse, ParsedDocument& parsed, Paginator& paginator, TWPDFDocument& pdf,
    const BuildReuse::Layout& layout, const std::shared_ptr<PDFPresenters>& rebuildPresenters)
{
    reuse.layouts()->adopt(paginator.takeUsedLayouts());
    PDFDirectWriter::PageCache::Batch written = pdf.takeWrittenPages();
    // Each printed page carries what was written for it, for a later file that prints the same
    // page. A page taken over carries it already.
    const QList<PDFPrintablePagePtr>& printedPages = paginator.printedPages();
    for (qsizetype index = 0; index < printedPages.size(); ++index) {
        if (printedPages.at(index) && !printedPages.at(index)->written)
            printedPages.at(index)->written = written.page(index);
    }
    reuse.pages()->adopt(std::move(written));
    reuse.parses()->adopt(std::move(parsed.parsedPieces));
    reuse.adoptTrail(layout, paginator.trail());
    // Pages can be taken over only from a build that left a trail.
    std::shared_ptr<const PresentedPages> presented
        = rebuildPresenters ? rebuildPresenters->takePresented() : nullptr;
    const qsizetype takenOver = presented ? presented->takenOver : 0;
    if (!paginator.trail())
        releaseElsewhere(std::exchange(presented, nullptr));
    releaseElsewhere(reuse.adoptPresented(layout, std::move(presented)));
    return takenOver;
}

} // namespace

FileWrapper BuildPDFOperation::collectAssets(const ParsedDocument& parsed) const
{
    // A copy: the wrapper shares its data until this build adds to it, so the document's own
    // folder never changes.
    FileWrapper collection
        = m_input.assets && m_input.assets->isDirectory() ? *m_input.assets : FileWrapper::directory();
    for (const FileWrapper& folder : parsed.includedAssets) {
        const QMap<QString, FileWrapper> children = folder.fileWrappers();
        for (auto child = children.cbegin(); child != children.cend(); ++child) {
            // A name already taken keeps its file; the new one gets a unique name.
            if (child.value().isRegularFile())
                collection.addRegularFile(child.value().regularFileContents(), child.key());
        }
    }
    return collection;
}

void BuildPDFOperation::cancel()
{
    PDFBuild::cancel();
    m_progress->cancel();
}

QString BuildPDFOperation::textTooLongMessage(qsizetype length)
{
    return QStringLiteral(
        "This document is too long to typeset: it holds %1 million characters, and a PDF is "
        "made of at most %2 million. Split it into several documents to print it.")
        .arg(QString::number(double(length) / 1e6, 'f', 1),
            QString::number(double(MaximumTypesetLength) / 1e6, 'f', 1));
}

void BuildPDFOperation::main()
{
    Operation::main();
    // A document that went away cancels its builds; there is nothing left to build for.
    if (isCancelled())
        return;
    if (m_input.string.isEmpty() && m_input.text.size() > MaximumTypesetLength) {
        m_results.errorMessage = textTooLongMessage(m_input.text.size());
        m_progress->setCompletedUnitCount(m_progress->totalUnitCount());
        return;
    }
    if (m_input.string.isEmpty())
        m_input.string = std::exchange(m_input.text, ChunkedText()).toString();
    if (m_input.string.size() > MaximumTypesetLength) {
        m_results.errorMessage = textTooLongMessage(m_input.string.size());
        m_progress->setCompletedUnitCount(m_progress->totalUnitCount());
        return;
    }

    auto parsed = std::make_shared<ParsedDocument>();
    switch (m_input.mode) {
    case DocumentMode::fountain:
        parsed->type = ParsedDocumentType::fountain;
        break;
    case DocumentMode::markdown:
        parsed->type = ParsedDocumentType::markdown;
        break;
    case DocumentMode::plainText:
        parsed->type = ParsedDocumentType::raw;
        break;
    }
    if (isCancelled())
        return;

    m_progress->addChild(parsed->progress, 1);
    parsed->parentFileURL = m_input.fileURL;
    parsed->includes = m_input.includes;
    if (m_input.reuse)
        parsed->parseCache = m_input.reuse->parses();
    parsed->parse(AttributedString(m_input.string));
    if (isCancelled()) {
        releaseElsewhere(std::move(parsed));
        return;
    }

    const FileWrapper assets = collectAssets(*parsed);
    const BuildReuse::Layout layout = layoutOf(m_input);
    std::shared_ptr<PDFPresenters> rebuildPresenters;
    std::shared_ptr<Paginator> paginator = paginatorFor(m_input, parsed, assets, layout, rebuildPresenters);

    m_progress->addChild(paginator->progress(), 1);
    paginator->paginate();
    if (isCancelled()) {
        releaseElsewhere(std::move(parsed), std::move(paginator));
        return;
    }

    auto pdf = std::make_shared<TWPDFDocument>(paginator);
    pdf->setAssets(assets);
    if (m_input.reuse)
        pdf->setPageCache(m_input.reuse->pages());
    // Without printed pages the rendering has no units to count; its share is done at once, so
    // that the build still reaches completion.
    if (pdf->progress()->totalUnitCount() > 0)
        m_progress->addChild(pdf->progress(), 1);
    else
        m_progress->setCompletedUnitCount(m_progress->completedUnitCount() + 1);
    pdf->renderDocumentPages();
    // The file is produced here, on the build's thread, so that the preview, printing and
    // saving get it ready-made. A failure (an unreadable included PDF) is kept with the PDF
    // and reported by whoever asks it for its file.
    if (!isCancelled())
        pdf->dataRepresentation();
    if (isCancelled()) {
        releaseElsewhere(std::move(parsed), std::move(paginator), std::move(pdf));
        return;
    }

    // Finished uncancelled: what it laid out serves the builds after it.
    if (m_input.reuse)
        m_printedPagesTakenOver
            = handOn(*m_input.reuse, *parsed, *paginator, *pdf, layout, rebuildPresenters);

    m_results.paginator = paginator;
    // Not gathered where the document takes the build over, on the main thread: here, or by
    // whoever reads them first, from pages the trail keeps for the next build anyway.
    if (m_input.reuse && paginator->trail())
        m_results.pagesOfCues = paginator->pages();
    else
        m_results.cuesOnPages = PagedCue::onPagesOf(*paginator);
    m_results.pdf = pdf;
    m_results.hasIncludes = parsed->hasIncludes;
    m_results.errorMessage = parsed->errorMessage;
    // What the presenters had to leave out is told as the build's message when nothing worse is.
    if (!m_results.errorMessage) {
        QStringList warnings = paginator->elementFormatter().pictureProblems();
        for (const PDFPrintablePagePtr& page : paginator->printedPages()) {
            if (page)
                warnings += page->warnings;
        }
        if (!warnings.isEmpty())
            m_results.errorMessage = warnings.join(u'\n');
    }
    // The preview, printing and saving read the file only; the drawings of every page (their
    // laid-out text) would otherwise stay with the document until the next build.
    pdf->dropPageDrawings();
    auto printed = std::make_shared<QList<PDFPrintablePagePtr>>(paginator->printedPages());
    paginator->dropPrintedPages();
    releaseElsewhere(std::move(printed));
    m_results.pageCount = int(paginator->pages().size());
    m_results.locationsOfPageBreaks = paginator->locationsOfPageBreaks();
    m_results.hasTitlePage = !parsed->titlePage.isEmpty();
    // Nothing else holds the parsed document: its elements, title page and included assets go
    // with it.
    releaseElsewhere(std::move(parsed));
    // Handed over only now: rendering reads the paginator, and the receiver's owner may read it
    // on the main thread at any time once it has it.
    if (m_input.paginatorReceiver)
        MainQueue::post([receiver = m_input.paginatorReceiver, paginator] { receiver(paginator); });
}

} // namespace tw
