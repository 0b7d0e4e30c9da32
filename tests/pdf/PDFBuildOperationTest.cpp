/*
 * Runs whole PDF builds, from source text to rendered document, and checks what the build
 * publishes in its results. Each test fills a BuildPDFOperation::Input through inputFor, changes
 * the one setting it is about, starts the build and reads results() once it has finished. Drawing
 * is replaced by blank pages, so the expectations rest on page counts, sizes and flags, not on
 * what a page shows. Cancelled builds share one check that nothing is left behind. The paginator
 * takes a second path, through a receiver called from the main queue, so the tests concerned must
 * let that queue run before they look.
 */
#include "PDFRenderTestSupport.h"

#include "pagination/Paginator.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "pdf/TWPDFPage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <memory>

using namespace tw;

using namespace PDFRenderTestSupport;
using namespace Qt::StringLiterals;

namespace {

// One blank printed page per laid-out page, plus the title page: enough to follow the pages
// through rendering without depending on what the presenters draw.
class BlankPresenters : public PaginatorPresenters {
public:
    // Returns a title page without asking whether the text has one, so a test that expects none
    // relies on the build to leave it out.
    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator&) override
    {
        return { std::make_shared<PDFPrintablePage>() };
    }
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator& paginator) override
    {
        QList<PDFPrintablePagePtr> pages;
        for (qsizetype i = 0; i < paginator.pages().size(); ++i)
            pages.append(std::make_shared<PDFPrintablePage>());
        return pages;
    }
};

// Cancels the build from inside its pagination (the presenters run within it), as a change to
// the text would.
class CancellingPresenters : public BlankPresenters {
public:
    // Weak because the build is given these presenters through its input: a strong pointer back
    // could keep both alive for ever. It can be set only once the build exists, and must be set
    // before start().
    std::weak_ptr<Operation> operation;
    // Shows that the cancel came from within pagination, so an empty result is not mistaken for a
    // build that stopped earlier.
    bool ran = false;
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator& paginator) override
    {
        ran = true;
        if (const auto strong = operation.lock())
            strong->cancel();
        // The pages are still returned after the cancel, so nothing in the return value tells the
        // build to stop; it has to notice its own cancelled state.
        return BlankPresenters::printedBodyPages(paginator);
    }
};

QString fixture(const QString& name)
{
    // A file that cannot be opened gives an empty string, the same as an empty file, hence the
    // check for text before the first test builds.
    QFile file(TestSupport::dataPath(u"pdf/render/"_s + name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

BuildPDFOperation::Input inputFor(const QString& text, DocumentMode mode = DocumentMode::fountain)
{
    BuildPDFOperation::Input input;
    input.string = text;
    input.mode = mode;
    // The template follows the mode, so a test names only the mode: fountain gives Screenplay,
    // markdown gives Modern and the remaining case falls to PlainText.
    input.templateType = mode == DocumentMode::fountain ? TemplateType::Screenplay
        : mode == DocumentMode::markdown                ? TemplateType::Modern
                                                        : TemplateType::PlainText;
    input.presenters = std::make_shared<BlankPresenters>();
    return input;
}

// A cancelled build must look as if it had never produced anything. That includes the error
// message: cancelling is not reported as a failure.
void expectNothingPublished(const PDFBuildResults& results)
{
    EXPECT_FALSE(results.pdf);
    EXPECT_FALSE(results.paginator);
    EXPECT_FALSE(results.errorMessage);
    EXPECT_EQ(results.pageCount, 0);
    EXPECT_FALSE(results.hasTitlePage);
    EXPECT_FALSE(results.hasIncludes);
    EXPECT_TRUE(results.locationsOfPageBreaks.isEmpty());
}

} // namespace

TEST(PDFBuildOperation, ParsesPaginatesAndRendersAtThePaperSize)
{
    const QString text = fixture(u"screenplay.fountain"_s);
    ASSERT_FALSE(text.isEmpty());
    // Two sizes, so that a build which ignored the input and kept one fixed size would fail for
    // the other.
    for (const QSizeF& paper : { PDFOutput::LetterPaperSize, PDFOutput::A4PaperSize }) {
        SCOPED_TRACE(paper.width());
        BuildPDFOperation::Input input = inputFor(text);
        input.paperSize = paper;
        auto build = std::make_shared<BuildPDFOperation>(input);
        // start() does the work on the calling thread and returns when it is over, so the results
        // can be read without waiting.
        build->start();
        ASSERT_TRUE(build->isFinished());
        const PDFBuildResults results = build->results();
        ASSERT_TRUE(results.paginator);
        ASSERT_TRUE(results.pdf);
        // A text of a single page could let the comparison of page breaks below pass on two empty
        // lists.
        EXPECT_GT(results.pageCount, 1);
        EXPECT_EQ(results.pageCount, results.paginator->pages().size());
        EXPECT_TRUE(results.hasTitlePage);
        EXPECT_EQ(results.locationsOfPageBreaks, results.paginator->locationsOfPageBreaks());
        EXPECT_EQ(results.paginator->pageMetrics()->pageSize, paper);
        // The title page comes first and is not counted among the body pages.
        ASSERT_EQ(results.pdf->pageCount(), results.pageCount + 1);
        for (const TWPDFDocument::Page& page : results.pdf->pages())
            EXPECT_EQ(page.page->pageSize(), paper);
        EXPECT_DOUBLE_EQ(build->progress()->fractionCompleted(), 1.0);
        EXPECT_TRUE(results.pdf->dataRepresentation().has_value());
        // The parse's elements are let go once the build ends.
        EXPECT_TRUE(results.paginator->parsedDocument()->elements.isEmpty());
    }
}

TEST(PDFBuildOperation, ModeChoosesTheParser)
{
    // The first line is a title page entry in Fountain only; the other modes keep it as body text.
    // So the same text gives one body page plus a title page, 2 in the PDF, or just 1.
    const QString text = u"Title: Night Train\n\nINT. CARRIAGE - NIGHT\n\nThe lights flicker.\n"_s;
    struct Case {
        DocumentMode mode;
        bool hasTitlePage;
    };
    for (const Case& test : { Case { DocumentMode::fountain, true }, Case { DocumentMode::markdown, false },
             Case { DocumentMode::plainText, false } }) {
        SCOPED_TRACE(int(test.mode));
        auto build = std::make_shared<BuildPDFOperation>(inputFor(text, test.mode));
        build->start();
        const PDFBuildResults results = build->results();
        ASSERT_TRUE(results.pdf);
        EXPECT_EQ(results.hasTitlePage, test.hasTitlePage);
        EXPECT_EQ(results.pageCount, 1);
        EXPECT_EQ(results.pdf->pageCount(), test.hasTitlePage ? 2 : 1);
    }
}

// Empty input is not an error: the build still publishes a document, and that document can still
// be turned into data.
TEST(PDFBuildOperation, EmptyTextBuilds)
{
    auto build = std::make_shared<BuildPDFOperation>(inputFor(QString()));
    build->start();
    const PDFBuildResults results = build->results();
    ASSERT_TRUE(results.pdf);
    EXPECT_FALSE(results.hasTitlePage);
    EXPECT_TRUE(results.pdf->dataRepresentation().has_value());
    // A build without printed pages still completes its progress.
    EXPECT_DOUBLE_EQ(build->progress()->fractionCompleted(), 1.0);
}

TEST(PDFBuildOperation, CancellingDuringPaginationLeavesNoPDF)
{
    auto presenters = std::make_shared<CancellingPresenters>();
    BuildPDFOperation::Input input = inputFor(fixture(u"screenplay.fountain"_s));
    input.presenters = presenters;
    bool handedOver = false;
    input.paginatorReceiver = [&handedOver](const std::shared_ptr<Paginator>&) { handedOver = true; };
    auto build = std::make_shared<BuildPDFOperation>(input);
    // The presenters go into the input before the build is made and learn of the build afterwards,
    // which closes the loop just before start().
    presenters->operation = build;
    build->start();
    EXPECT_TRUE(presenters->ran) << "pagination ran to its end";
    EXPECT_TRUE(build->isCancelled());
    // Cancelled and finished are separate states, and a cancelled build must reach both, or
    // whoever waits for its end would wait for ever.
    EXPECT_TRUE(build->isFinished());
    expectNothingPublished(build->results());
    // A paginator would have been posted to the main queue before the build finished.
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_FALSE(handedOver);
}

// The paginator reaches its receiver on the main thread once the build is done, never on the
// build's thread.
TEST(PDFBuildOperation, FinishedPaginatorIsHandedOverOnTheMainThread)
{
    BuildPDFOperation::Input input = inputFor(u"INT. HALL - DAY\n\nRain.\n"_s);
    std::shared_ptr<Paginator> received;
    QThread* receivedOn = nullptr;
    // The receiver runs on the thread that later reads these locals, so they need no lock.
    input.paginatorReceiver = [&](const std::shared_ptr<Paginator>& paginator) {
        received = paginator;
        receivedOn = QThread::currentThread();
    };
    auto build = std::make_shared<BuildPDFOperation>(input);
    const std::unique_ptr<QThread> worker(QThread::create([&build] { build->start(); }));
    worker->start();
    // wait() blocks this thread without handling its events, so a paginator posted by the worker
    // stays in the queue. That is what makes the next check for an empty pointer meaningful.
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(build->isFinished());
    EXPECT_FALSE(received) << "nothing is handed over on the build's thread";
    ASSERT_TRUE(TestSupport::waitFor([&] { return bool(received); }));
    EXPECT_EQ(received, build->results().paginator);
    EXPECT_EQ(receivedOn, QCoreApplication::instance()->thread());
}

TEST(PDFBuildOperation, PrintOptionsReachThePaginator)
{
    // Both values are tried, so an option stuck at its default fails in one of the two rounds.
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on);
        BuildPDFOperation::Input input = inputFor(u"Action.\n"_s);
        input.includeSynopsesInPDF = on;
        input.appendNotesToPDF = on;
        input.printLineNumbersInPDF = on;
        auto build = std::make_shared<BuildPDFOperation>(input);
        build->start();
        const std::shared_ptr<Paginator> paginator = build->results().paginator;
        ASSERT_TRUE(paginator);
        EXPECT_EQ(paginator->includeSynopses(), on);
        EXPECT_EQ(paginator->appendEndNotes(), on);
        EXPECT_EQ(paginator->drawLineNumbers(), on);
    }
}

// start() is still called after the cancel, and has to mark the build finished without doing its
// work.
TEST(PDFBuildOperation, BuildCancelledBeforeItStartsPublishesNothing)
{
    auto build = std::make_shared<BuildPDFOperation>(inputFor(fixture(u"screenplay.fountain"_s)));
    build->cancel();
    build->start();
    EXPECT_TRUE(build->isFinished());
    expectNothingPublished(build->results());
}

TEST(PDFBuildOperation, AssetsAreCollectedIntoACopy)
{
    FileWrapper assets = FileWrapper::directory();
    assets.addRegularFile("png bytes", u"picture.png"_s);
    BuildPDFOperation::Input input = inputFor(u"Action.\n"_s);
    input.assets = assets;
    auto build = std::make_shared<BuildPDFOperation>(input);
    build->start();
    const PDFBuildResults results = build->results();
    ASSERT_TRUE(results.pdf && results.pdf->assets());
    EXPECT_EQ(results.pdf->assets()->fileWrapper(u"picture.png"_s).regularFileContents(), "png bytes");
    // The wrapper handed in must still hold just its one file under its own name, whatever the
    // build adds to the document's assets.
    EXPECT_EQ(assets.fileWrappers().keys(), QStringList { u"picture.png"_s });
}
