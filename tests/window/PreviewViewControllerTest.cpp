/*
 * Drives the Preview tab of real document windows and checks what it displays, scrolls to, stores
 * and reports. A test opens a window over a screenplay, waits until its first build is done,
 * switches to the tab and waits again until the view holds the document's latest PDF; only then do
 * expectations about pages or pixels mean anything. Page positions are compared with the locations
 * of page breaks, while fit and zoom are judged from the painted viewport. User defaults and the
 * alert answerer are shared between tests, so the fixture resets them around each one.
 */
#include "window/PreviewViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/TextStorage.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/WindowController.h"
#include "text/InsertionPoint.h"
#include "ui/ContainerView.h"
#include "ui/EditorButton.h"
#include "ui/SavePDFButton.h"
#include "window/MainTabViewController.h"
#include "window/TWPDFView.h"
#include "window/model/PreviewCache.h"

#include "DocumentWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace tw;

namespace PreviewViewControllerTests {

// A screenplay with a title page and about `pages` pages of action.
QString screenplay(int pages)
{
    // The blank line closes the title block. Tests that turn text locations into page numbers
    // count on the extra PDF page this block produces.
    QString text = u"Title: Rain\nAuthor: Ann Lee\n\n"_qs;
    // Each paragraph is one line and a blank one, so 25 of them give 50 lines of source per
    // requested page; screenplay(4) holds paragraphs 0 to 99. The count is approximate, so tests
    // read the real number of pages from the document.
    for (int i = 0; i < pages * 25; ++i)
        text += QStringLiteral("Paragraph %1 of the rain that falls all night long.\n\n").arg(i);
    return text;
}

class PreviewViewControllerTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        PDFOutput::install();
        InsertionPoint::setFadeDuration(0);
        // A zoom left in the defaults would be given to the next PDF, and the tests that expect
        // pages fitted to the width would start from the wrong state.
        UserDefaults::standard().removeObject(Global::UserDefaults::PDFScaleFactor());
        UserDefaults::standard().removeObject(Global::UserDefaults::linkScrolling());
    }

    void TearDown() override
    {
        // The answerers set by tests capture locals of the test body by reference, and those are
        // gone by now. The answerer must therefore be removed before the base class tears down.
        AlertPresenter::shared().setAnswerer({});
        DocumentWindowFixture::TearDown();
    }

    // The pointers own nothing. `tabs` and `preview` stay null when a lookup in open() fails,
    // since that function returns a value and so can use only EXPECT, which does not stop the
    // test.
    struct Shown {
        OpenWindow* window = nullptr;
        MainTabViewController* tabs = nullptr;
        PreviewViewController* preview = nullptr;
    };

    // A window over a Fountain document holding `text`, its first build finished.
    Shown open(const QString& text)
    {
        std::unique_ptr<Document> document = Document::make();
        document->setMode(DocumentMode::fountain);
        document->textStorage()->setString(text);
        // The window asks for a build shortly after it shows; wait for that one to finish.
        Document* made = document.get();
        // The flags are shared pointers because the connections below last as long as the document
        // does, well past the return of open(); references to its locals would dangle.
        auto requested = std::make_shared<bool>(false);
        auto finished = std::make_shared<bool>(false);
        // Only a request made while a window is visible counts. It also clears `finished`, so that
        // the end of an earlier build cannot pass for the end of this one. The connections are
        // made before openWindow() so that no request is missed while the window opens.
        QObject::connect(made, &Document::rebuildRequested, made, [requested, finished] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<Window*>(widget) && widget->isVisible()) {
                    *requested = true;
                    *finished = false;
                }
            }
        });
        QObject::connect(made, &Document::buildFinished, made, [finished] { *finished = true; });
        OpenWindow& window = openWindow(std::move(document));
        Shown shown { &window, qobject_cast<MainTabViewController*>(window.container->tabViewController()),
            nullptr };
        EXPECT_TRUE(shown.tabs);
        if (shown.tabs)
            shown.preview = shown.tabs->previewViewController();
        EXPECT_TRUE(shown.preview);
        Document* opened = window.document.get();
        // All four conditions are needed: a counted request, a finish after it, a PDF to show, and
        // no further build queued that would replace that PDF during the test.
        EXPECT_TRUE(TestSupport::waitFor(
            [=] { return *requested && *finished && opened->pdf() && !opened->isBuildPending(); }, 20000));
        return shown;
    }

    // Shows the Preview tab and waits until it displays the document's latest PDF.
    static bool showPreview(const Shown& shown)
    {
        shown.window->container->switchToPreview();
        Document* document = shown.window->document.get();
        PreviewViewController* preview = shown.preview;
        // Being on the tab is not enough, because an older PDF may still be on display. Equal
        // identifiers show that the preview has taken the document's current PDF, and a path shows
        // that it has its file. The result is false on timeout, so callers assert it.
        return TestSupport::waitFor(
            [=] {
                return preview->isViewAppeared() && document->pdf()
                    && preview->model().pdfIdentifier() == document->pdfIdentifier()
                    && !preview->pdfFilePath().isEmpty();
            },
            20000);
    }

    static int currentPage(const PreviewViewController* preview)
    {
        return preview->pdfView()->pageNavigator()->currentPage();
    }
};

TEST_F(PreviewViewControllerTest, ShowsTheLatestBuildFromACacheFileOfItsOwn)
{
    Shown shown = open(screenplay(3));
    ASSERT_TRUE(showPreview(shown));
    PreviewViewController* preview = shown.preview;
    Document* document = shown.window->document.get();
    const QString firstFile = preview->pdfFilePath();
    EXPECT_EQ(QFileInfo(firstFile).absolutePath(), PreviewCache::folder(Paths::caches()));
    EXPECT_EQ(preview->pdfDocument()->pageCount(), document->pdf()->pageCount());
    EXPECT_TRUE(preview->model().hasTitlePage());
    EXPECT_EQ(preview->model().locationsOfPageBreaks(), document->locationsOfPageBreaks());
    EXPECT_TRUE(preview->pdfView()->isVisible());
    EXPECT_FALSE(preview->progressContainer()->isVisible());

    // A rebuild while the tab shows is displayed from a new file; the first one stays until the
    // folder is cleared.
    document->textStorage()->setString(screenplay(5));
    document->requestRebuild();
    // A changed path is the sign that the new build has reached the view; page counts compared any
    // earlier could still concern the first PDF.
    ASSERT_TRUE(TestSupport::waitFor([&] { return preview->pdfFilePath() != firstFile; }, 20000));
    EXPECT_EQ(preview->pdfDocument()->pageCount(), document->pdf()->pageCount());
    EXPECT_TRUE(QFileInfo::exists(firstFile));
    EXPECT_TRUE(QFileInfo::exists(preview->pdfFilePath()));
    // The bound is a minimum, as the folder may hold files besides the two made here.
    EXPECT_GE(QDir(PreviewCache::folder(Paths::caches())).entryList(QDir::Files).size(), 2);

    // Returning without a new build only jumps: the same file stays on display.
    const QString shownFile = preview->pdfFilePath();
    shown.window->container->switchToEditor();
    ASSERT_TRUE(showPreview(shown));
    EXPECT_EQ(preview->pdfFilePath(), shownFile);
    EXPECT_TRUE(PreviewCache::clear(Paths::caches()));
}

TEST_F(PreviewViewControllerTest, GoesToThePageOfATextLocationAndBack)
{
    // A long PDF is laid out before its pages' sizes are read; it goes to its pages all the same.
    for (const int pages : { 4, 90 }) {
        SCOPED_TRACE(pages);
        Shown shown = open(screenplay(pages));
        ASSERT_TRUE(showPreview(shown));
        PreviewViewController* preview = shown.preview;
        const QList<qint64> starts = preview->model().locationsOfPageBreaks();
        // The test reads starts.at(2) and starts.at(size - 3), so fewer than three entries would
        // index out of range.
        ASSERT_GE(starts.size(), 3);
        // There is one entry for each body page, and the title page adds one more PDF page: 5
        // entries go with 6 pages.
        ASSERT_EQ(preview->pdfDocument()->pageCount(), starts.size() + 1);

        // Title page first: body page k is PDF page k + 1.
        preview->goToRange(Range(starts.at(2) + 5, 0));
        // Entry 2 begins the third body page, which is PDF page 3 after the title page. The
        // location asked for lies 5 characters into it, but the way back yields the start of the
        // page, not that location.
        EXPECT_EQ(currentPage(preview), 3);
        EXPECT_EQ(preview->rangeOfElementAtTopOfCurrentPage(), Range(starts.at(2), 0));
        preview->goToRange(Range(starts.at(0), 0));
        EXPECT_EQ(currentPage(preview), 1);
        // The first body page maps back to the start of the text, not to starts.at(0), which lies
        // further on.
        EXPECT_EQ(preview->rangeOfElementAtTopOfCurrentPage(), Range(0, 0));
        // The title page's lines come before the first body page: they show the title page.
        ASSERT_GT(starts.at(0), 0);
        preview->goToRange(Range(0, 0));
        EXPECT_EQ(currentPage(preview), 0);
        EXPECT_EQ(preview->rangeOfElementAtTopOfCurrentPage(), Range(0, 0));
        // A page near the end comes to the top of the view.
        const int nearEnd = int(starts.size()) - 3;
        // Two pages still follow this one, leaving enough below it for its top to reach the top of
        // the view. With 7 entries, `nearEnd` is 4, the target is page 5 and the last page is 7.
        preview->goToRange(Range(starts.at(nearEnd) + 5, 0));
        EXPECT_EQ(currentPage(preview), nearEnd + 1);
        TWPDFView* view = preview->pdfView();
        // At rest the view's first row lies one top margin above the page, hence the subtraction.
        EXPECT_EQ(view->verticalScrollBar()->value(),
            view->layout().pageRect(nearEnd + 1).top() - view->documentMargins().top());
        // Far past the end: the last page.
        preview->jumpToPageAtIndex(99);
        // This holds only while the longer screenplay makes at most 100 pages; beyond that, index
        // 99 would be an ordinary page and not one past the end.
        EXPECT_EQ(currentPage(preview), preview->pdfDocument()->pageCount() - 1);
    }
}

// The runs of paper (not the ground colour) met along a line of the painted viewport: a row
// when `horizontal`, else the column through the middle. Each run is [first, last] pixel.
QList<QPair<int, int>> paperRuns(TWPDFView* view, bool horizontal, int at)
{
    // Positions are counted in pixels of this image. Callers compare them with the viewport's own
    // size, so both need the same scale, a device pixel ratio of 1.
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor ground = view->palette().color(QPalette::Dark);
    const int length = horizontal ? image.width() : image.height();
    QList<QPair<int, int>> runs;
    for (int i = 0; i < length; ++i) {
        const QColor pixel = horizontal ? image.pixelColor(i, at) : image.pixelColor(at, i);
        // The three channel differences are added up, so a pixel 4 off in each channel (12) still
        // counts as ground, and one off by 5, 4 and 4 (13) counts as paper.
        const bool paper = std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
                + std::abs(pixel.blue() - ground.blue())
            > 12;
        if (!paper)
            continue;
        // A pixel next to the last run lengthens it, any other starts a new one: paper at 3, 4, 5
        // and 9 gives [3, 5] and [9, 9].
        if (!runs.isEmpty() && runs.last().second == i - 1)
            runs.last().second = i;
        else
            runs.append({ i, i });
    }
    return runs;
}

// The widest page lies whole within the viewport: ground on both sides, no sideways scrolling.
void expectWholePageWidth(TWPDFView* view, const char* when)
{
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << when;
    const QList<QPair<int, int>> row = paperRuns(view, true, view->viewport()->height() / 2);
    // Guards the first() and last() calls below. It leaves only this helper; the calling test goes
    // on.
    ASSERT_FALSE(row.isEmpty()) << when << ": no page in the middle row";
    EXPECT_GT(row.first().first, 0) << when << ": the page is cut on the left";
    EXPECT_LT(row.last().second, view->viewport()->width() - 1) << when << ": the page is cut on the right";
    // Rules out a page that is whole but far too small: in a viewport 400 wide, the paper must
    // span more than 300. The span runs from the first run to the last, so dark text that splits
    // the row does not matter.
    EXPECT_GT(row.last().second - row.first().first, view->viewport()->width() * 3 / 4)
        << when << ": the page fills the width";
}

// A fault went: the preview used to open at the view's own zoom and cut the page's right side
// off, and stored whatever zoom it showed each time it was left.
TEST_F(PreviewViewControllerTest, PagesFitTheWidthUntilTheUserZoomsAndOnlyTheUsersZoomIsKept)
{
    Shown shown = open(screenplay(2));
    PreviewViewController* preview = shown.preview;
    Document* document = shown.window->document.get();
    TWPDFView* view = preview->pdfView();
    UserDefaults& defaults = UserDefaults::standard();
    const QString key = Global::UserDefaults::PDFScaleFactor();

    ASSERT_TRUE(showPreview(shown));
    // Lets pending layout and resize events run, so that the grabbed pixels show the settled view.
    QApplication::processEvents();
    expectWholePageWidth(view, "first showing");
    for (int round = 0; round < 2; ++round) {
        shown.window->container->switchToEditor();
        EXPECT_FALSE(defaults.objectForKey(key).isValid()) << "no zoom was chosen, none is stored";
        ASSERT_TRUE(showPreview(shown));
        QApplication::processEvents();
        expectWholePageWidth(view, "after a tab switch");
    }
    // Narrower and wider panes still fit.
    for (const int width : { 700, 1400 }) {
        shown.window->window->resize(width, shown.window->window->height());
        QApplication::processEvents();
        expectWholePageWidth(view, "after a resize");
    }

    // Zooming starts from the zoom on screen: in and out again leaves the page as wide as it was.
    view->setFocus();
    const auto pageWidth = [&] {
        const QList<QPair<int, int>> row = paperRuns(view, true, view->viewport()->height() / 2);
        return row.isEmpty() ? 0 : row.last().second - row.first().first;
    };
    const int fitted = pageWidth();
    QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    // The zoom stays Custom although the width is back where it was. Two pixels of slack allow for
    // rounding in the two steps.
    EXPECT_NEAR(pageWidth(), fitted, 2);

    // Zoomed all the way out, the pages lie apart on the ground.
    for (int step = 0; step < 12; ++step)
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    // Twelve steps are more than enough to reach the lower bound, so equality shows that the
    // surplus steps are held there.
    EXPECT_DOUBLE_EQ(view->zoomFactor(), TWPDFView::minZoom);
    QApplication::processEvents();
    EXPECT_GE(paperRuns(view, false, view->viewport()->width() / 2).size(), 2) << "a gap parts the pages";

    // The user's zoom, held within bounds, is stored on leaving and given to the next PDF.
    for (int step = 0; step < 20; ++step)
        QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), TWPDFView::maxZoom);
    shown.window->container->switchToEditor();
    EXPECT_FLOAT_EQ(defaults.objectForKey(key).toFloat(), float(TWPDFView::maxZoom));
    // Moves the view away from the stored zoom while the editor is showing. The maximum seen after
    // the rebuild can then come only from the defaults, not from what the view happened to keep.
    view->setZoomFactor(1.0);
    document->requestRebuild();
    ASSERT_TRUE(TestSupport::waitFor([&] { return document->pdf() && !document->isBuildPending(); }, 20000));
    ASSERT_TRUE(showPreview(shown));
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), TWPDFView::maxZoom);

    // Ctrl+0 fits the width again and forgets the stored zoom.
    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    // The key is gone at once, without leaving the tab; the check after the switch below shows
    // that leaving does not write it again.
    EXPECT_FALSE(defaults.objectForKey(key).isValid());
    QApplication::processEvents();
    expectWholePageWidth(view, "after Ctrl+0");
    shown.window->container->switchToEditor();
    EXPECT_FALSE(defaults.objectForKey(key).isValid());

    // A stored zoom no view can show is not taken.
    defaults.set(key, -2.0f);
    // The stored zoom is applied when a new PDF arrives, so a rebuild is needed before the bad
    // value can be put to the test.
    document->requestRebuild();
    ASSERT_TRUE(TestSupport::waitFor([&] { return document->pdf() && !document->isBuildPending(); }, 20000));
    ASSERT_TRUE(showPreview(shown));
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
}

TEST_F(PreviewViewControllerTest, ABuildErrorIsShownOnceWhileItsAlertIsOpen)
{
    Shown shown = open(screenplay(1));
    Document* document = shown.window->document.get();
    QList<Alert> seen;
    // Returning no answer leaves the alert open, which is the state the second half of the test
    // depends on.
    AlertPresenter::shared().setAnswerer([&](const Alert& alert) -> std::optional<int> {
        seen.append(alert);
        return std::nullopt;
    });
    document->setErrorMessage(u"The included file is damaged."_qs);
    shown.window->container->switchToPreview();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().messageText, u"The included file is damaged.");
    EXPECT_TRUE(shown.preview->isShowingErrorAlert());

    shown.window->container->switchToEditor();
    document->setErrorMessage(u"Another failure."_qs);
    shown.window->container->switchToPreview();
    // The second message is different, yet adds no alert while the first one is still open.
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(PreviewViewControllerTest, ReferencesToAssetsTheDocumentLacksGiveOneAlertWebImagesNone)
{
    QList<Alert> seen;
    AlertPresenter::shared().setAnswerer([&](const Alert& alert) -> std::optional<int> {
        seen.append(alert);
        // Answering at once closes the alert, so a count of one below is not merely the effect of
        // an alert still being open.
        return Alert::firstButtonReturn;
    });
    Shown web = open(u"INT. HALL - DAY\n\n![map](https://example.com/map.png)\n"_qs);
    // Waiting for the PDF to be displayed gives an alert every chance to appear before the list is
    // checked for being empty.
    ASSERT_TRUE(showPreview(web));
    EXPECT_TRUE(seen.isEmpty());

    Shown missing = open(u"INT. HALL - DAY\n\n![rose](assets/rose.png)\n\n![tulip](assets/tulip.png)\n"_qs);
    missing.window->container->switchToPreview();
    // Two references lack their asset, but they share a single alert, raised during the switch
    // itself.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().messageText,
        u"Document uses assets that are have not been imported into the document bundle.\n\nPlease drag and "
        u"drop images/files you want to include into the Editor or Assets panel.");
}

TEST_F(PreviewViewControllerTest, PrintOptionsShowWholeLabelsClearOfTheButtonAtEveryWidth)
{
    Shown shown = open(screenplay(1));
    ASSERT_TRUE(showPreview(shown));
    PreviewViewController* preview = shown.preview;
    // geometry() is relative to a widget's parent, so these comparisons hold only while the check
    // boxes and the button are all direct children of this bar.
    QWidget* bar = preview->savePDFButton()->parentWidget();
    // The narrowest width comes twice, the second time straight after the widest, to check that
    // the options also move back when the window shrinks.
    for (const int width : { 520, 700, 1400, 520 }) {
        shown.window->window->resize(width, shown.window->window->height());
        QApplication::processEvents();
        const QRect button = preview->savePDFButton()->geometry();
        for (QCheckBox* box : { preview->includeSynopsesCheckBox(), preview->printLineNumbersCheckBox() }) {
            const QRect place = box->geometry();
            EXPECT_GE(place.width(), box->sizeHint().width()) << "label cut at " << width;
            EXPECT_TRUE(bar->rect().contains(place)) << "option outside the bar at " << width;
            EXPECT_FALSE(place.intersects(button)) << "option under the button at " << width;
        }
        EXPECT_TRUE(bar->rect().contains(button)) << width;
    }
}

TEST_F(PreviewViewControllerTest, ProgressReplacesThePDFUntilTheBuildCompletes)
{
    Shown shown = open(screenplay(1));
    ASSERT_TRUE(showPreview(shown));
    PreviewViewController* preview = shown.preview;
    // The progress calls are made by hand, with no build running, and the views are expected to
    // swap before each call returns.
    preview->paginatorProgressUpdated(0.5);
    EXPECT_FALSE(preview->pdfView()->isVisible());
    EXPECT_TRUE(preview->progressContainer()->isVisible());
    EXPECT_GT(preview->progressFillHeight(), 0);
    preview->paginatorProgressUpdated(1.0);
    EXPECT_TRUE(preview->pdfView()->isVisible());
    EXPECT_FALSE(preview->progressContainer()->isVisible());
}

TEST_F(PreviewViewControllerTest, PrintOptionsAskForOneRebuildAndTheButtonSavesAsPDF)
{
    Shown shown = open(screenplay(1));
    ASSERT_TRUE(showPreview(shown));
    Document* document = shown.window->document.get();
    int rebuilds = 0;
    QObject::connect(document, &Document::buildQueued, [&rebuilds] { ++rebuilds; });
    shown.preview->includeSynopsesCheckBox()->click();
    EXPECT_TRUE(document->includeSynopsesInPDF());
    EXPECT_FALSE(document->printLineNumbersInPDF());
    EXPECT_TRUE(document->isBuildPending());
    // No events are processed between the two clicks, so this one falls while the first click's
    // build is still pending and joins it. That is why buildQueued is counted once for two changed
    // options.
    shown.preview->printLineNumbersCheckBox()->click();
    EXPECT_TRUE(document->printLineNumbersInPDF());
    ASSERT_TRUE(TestSupport::waitFor([&] { return !document->isBuildPending(); }));
    EXPECT_EQ(rebuilds, 1);

    Document* saved = nullptr;
    PreviewViewController::setSaveAsPDFCommand([&saved](Document& target) { saved = &target; });
    shown.preview->exportPDF();
    // The command is static and captures a local by reference, so it is cleared as soon as the
    // export call returns.
    PreviewViewController::setSaveAsPDFCommand({});
    EXPECT_EQ(saved, document);
    EXPECT_EQ(shown.preview->savePDFButton()->text(), u"Save As PDF");
}

TEST_F(PreviewViewControllerTest, ARightwardSwipeReturnsToTheEditorOtherSidewaysMovesDoNothing)
{
    Shown shown = open(screenplay(1));
    ASSERT_TRUE(showPreview(shown));
    QWidget* viewport = shown.preview->pdfView()->viewport();
    const auto wheel = [viewport](QPoint angle) {
        // The pixel delta is left null, so the sideways movement is carried by the angle delta
        // alone.
        QWheelEvent event(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), angle,
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    // Angle deltas are eighths of a degree: 24 is 3 exactly, 28 is 3.5.
    wheel(QPoint(24, 0));
    wheel(QPoint(-80, 0));
    EXPECT_EQ(shown.tabs->selectedTabViewItemIndex(), 1);
    // Each event is judged by itself: added up, the three deltas would come to 24 - 80 + 28 = -28,
    // which is no rightward swipe.
    wheel(QPoint(28, 0));
    EXPECT_EQ(shown.tabs->selectedTabViewItemIndex(), 0);
    EXPECT_EQ(shown.window->container->activeButton(),
        static_cast<ActivatableButton*>(shown.window->container->editorButton()));
}

} // namespace PreviewViewControllerTests
