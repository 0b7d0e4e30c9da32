#include "PDFRenderTestSupport.h"
#include "support/TestSupport.h"

#include "Parsers/ElementDump.h"
#include "Parsers/FountainParseCache.h"
#include "Parsers/FountainParser.h"
#include "documents/Document.h"
#include "documents/DocumentServices.h"
#include "documents/TextStorage.h"
#include "pagination/Paginator.h"
#include "pagination/PaginatorDelegate.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/BuildReuse.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "pdf/TWPDFPage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <mutex>

using namespace tw;

using namespace PDFRenderTestSupport;
using namespace Qt::StringLiterals;

namespace {

// Builds may take longer than the usual bound on a loaded machine.
template <typename Predicate> bool waitFor(Predicate done, int timeoutMs = 10000)
{
    return TestSupport::waitFor(done, timeoutMs);
}

const QString Screenplay = u"Title: Night Train\n\nINT. CARRIAGE - NIGHT\n\nThe lights flicker.\n\n"
                           u"MARGO\nWe should have taken the boat.\n"_s;

// Counts what reaches it, in a counter that outlives it.
class RecordingDelegate : public PaginatorDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<int> finished)
        : m_finished(std::move(finished))
    {
    }
    void paginatorProgressUpdated(double) override { }
    void paginationDidFinish(Paginator& paginator) override
    {
        ++*m_finished;
        lastPaginator = &paginator;
        thread = QThread::currentThread();
    }
    Paginator* lastPaginator = nullptr;
    QThread* thread = nullptr;

private:
    std::shared_ptr<int> m_finished;
};

// Builds through the application's factory and keeps every build it made.
class PDFBuildDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application's presenters, whichever test runs first.
        PDFOutput::install();
        DocumentServices::setPDFBuildFactory([this](Document& document) {
            auto build = std::static_pointer_cast<BuildPDFOperation>(PDFOutput::makeBuild(document));
            m_builds.push_back(build);
            return build;
        });
    }
    void TearDown() override
    {
        DocumentServices::setPDFBuildFactory(nullptr);
        PDFOutput::setPaperSizeProvider(nullptr);
    }

    std::vector<std::shared_ptr<BuildPDFOperation>> m_builds;
};

} // namespace

TEST_F(PDFBuildDocumentTest, BurstOfEditsGivesOneBuildFromASnapshot)
{
    PDFOutput::setPaperSizeProvider([](const Document&) { return PDFOutput::A4PaperSize; });
    const auto document = Document::make();
    int finished = 0;
    QObject::connect(document.get(), &Document::buildFinished, document.get(), [&] { ++finished; });
    for (int i = 0; i < 5; ++i) {
        document->textStorage()->setPlainText(Screenplay + u"Beat %1.\n"_s.arg(i));
        document->setDocumentDidUpdate(quint32(i + 1));
    }
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    // No rebuild waits, and the one build made has delivered: nothing more can come.
    EXPECT_FALSE(document->isBuildPending());
    ASSERT_EQ(m_builds.size(), 1u);
    EXPECT_EQ(finished, 1);
    // The text was copied when the build was made, after the last edit.
    EXPECT_TRUE(m_builds.front()->input().string.endsWith(u"Beat 4.\n"_s));
    EXPECT_EQ(m_builds.front()->input().paperSize, PDFOutput::A4PaperSize);

    ASSERT_TRUE(document->pdf());
    // The cues are read from the pages the build left for the next one, when first asked for.
    ASSERT_TRUE(document->cuesOnPages());
    ASSERT_EQ(document->cuesOnPages()->size(), 1);
    EXPECT_EQ(document->cuesOnPages()->first().text, u"MARGO"_s);
    EXPECT_EQ(document->cuesOnPages()->first().page, 1);
    EXPECT_TRUE(document->hasTitlePage());
    EXPECT_EQ(document->pageCount(), 1);
    ASSERT_TRUE(m_builds.front()->results().paginator);
    EXPECT_EQ(m_builds.front()->results().paginator->pageMetrics()->pageSize, PDFOutput::A4PaperSize);
    EXPECT_DOUBLE_EQ(document->progress()->fractionCompleted(), 1.0);
}

TEST_F(PDFBuildDocumentTest, BuildsAfterAnEditReuseTheLastBuildAndGiveTheBytesOfAFreshOne)
{
    const auto document = Document::make();
    int finished = 0;
    QObject::connect(document.get(), &Document::buildFinished, document.get(), [&] { ++finished; });
    QString text = Screenplay.repeated(30);
    document->textStorage()->setPlainText(text);
    document->buildPDF();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    text.insert(text.indexOf(u"flicker"_s, text.size() / 2), u"slowly "_s);
    document->textStorage()->setPlainText(text);
    document->buildPDF();
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));

    ASSERT_EQ(m_builds.size(), 2u);
    ASSERT_TRUE(m_builds.at(0)->input().reuse);
    EXPECT_EQ(m_builds.at(1)->input().reuse, m_builds.at(0)->input().reuse);
    BuildPDFOperation::Input fresh = m_builds.at(1)->input();
    fresh.reuse = nullptr;
    auto fromNothing = std::make_shared<BuildPDFOperation>(fresh);
    fromNothing->start();
    ASSERT_TRUE(fromNothing->results().pdf && document->pdf());
    const std::optional<QByteArray> expected = fromNothing->results().pdf->dataRepresentation();
    ASSERT_TRUE(expected);
    EXPECT_TRUE(document->pdf()->dataRepresentation() == expected);
}

// Multi-Cam folds each parenthetical into the line after it. It once folded into the elements of
// the parse that the document's later builds reuse, so that going back to Screenplay printed
// "(WHISPERING) He said midnight." over the speech printed again.
TEST_F(PDFBuildDocumentTest, StylesheetChangesLeaveTheReusedParseAsParsed)
{
    const auto document = Document::make();
    int finished = 0;
    QObject::connect(document.get(), &Document::buildFinished, document.get(), [&] { ++finished; });
    QString text = u"INT. STAIRWELL - NIGHT\n\nMARA\n(whispering)\nHe said midnight. It is past midnight.\n\n"
                   u"JONAS\n(shrugs)\nThen we wait.\n\nMARA\n(to herself)\nWe never wait.\n\n"
                   u"JONAS ^\n(softly)\nWe always wait.\n\n"_s;
    const auto parsed = [](const QString& script, const FountainParseCache* cache) {
        FountainParser parser;
        const AttributedString attributed(script);
        return ElementDump::dumpElements(cache ? cache->parse(parser, attributed, nullptr)
                                               : FountainParseCache::parseOnce(parser, attributed))
            .toStdString();
    };
    const std::vector<std::pair<TemplateType, QString>> steps { { TemplateType::Screenplay, QString() },
        { TemplateType::MultiCam, u"EXT. ROOF - LATER\n\nRain on the gravel.\n\n"_s },
        { TemplateType::Screenplay, u"MARA\n(quietly)\nStill raining.\n\n"_s } };
    for (const auto& [templateType, typed] : steps) {
        SCOPED_TRACE(templateTypeRawValue(templateType).toStdString() + " after " + typed.toStdString());
        text += typed;
        document->setTemplateType(templateType);
        document->textStorage()->setPlainText(text);
        const int expected = finished + 1;
        document->buildPDF();
        ASSERT_TRUE(waitFor([&] { return finished == expected; }));
        ASSERT_TRUE(document->pdf());

        BuildPDFOperation::Input fresh = m_builds.back()->input();
        ASSERT_EQ(fresh.templateType, templateType);
        const std::shared_ptr<BuildReuse> reuse = std::exchange(fresh.reuse, nullptr);
        ASSERT_TRUE(reuse);
        auto fromNothing = std::make_shared<BuildPDFOperation>(fresh);
        fromNothing->start();
        ASSERT_TRUE(fromNothing->results().pdf);
        EXPECT_TRUE(
            document->pdf()->dataRepresentation() == fromNothing->results().pdf->dataRepresentation());
        EXPECT_EQ(parsed(text, reuse->parses().get()), parsed(text, nullptr));
    }
}

TEST_F(PDFBuildDocumentTest, ClosedDocumentBuildsNothingMore)
{
    // Closed while the rebuild waits for its timer: no build is made.
    {
        const auto document = Document::make();
        document->textStorage()->setPlainText(Screenplay);
        document->setDocumentDidUpdate(1);
        ASSERT_TRUE(document->isBuildPending());
        document->close();
        // Builds are made when the rebuild timer fires, and it no longer runs.
        EXPECT_FALSE(document->isBuildPending());
        EXPECT_TRUE(m_builds.empty());
    }

    // Closed while its build is queued or running: the build is cancelled and nothing arrives.
    const auto document = Document::make();
    document->textStorage()->setPlainText(Screenplay.repeated(40));
    int finished = 0;
    QObject::connect(document.get(), &Document::buildFinished, document.get(), [&] { ++finished; });
    document->buildPDF();
    ASSERT_EQ(m_builds.size(), 1u);
    document->close();
    EXPECT_TRUE(m_builds.front()->isCancelled());
    ASSERT_TRUE(m_builds.front()->waitUntilFinished(10000));
    // A finished build hands its results to the main queue from its completion.
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(document->pdf());
    EXPECT_FALSE(m_builds.front()->results().pdf);
}

TEST_F(PDFBuildDocumentTest, ResultsOvertakenByAnEditAreDropped)
{
    const auto document = Document::make();
    document->textStorage()->setPlainText(Screenplay);
    int finished = 0;
    QObject::connect(document.get(), &Document::buildFinished, document.get(), [&] { ++finished; });
    document->buildPDF();
    ASSERT_EQ(m_builds.size(), 1u);
    // The build finishes before the main thread gets back to its event loop; the edit that
    // follows makes its results stale before they arrive.
    ASSERT_TRUE(m_builds.front()->waitUntilFinished(10000));
    ASSERT_TRUE(m_builds.front()->results().pdf);
    document->reset();
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(document->pdf());
}

TEST_F(PDFBuildDocumentTest, AFinishedBuildLeavesItsCuesAndFreesItsPages)
{
    // Every element of every page is most of a finished build's memory: once the operation is
    // gone, the document keeps only the cues and the pages go with the paginator.
    const auto document = Document::make();
    document->textStorage()->setPlainText(Screenplay + u"\nDANA ^\nNo.\n\nMARGO (V.O.)\nThen walk.\n"_s);
    int finished = 0;
    QObject::connect(document.get(), &Document::buildFinished, document.get(), [&] { ++finished; });
    document->buildPDF();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    ASSERT_EQ(m_builds.size(), 1u);
    const std::weak_ptr<Paginator> paginator = m_builds.front()->results().paginator;
    ASSERT_FALSE(paginator.expired());
    m_builds.clear();
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_TRUE(paginator.expired());

    ASSERT_TRUE(document->cuesOnPages());
    QStringList cues;
    for (const PagedCue& cue : *document->cuesOnPages()) {
        cues.append(cue.text);
        EXPECT_EQ(cue.page, 1) << cue.text.toStdString();
    }
    EXPECT_EQ(cues, (QStringList { u"MARGO"_s, u"DANA ^"_s, u"MARGO (V.O.)"_s }));
    EXPECT_TRUE(document->pdf());

    // A change drops them until the next build finishes.
    document->textStorage()->setPlainText(Screenplay);
    document->requestRebuild();
    EXPECT_FALSE(document->cuesOnPages());
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));
    ASSERT_TRUE(document->cuesOnPages());
    EXPECT_EQ(document->cuesOnPages()->size(), 1);
}

TEST_F(PDFBuildDocumentTest, PaginatorReachesTheDelegateOnTheMainThreadWhileBothLive)
{
    const auto document = Document::make();
    document->textStorage()->setPlainText(Screenplay);
    int finished = 0;
    QObject::connect(document.get(), &Document::buildFinished, document.get(), [&] { ++finished; });

    const auto calls = std::make_shared<int>(0);
    auto delegate = std::make_shared<RecordingDelegate>(calls);
    document->setPaginatorDelegate(delegate);
    document->buildPDF();
    ASSERT_TRUE(waitFor([&] { return *calls == 1 && finished == 1; }));
    EXPECT_EQ(delegate->thread, QCoreApplication::instance()->thread());
    ASSERT_EQ(m_builds.size(), 1u);
    EXPECT_EQ(delegate->lastPaginator, m_builds.back()->results().paginator.get());

    // The delegate goes away while a build runs: nothing is called.
    document->buildPDF();
    ASSERT_EQ(m_builds.size(), 2u);
    ASSERT_TRUE(m_builds.back()->waitUntilFinished(10000));
    delegate.reset();
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));
    EXPECT_EQ(*calls, 1);

    // The document closes after its build finished, before the paginator arrives.
    delegate = std::make_shared<RecordingDelegate>(calls);
    document->setPaginatorDelegate(delegate);
    document->buildPDF();
    ASSERT_EQ(m_builds.size(), 3u);
    ASSERT_TRUE(m_builds.back()->waitUntilFinished(10000));
    ASSERT_TRUE(m_builds.back()->results().paginator);
    document->close();
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(*calls, 1);
}
