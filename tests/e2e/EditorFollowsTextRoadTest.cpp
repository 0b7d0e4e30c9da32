#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/FolderWindowController.h"
#include "common/Global.h"
#include "documents/FolderDocument.h"
#include "pdf/PDFOutput.h"
#include "platform/UndoManager.h"
#include "text/FindBar.h"
#include "text/InsertionPoint.h"
#include "text/LineNumberRulerView.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerView.h"
#include "window/MainContainerViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeView>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorFollowsTextRoadTests {

// An editor in a real window: a new document, an opened file or a file of a folder's pane.
struct Road {
    QPointer<Document> document;
    QPointer<Window> window;
    QPointer<TWTextView> view;
    // Closes the window without a question.
    std::function<void()> close;
};

Road newDocumentRoad(LaunchedApplication& application)
{
    application.delegate.newDocument();
    const ShownDocument shown = ShownDocument::of(DocumentController::shared().documents().value(0));
    Road road { shown.document, shown.window, shown.view, {} };
    road.close = [document = shown.document] {
        if (!document)
            return;
        document->discardAutosavedContents();
        document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        document->close();
    };
    return road;
}

Road openedFileRoad(LaunchedApplication& application, const QTemporaryDir& folder)
{
    const QString path
        = TestSupport::writeFile(folder, u"opened.fountain"_s, "INT. HOUSE - DAY\n\nA door.\n");
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    Road road { shown.document, shown.window, shown.view, {} };
    road.close = [document = shown.document] {
        if (!document)
            return;
        document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        document->close();
    };
    return road;
}

Road folderPaneRoad(LaunchedApplication& application, const QTemporaryDir& folder)
{
    const QString project = folder.filePath(u"Project"_s);
    QDir().mkpath(project);
    TestSupport::writeFile(project + u"/Scene.fountain"_s, "INT. BARN - NIGHT\n\nRain.\n");
    Road road;
    const QPointer<FolderDocument> opened
        = qobject_cast<FolderDocument*>(application.delegate.openFiles({ project }, true).value(0));
    if (!opened || opened->windowControllers().isEmpty())
        return road;
    auto* controller = qobject_cast<FolderWindowController*>(opened->windowControllers().constFirst());
    road.window = controller->windowIfLoaded();
    if (!road.window || !TestSupport::waitFor([&] { return road.window->isVisible(); }))
        return road;
    QTreeView* outline = controller->splitViewController()->binderViewController()->outlineView();
    QTest::mouseClick(
        outline->viewport(), Qt::LeftButton, {}, outline->visualRect(outline->model()->index(0, 0)).center());
    DocumentContainerViewController* pane = controller->documentPane();
    TestSupport::waitFor([&] {
        road.view = road.window->findChild<TWTextView*>();
        return road.view && road.view->isVisible() && road.view->engine()
            && road.view->engine()->string().startsWith(u"INT. BARN"_s);
    });
    road.document = pane->currentDocument();
    road.close = [opened, document = road.document, window = road.window] {
        if (document)
            document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        if (window)
            window->performClose();
        TestSupport::waitFor([&] { return !opened; }, 3000);
    };
    return road;
}

// The caret's rectangle lies wholly inside the visible part of the text.
bool caretInSight(const TWTextView& view)
{
    return view.viewport()->rect().contains(view.cursorRect());
}

void caretAtEnd(TWTextView& view)
{
    view.engine()->setSelectedRange(Range(view.engine()->length(), 0));
}

TEST(EditorFollowsTextRoadTest, TheViewFollowsTheTextAsItGrowsOnEveryRoad)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    LaunchedApplication application(folder.filePath(u"caches"_s));
    QString pasted;
    for (int line = 0; line < 60; ++line)
        pasted += u"Pasted line %1.\n"_s.arg(line);

    const struct {
        const char* name;
        std::function<void(TWTextView&)> step;
    } steps[] = {
        { "typing 50 lines",
            [](TWTextView& view) {
                for (int line = 0; line < 50; ++line) {
                    QTest::keyClicks(&view, u"Line %1 of the text"_s.arg(line));
                    QTest::keyClick(&view, Qt::Key_Return);
                    EXPECT_TRUE(caretInSight(view)) << "after line " << line;
                }
            } },
        { "a burst of Returns",
            [](TWTextView& view) {
                for (int line = 0; line < 70; ++line)
                    QTest::keyClick(&view, Qt::Key_Return);
            } },
        { "a paste",
            [&pasted](TWTextView& view) {
                QApplication::clipboard()->setText(pasted);
                QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
            } },
        { "undoing a deletion",
            [&pasted](TWTextView& view) {
                view.engine()->pasteText(pasted);
                view.engine()->breakUndoCoalescing();
                view.selectAll();
                QTest::keyClick(&view, Qt::Key_Backspace);
                QApplication::processEvents();
                EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
                QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
            } },
    };
    const struct {
        const char* name;
        std::function<Road()> open;
    } roads[] = {
        { "a new document", [&] { return newDocumentRoad(application); } },
        { "an opened file", [&] { return openedFileRoad(application, folder); } },
        { "a folder's pane", [&] { return folderPaneRoad(application, folder); } },
    };
    for (const auto& road : roads) {
        Road shown = road.open();
        ASSERT_TRUE(shown.view && shown.window) << road.name;
        shown.window->activateWindow();
        TestSupport::waitFor([&] { return QApplication::activeWindow() == shown.window; });
        TWTextView& view = *shown.view;
        for (const auto& step : steps) {
            const std::string cell = std::string(road.name) + ", " + step.name;
            view.setFocus();
            view.engine()->setSelectedRange(Range(0, view.engine()->length()));
            view.engine()->insertText(u"Short."_s);
            view.engine()->breakUndoCoalescing();
            caretAtEnd(view);
            QApplication::processEvents();
            ASSERT_EQ(view.verticalScrollBar()->maximum(), 0) << cell;
            step.step(view);
            QApplication::processEvents();
            EXPECT_GT(view.verticalScrollBar()->maximum(), 0) << cell;
            EXPECT_TRUE(caretInSight(view)) << cell;
            // Ctrl+End from the top, Page Down and the wheel reach the end of the text.
            view.verticalScrollBar()->setValue(0);
            QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_TRUE(caretInSight(view)) << cell;
            EXPECT_EQ(view.engine()->selectedRange().location, view.engine()->length()) << cell;
            view.engine()->setSelectedRange(Range(0, 0));
            view.verticalScrollBar()->setValue(0);
            for (int page = 0; page < 20; ++page)
                QTest::keyClick(&view, Qt::Key_PageDown);
            EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum()) << cell;
            view.verticalScrollBar()->setValue(0);
            for (int turn = 0; turn < 100; ++turn) {
                QWheelEvent wheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(view.viewport(), &wheel);
            }
            EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum()) << cell;
        }
        shown.close();
    }
}

// The first paragraph starts 80 points above the editor's top padding: 20 points below the
// toolbar while it shows, 60 below the window's content top while it is hidden (where it stood
// 140 below before).
TEST(EditorFollowsTextRoadTest, TheFirstLineStandsWhereTheToolbarLeavesRoom)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    LaunchedApplication application(folder.filePath(u"caches"_s));
    Road road = newDocumentRoad(application);
    ASSERT_TRUE(road.view);
    const ShownDocument shown = ShownDocument::of(road.document);
    MainContainerViewController* container = shown.split->mainContainer();
    QWidget* content = container->view();
    const auto firstLineTop = [&] {
        QApplication::processEvents();
        const std::optional<double> top = road.view->lineTop(0);
        return top ? road.view->viewport()->mapTo(content, QPointF(0, *top)).y() : -1.0;
    };
    const struct {
        const char* name;
        void (MainContainerViewController::*toolbar)();
        qreal padding;
        qreal top;
    } states[] = {
        { "toolbar hidden", &MainContainerViewController::viewDidHide, 140, 60 },
        { "toolbar shown", &MainContainerViewController::viewDidShow, 100,
            MainContainerView::toolbarHeight + 20 },
    };
    for (const auto& state : states) {
        (container->*state.toolbar)();
        EXPECT_EQ(road.view->topPadding(), state.padding) << state.name;
        // The paragraph starts there; its line may sit a little lower in the line height.
        const double top = firstLineTop();
        EXPECT_GE(top, state.top) << state.name;
        EXPECT_LT(top, state.top + 3) << state.name;
    }
    road.close();
}

// What a user sees at the end of 50 lines typed into a new document.
TEST(EditorFollowsTextRoadTest, TheEndOfFiftyTypedLinesIsInSight)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    LaunchedApplication application(folder.filePath(u"caches"_s));
    Road road = newDocumentRoad(application);
    ASSERT_TRUE(road.view);
    road.window->activateWindow();
    TestSupport::waitFor([&] { return QApplication::activeWindow() == road.window; });
    road.view->setFocus();
    for (int line = 1; line <= 50; ++line) {
        QTest::keyClicks(road.view, u"Line %1 typed at the end"_s.arg(line));
        if (line < 50)
            QTest::keyClick(road.view, Qt::Key_Return);
    }
    QApplication::processEvents();
    EXPECT_GT(road.view->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(road.view->verticalScrollBar()->isVisible());
    EXPECT_TRUE(caretInSight(*road.view));
    // The last line is drawn where the caret is.
    const std::optional<double> lastTop = road.view->lineTop(road.view->engine()->length());
    ASSERT_TRUE(lastTop);
    EXPECT_GE(*lastTop, 0);
    EXPECT_LT(*lastTop, road.view->viewport()->height());
    if (const QString shots = qEnvironmentVariable("TW_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        road.window->grab().save(QDir(shots).filePath(u"fifty-typed-lines.png"_s));
    }
    road.close();
}

// The find keys and the menu bar's letter keys, sent to the real window as a keyboard sends
// them: to the widget that has the focus (or the open menu).
TEST(EditorFollowsTextRoadTest, TheDesktopKeysReachTheirCommands)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    LaunchedApplication application(folder.filePath(u"caches"_s));
    const QString path
        = TestSupport::writeFile(folder, u"keys.fountain"_s, "INT. BARN - NIGHT\n\nRain. Rain. Rain.\n");
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.view);
    shown.window->activateWindow();
    ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == shown.window; }));
    TWTextView* view = shown.view;
    TextEngine* engine = view->engine();
    auto* editor = shown.split->mainContainer()->findChild<EditorViewController*>();
    ASSERT_TRUE(editor && editor->findBar());
    FindBar* bar = editor->findBar();
    const auto send = [](const QKeySequence& keys) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QTest::keySequence(target, keys);
        QApplication::processEvents();
    };
    const qsizetype first = engine->string().indexOf(u"Rain."_s);
    const qsizetype second = engine->string().indexOf(u"Rain."_s, first + 1);
    const qsizetype third = engine->string().indexOf(u"Rain."_s, second + 1);

    // Ctrl+H opens the bar with its replacement row; Escape leaves it.
    view->setFocus();
    send(QKeySequence(u"Ctrl+H"_s));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isReplaceShown());
    ASSERT_EQ(QApplication::focusWidget(), bar->findField());
    QTest::keyClicks(bar->findField(), u"Rain."_s);
    view->setFocus();
    const struct {
        const char16_t* keys;
        qsizetype from;
        qsizetype expected;
    } rows[] = {
        { u"Ctrl+G", 0, first },
        { u"Ctrl+G", first, second },
        { u"F3", second, third },
        { u"Ctrl+Shift+G", third, second },
        { u"Shift+F3", second, first },
    };
    for (const auto& row : rows) {
        const QString keys = QString::fromUtf16(row.keys);
        engine->setSelectedRange(Range(row.from, row.from == 0 ? 0 : 5));
        view->setFocus();
        send(QKeySequence(keys));
        EXPECT_EQ(engine->selectedRange(), Range(row.expected, 5)) << keys.toStdString();
    }

    // Alt+E opens the Edit menu; Escape closes it, and the next letter is typed.
    engine->setSelectedRange(Range(engine->length(), 0));
    view->setFocus();
    send(QKeySequence(Qt::ALT | Qt::Key_E));
    ASSERT_TRUE(TestSupport::waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    send(QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(QApplication::activePopupWidget());
    send(QKeySequence(Qt::Key_X));
    EXPECT_TRUE(engine->string().endsWith(u"x"_s)) << engine->string().right(10).toStdString();
    EXPECT_EQ(QApplication::focusWidget(), view);

    shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    shown.document->close();
}

// The View menu's page-number and line-number switches show their numbers at once: no edit,
// no scroll.
TEST(EditorFollowsTextRoadTest, TheNumberSwitchesShowTheirNumbersAtOnce)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    UserDefaults::standard().set(Global::UserDefaults::showPageNumbersInEditor(), false);
    UserDefaults::standard().set(Global::UserDefaults::showLineNumbers(), false);
    QTemporaryDir folder;
    LaunchedApplication application(folder.filePath(u"caches"_s));
    QByteArray script = "INT. HOUSE - DAY\n\n";
    for (int line = 0; line < 120; ++line)
        script += "Action line " + QByteArray::number(line) + " of a long scene.\n\n";
    const QString path = TestSupport::writeFile(folder, u"pages.fountain"_s, script);
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.view);
    TWTextView* view = shown.view;
    // A change makes the document paginate; the editor hears where its pages begin.
    shown.typeAtEnd(u"The end."_s);
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return !view->layoutManager().pageBreakLocations().isEmpty(); }, 30000));
    // The typing's own line-number update falls due first: fired during the wait below, it
    // would empty the numbers again just after they arrived.
    ASSERT_TRUE(TestSupport::passTimersDueWithin(LineNumberController::DefaultUpdateDelay));
    // A page's start stands in the middle of the view.
    const PageBreakLocation page = view->layoutManager().pageBreakLocations().value(1);
    view->scrollRangeToTop(Range(view->engine()->string().lastIndexOf(u"\n\n"_s, page.location - 200), 0));
    QApplication::processEvents();
    // What the viewport shows now, and what a full drawing of it shows. The pictures are taken
    // without turning the event loop, so the ones before and after a switch show one state of
    // the text and differ only by what the switch draws (a late restyle, spelling pass or page
    // count landing between them would differ too).
    const auto drawnAndFresh = [&] {
        const QImage drawn = view->viewport()->grab().toImage();
        view->viewport()->repaint();
        return std::pair { drawn, view->viewport()->grab().toImage() };
    };
    const QImage without = drawnAndFresh().second;

    QAction* pageNumbers = shown.menuItem(u"Show Page Numbers"_s);
    ASSERT_TRUE(pageNumbers);
    pageNumbers->trigger();
    EXPECT_TRUE(view->layoutManager().showPageBreaks());
    const auto [drawn, fresh] = drawnAndFresh();
    EXPECT_NE(fresh, without) << "no page number on screen";
    EXPECT_EQ(drawn, fresh) << "the switch left stale drawing";

    const QString text = view->engine()->string();
    QAction* lineNumbers = shown.menuItem(u"Show Line Numbers"_s);
    ASSERT_TRUE(lineNumbers);
    lineNumbers->trigger();
    auto* ruler = view->findChild<LineNumberRulerView*>();
    ASSERT_TRUE(ruler);
    EXPECT_TRUE(ruler->isVisible());
    // The ruler places its numbers as it paints, once the parse the switch started is in.
    EXPECT_TRUE(
        TestSupport::waitFor([&] { return !ruler->lineNumberController()->lineNumbers().isEmpty(); }));
    EXPECT_EQ(view->engine()->string(), text);

    lineNumbers->trigger();
    pageNumbers->trigger();
    shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    shown.document->close();
}

} // namespace EditorFollowsTextRoadTests

namespace EditorFollowsTextRoadTests {

// A Markdown paragraph of 2,000 links, opened in the real window: typed into at its end, it
// shows its links there in their colour; its start, out of sight, keeps only what it needs.
TEST(EditorFollowsTextRoadTest, AParagraphOfTwoThousandLinksIsColouredWhereItIsShown)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    QByteArray text = "# Notes\n\n";
    for (int i = 0; i < 2000; ++i)
        text += u"see [link %1](https://example.com/%1) now "_s.arg(i).toUtf8();
    text += "\n\nEnd.\n";
    const QString path = folder.filePath(u"links.md"_s);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, text));
    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view && shown.view->engine());
    TWTextView* view = shown.view;
    TextEngine* engine = view->engine();
    shown.window->activateWindow();
    TestSupport::waitFor([&] { return QApplication::activeWindow() == shown.window; });
    view->setFocus();
    QApplication::processEvents();

    const QTextBlock paragraph = engine->document()->findBlockByNumber(2);
    ASSERT_GT(paragraph.length(), TextEngine::LongParagraph);
    // The colour of a link's words, as the stylesheet and theme give it.
    const auto colourAt = [&](qsizetype position) -> std::optional<QColor> {
        for (const QTextLayout::FormatRange& range : paragraph.layout()->formats()) {
            if (position >= range.start && position < range.start + range.length
                && range.format.hasProperty(QTextFormat::ForegroundBrush))
                return range.format.foreground().color();
        }
        return std::nullopt;
    };
    const qsizetype firstLink = paragraph.text().indexOf(u"link 0"_s);
    const std::optional<QColor> linkColour = colourAt(firstLink);
    ASSERT_TRUE(linkColour) << "the first link is in sight and coloured";

    // The caret to the end of the paragraph, and a word typed there.
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(paragraph.position() + paragraph.length() - 1);
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    QTest::keyClicks(view, u"and more"_s);
    // The view paints the end of the paragraph, which tells the engine what is shown there.
    const qsizetype lastLink = paragraph.text().lastIndexOf(u"link 1999"_s);
    EXPECT_TRUE(TestSupport::waitFor([&] { return colourAt(lastLink) == linkColour; }));
    EXPECT_TRUE(engine->hasColourWindows());
    EXPECT_NE(colourAt(firstLink), linkColour) << "out of sight, the start keeps no colours";
    // The drawn text: the last links' colour is on screen.
    const QImage drawn = view->viewport()->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            coloured += std::abs(pixel.red() - linkColour->red()) < 24
                    && std::abs(pixel.green() - linkColour->green()) < 24
                    && std::abs(pixel.blue() - linkColour->blue()) < 24
                ? 1
                : 0;
        }
    }
    EXPECT_GT(coloured, 100);
    if (const QString shots = qEnvironmentVariable("TW_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        shown.window->grab().save(QDir(shots).filePath(u"two-thousand-links.png"_s));
    }
    // Scrolled back to the top, the first links have their colour again.
    view->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(TestSupport::waitFor([&] { return colourAt(firstLink) == linkColour; }));
    shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    shown.document->close();
}

} // namespace EditorFollowsTextRoadTests
