#include "ChildSession.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "documents/Document.h"
#include "documents/DocumentPrintInfo.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "platform/PrintInfo.h"
#include "platform/widgets/PageSetupPanel.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "window/HideableToolbarView.h"
#include "window/MainTabViewController.h"
#include "window/PreviewViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>

using namespace tw;
using namespace Qt::StringLiterals;

namespace PageSetupRoadTests {

namespace {

// Whether the preview shows the document's latest PDF, every page of it `points` in size.
bool previewShowsPagesOf(const ShownDocument& shown, PreviewViewController& preview, const QSize& points)
{
    if (!shown.document || shown.document->isBuildPending() || !shown.document->pdf()
        || preview.model().pdfIdentifier() != shown.document->pdfIdentifier()
        || preview.pdfFilePath().isEmpty())
        return false;
    const QPdfDocument* pdf = preview.pdfDocument();
    if (!pdf || pdf->pageCount() < 2)
        return false;
    for (int page = 0; page < pdf->pageCount(); ++page) {
        if (pdf->pagePointSize(page).toSize() != points)
            return false;
    }
    return true;
}

} // namespace

// File > Page Setup… in the real window, A4 chosen: the document's print settings take it, the
// preview is rebuilt on A4 pages, and the editor follows (its page marks move to where the A4
// pages begin; its text view knows the paper, which the narrowest column setting reads).
// Cancelling changes nothing.
TEST(PageSetupRoadTest, APaperChosenInPageSetupReachesThePreviewAndTheEditor)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = TestSupport::writeFile(folder, u"lighthouse.fountain"_s, lighthouseScreenplay(16));
    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    TWTextView* view = shown.view;
    ASSERT_TRUE(TestSupport::waitFor(
        [&] {
            return !shown.document->isBuildPending() && view->layoutManager().pageBreakLocations().size() > 2;
        },
        60000));
    const QList<PageBreakLocation> letterBreaks = view->layoutManager().pageBreakLocations();
    EXPECT_EQ(view->paperName(), u"na-letter"_s);

    int panels = 0;
    bool choose = true;
    PageSetupPanel::setRunner([&](QPrinter& printer, QWidget* window, const std::function<void(bool)>& done) {
        ++panels;
        EXPECT_EQ(window, shown.window.data());
        // The dialog opens on the document's settings; a landscape choice would not be offered.
        EXPECT_EQ(printer.pageLayout().pageSize().id(), panels == 1 ? QPageSize::Letter : QPageSize::A4);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        done(choose);
    });
    ASSERT_TRUE(shown.choose(u"Page Setup…"_s));
    EXPECT_EQ(panels, 1);
    const PrintInfo settings = DocumentPrintInfo::printInfo(*shown.document);
    EXPECT_EQ(settings.paperSize().toSize(), QSize(595, 842));

    ASSERT_TRUE(TestSupport::waitFor(
        [&] {
            return !shown.document->isBuildPending()
                && view->layoutManager().pageBreakLocations() != letterBreaks;
        },
        60000));
    EXPECT_EQ(view->layoutManager().pageBreakLocations().size(), shown.document->pdf()->pageCount());
    EXPECT_EQ(view->paperName(), u"iso-a4"_s);

    MainTabViewController* tabs = shown.tabs();
    ASSERT_TRUE(tabs);
    PreviewViewController* preview = tabs->previewViewController();
    ASSERT_TRUE(preview);
    shown.menus()->viewToggleMenuItem()->trigger();
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return previewShowsPagesOf(shown, *preview, QSize(595, 842)); }, 60000));

    choose = false;
    const QString shownPDF = shown.document->pdfIdentifier();
    ASSERT_TRUE(shown.choose(u"Page Setup…"_s));
    EXPECT_EQ(panels, 2);
    EXPECT_FALSE(shown.document->isBuildPending());
    EXPECT_EQ(shown.document->pdfIdentifier(), shownPDF);
    EXPECT_EQ(DocumentPrintInfo::printInfo(*shown.document), settings);
    PageSetupPanel::setRunner({});
}

// The child's part: a new document of an application started with PAPERSIZE=a4 is on A4 from
// the start, in its settings, its preview and its editor.
TEST(PageSetupRoadChild, ANewDocumentStartsOnTheSystemsPaper)
{
    if (qEnvironmentVariableIsEmpty("TW_PAPER_CHILD"))
        GTEST_SKIP() << "runs only as the child of PageSetupRoadTest";
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    LaunchedApplication application(folder.filePath(u"caches"_s));
    application.delegate.newDocument();
    QList<DocumentBase*> documents = DocumentController::shared().documents();
    ASSERT_EQ(documents.size(), 1);
    const ShownDocument shown = ShownDocument::of(documents.first());
    ASSERT_TRUE(shown.view);
    EXPECT_EQ(DocumentPrintInfo::printInfo(*shown.document).paperSize().toSize(), QSize(595, 842));
    EXPECT_EQ(shown.view->paperName(), u"iso-a4"_s);
    shown.typeAtEnd(u"EXT. HARBOUR - NIGHT\n\nThe tide comes in."_s);
    ASSERT_TRUE(TestSupport::waitFor(
        [&] { return !shown.document->isBuildPending() && shown.document->pdf(); }, 60000));
    const QString file = folder.filePath(u"new.pdf"_s);
    ASSERT_TRUE(shown.document->pdf()->write(file));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
    ASSERT_GT(pdf.pageCount(), 0);
    EXPECT_EQ(pdf.pagePointSize(0).toSize(), QSize(595, 842));
    shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    shown.document->close();
    std::fputs("quit\n", stdout);
    std::fflush(stdout);
}

// A new document starts on the paper PAPERSIZE names, as other programs on the desktop do.
TEST(PageSetupRoadTest, ANewDocumentStartsOnThePaperOfPAPERSIZE)
{
    expectChildSessionEndsWithQuit(u"PageSetupRoadChild.*"_s,
        { { u"TW_PAPER_CHILD"_s, u"1"_s }, { u"TW_TEST_PAPERSIZE"_s, u"a4"_s } }, 180000);
}

} // namespace PageSetupRoadTests
