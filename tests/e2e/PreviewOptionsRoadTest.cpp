/*
 * Drives the preview's print options and its page position in a launched application, with real
 * clicks and builds. Both tests write a Fountain script to a temporary folder, open it, switch to
 * the preview through the menu's toggle item, and wait until the document's latest PDF is the one
 * on display. The first then ticks the option boxes and reads the resulting file with pdftotext;
 * the second compares the navigator's page, or one worked out from the scroll bar, before and
 * after a change. Each wait after a click also needs a new file path, because the PDF from before
 * the click meets the other conditions already.
 */
#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "pdf/PDFOutput.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/PreviewViewController.h"
#include "window/TWPDFView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace Qt::StringLiterals;

namespace PreviewOptionsRoadTests {

// Runs pdftotext and returns what it prints. The result is empty when the tool cannot be started
// or takes longer than 30 seconds.
QString pdfText(const QString& path)
{
    QProcess process;
    // The final "-" sends the text to standard output instead of a file beside the PDF.
    process.start(QStandardPaths::findExecutable(u"pdftotext"_s), { u"-layout"_s, path, u"-"_s });
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each print option of the preview's bar is one rebuild that carries it, and the preview shows
// its PDF.
TEST(PreviewOptionsRoadTest, EachPrintOptionGivesOneRebuildThatThePreviewShows)
{
    // Without the tool pdfText returns an empty string, which would look like missing text, so the
    // test is skipped instead.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext is needed";
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"synopses.fountain"_s);
    // In Fountain a line starting with "=" is a synopsis, and "^" after a name sets that speech
    // beside the one before it. The first serves the synopses option, the second the check on
    // number columns at the end.
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path,
        "EXT. HARROW HILL - NIGHT\n\n= Ann climbs towards the storm.\n\nRain lashes the grass.\n\n"
        "ANN\nWho is there?\n\nBEN ^\nOnly me.\n"));
    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    MainWindowController* controller = shown.controller;
    MainTabViewController* tabs = shown.tabs();
    ASSERT_TRUE(tabs);
    PreviewViewController* preview = tabs->previewViewController();
    controller->menuController()->viewToggleMenuItem()->trigger();
    // True once no build is pending and the preview holds the very PDF the document holds, matched
    // by identifier, with a file path to read it from.
    const auto shownLatest = [&] {
        return document->pdf() && !document->isBuildPending()
            && preview->model().pdfIdentifier() == document->pdfIdentifier()
            && !preview->pdfFilePath().isEmpty();
    };
    ASSERT_TRUE(TestSupport::waitFor(shownLatest, 30000));
    EXPECT_FALSE(pdfText(preview->pdfFilePath()).contains(u"Ann climbs"_s));

    // The boxes are ticked in this order and not unticked between, so the last PDF is built after
    // both clicks. An empty `shows` means there is no text to look for.
    const struct {
        const char* name;
        QCheckBox* box;
        std::function<bool()> flag;
        QString shows;
    } options[] = {
        { "Include Synopses", preview->includeSynopsesCheckBox(),
            [&] { return document->includeSynopsesInPDF(); }, u"Ann climbs towards the storm."_s },
        { "Print Line Numbers", preview->printLineNumbersCheckBox(),
            [&] { return document->printLineNumbersInPDF(); }, QString() },
    };
    for (const auto& option : options) {
        ASSERT_TRUE(option.box && option.box->isVisible()) << option.name;
        // A new spy for each option, made before the click, so its count starts at zero and covers
        // this option's builds alone.
        QSignalSpy builds(document.data(), &Document::buildQueued);
        const QString before = preview->pdfFilePath();
        // Six pixels from the left edge, at half height, lands on the box itself; a check box
        // wider than its label ignores clicks in the empty space.
        QTest::mouseClick(option.box, Qt::LeftButton, {}, QPoint(6, option.box->height() / 2));
        EXPECT_TRUE(option.flag()) << option.name;
        ASSERT_TRUE(
            TestSupport::waitFor([&] { return shownLatest() && preview->pdfFilePath() != before; }, 30000))
            << option.name;
        EXPECT_EQ(builds.count(), 1) << option.name;
        const QString text = pdfText(preview->pdfFilePath());
        if (!option.shows.isEmpty()) {
            EXPECT_TRUE(text.contains(option.shows)) << option.name << ": " << text.toStdString();
        }
    }
    // With line numbers printed, every number stands clear of every other: the two columns of
    // the dual dialogue, level with each other, have theirs in columns of their own.
    struct Word {
        QRectF box;
        QString text;
    };
    // Filled from pdftotext's -bbox output, which gives each word with the edges of its box.
    QList<Word> numbers;
    QProcess boxes;
    boxes.start(
        QStandardPaths::findExecutable(u"pdftotext"_s), { u"-bbox"_s, preview->pdfFilePath(), u"-"_s });
    ASSERT_TRUE(boxes.waitForFinished(30000));
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    // Groups 1 to 4 are the left, top, right and bottom edges, group 5 the word. Only words made
    // wholly of digits match, so dialogue and headings stay out.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(\\d+)</word>"));
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        numbers.append({ QRectF(QPointF(found.captured(1).toDouble(), found.captured(2).toDouble()),
                             QPointF(found.captured(3).toDouble(), found.captured(4).toDouble())),
            found.captured(5) });
    }
    // With an empty list the loop over pairs would pass without comparing anything.
    EXPECT_GE(numbers.size(), 6) << html.toStdString();
    // Each pair is compared once: six numbers give 15 comparisons. Boxes that merely share an edge
    // do not count as intersecting.
    for (qsizetype a = 0; a < numbers.size(); ++a) {
        for (qsizetype b = a + 1; b < numbers.size(); ++b)
            EXPECT_FALSE(numbers[a].box.intersects(numbers[b].box))
                << numbers[a].text.toStdString() << " and " << numbers[b].text.toStdString() << " overprint";
    }

    document->close();
    // The QPointer turns null when the document is destroyed, so this waits for the real end of
    // it, not just for the call to close().
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The preview opens at the page the editor shows, a rebuild for a print option opens there
// again, and zooming in or out keeps the page.
TEST(PreviewOptionsRoadTest, TheLinkedPageStaysThroughRebuildsAndZoom)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"long.fountain"_s);
    {
        // The inner block destroys the file object, which flushes and closes it before the
        // application opens the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("INT. HOUSE - DAY\n\n");
        for (int line = 0; line < 200; ++line)
            file.write("Action line " + QByteArray::number(line) + " of a long scene.\n\n");
    }
    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    MainWindowController* controller = shown.controller;
    MainTabViewController* tabs = shown.tabs();
    PreviewViewController* preview = tabs->previewViewController();
    const auto shownLatest = [&] {
        return document->pdf() && !document->isBuildPending()
            && preview->model().pdfIdentifier() == document->pdfIdentifier()
            && !preview->pdfFilePath().isEmpty();
    };
    // A first build, so that the preview knows where the pages begin when it opens.
    document->requestRebuild();
    // The preview is not open yet, so only the document's own state is waited for here.
    ASSERT_TRUE(TestSupport::waitFor([&] { return document->pdf() && !document->isBuildPending(); }, 30000));
    // The editor shows a line far down: the preview opens at its page, and a rebuild for a print
    // option opens there again.
    EditorViewController* editor = tabs->editorViewController();
    ASSERT_TRUE(TestSupport::waitFor([&] { return editor->isViewAppeared() && editor->textView(); }));
    const qsizetype far = editor->engine()->string().indexOf(u"Action line 130 "_s);
    editor->textView()->scrollRangeToTop(Range(far, 0));
    QApplication::processEvents();
    controller->menuController()->viewToggleMenuItem()->trigger();
    ASSERT_TRUE(TestSupport::waitFor(shownLatest, 30000));
    ASSERT_GE(preview->pdfDocument()->pageCount(), 4);
    TWPDFView* view = preview->pdfView();
    ASSERT_TRUE(preview->rangeAtTopOfScreen());
    // The page is derived from the text location the preview reports, then compared with the
    // navigator's. Indexes start at 0, so at least 2 means the third page or later, which a
    // preview left at its beginning could not match.
    const int linked = preview->model().pageIndexForLocation(preview->rangeAtTopOfScreen()->location);
    EXPECT_GE(linked, 2);
    EXPECT_EQ(view->pageNavigator()->currentPage(), linked);
    const QString before = preview->pdfFilePath();
    QCheckBox* numbers = preview->printLineNumbersCheckBox();
    QTest::mouseClick(numbers, Qt::LeftButton, {}, QPoint(6, numbers->height() / 2));
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return shownLatest() && preview->pdfFilePath() != before; }, 30000));
    EXPECT_EQ(view->pageNavigator()->currentPage(), linked);

    // The page at the middle of the view, from the scroll position: the pages are stacked with
    // equal heights.
    const auto middlePage = [view] {
        // Pending layout and scroll changes must land first, or the bar would still give the old
        // values.
        QApplication::processEvents();
        const QScrollBar* bar = view->verticalScrollBar();
        // The middle of the visible part over the whole height, which is maximum plus one page
        // step. With value 900, step 600 and maximum 5400 that is 1200 / 6000 = 0.2; of 5 pages
        // this gives 1, the second page.
        const qreal share = (bar->value() + bar->pageStep() * 0.5) / qreal(bar->maximum() + bar->pageStep());
        return int(share * view->document()->pageCount());
    };
    view->pageNavigator()->jump(2, QPointF());
    QApplication::processEvents();
    // Measured rather than taken to be 2, since the middle of the view need not lie on the page
    // whose top was jumped to.
    const int page = middlePage();
    EXPECT_GE(page, 1);
    // The factors follow one another without a reset, so zooming in and out are both tried from
    // different starting sizes.
    for (const qreal factor : { 1.25, 1.25, 0.8, 0.5, 2.0 }) {
        view->zoomBy(factor);
        EXPECT_EQ(middlePage(), page) << factor;
    }
    view->fitPageWidth();
    EXPECT_EQ(middlePage(), page);

    // Back to the editor: what the toolbar shows then.
    controller->menuController()->viewToggleMenuItem()->trigger();
    // Saves a picture only when the variable names a folder; no expectation depends on it.
    if (const QString shots = qEnvironmentVariable("TW_SHOTS_DIR"); !shots.isEmpty()) {
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        window->grab().save(QDir(shots).filePath(u"back-from-preview.png"_s));
    }

    document->close();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

} // namespace PreviewOptionsRoadTests
