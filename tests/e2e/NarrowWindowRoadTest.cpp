#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/FolderWindowController.h"
#include "app/MainWindowController.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "editor/EditorViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "text/InsertionPoint.h"
#include "text/LineNumberRulerView.h"
#include "text/TWTextView.h"
#include "text/model/LineGeometry.h"
#include "text/model/TextEngine.h"
#include "ui/EditorButton.h"
#include "ui/NavButton.h"
#include "ui/PreviewButton.h"
#include "ui/SavePDFButton.h"
#include "ui/SettingsButton.h"
#include "ui/TemplateButton.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/model/MainSplitRules.h"
#include "window/model/MainWindowGeometry.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeView>

#include <string_view>

using namespace tw;

namespace NarrowWindowRoadTests {

namespace {

// The widest extent of the laid-out lines, in the view's viewport coordinates.
QPair<qreal, qreal> textExtent(TWTextView* view)
{
    qreal left = 1e9;
    qreal right = -1e9;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.textLength() == 0 || line.naturalTextWidth() <= 0)
                continue;
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + line.textStart());
            const qreal start = view->cursorRect(cursor).center().x();
            left = std::min(left, start);
            right = std::max(right, start + line.naturalTextWidth());
        }
    }
    return { left, right };
}

// The rectangle of each laid-out line's text on screen, in the viewport's coordinates.
QList<QRectF> visibleLineRects(TWTextView* view)
{
    QList<QRectF> rects;
    const int height = view->viewport()->height();
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        bool below = false;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.textLength() == 0 || line.naturalTextWidth() <= 0)
                continue;
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + line.textStart());
            const QRect caret = view->cursorRect(cursor);
            if (caret.top() > height) {
                below = true;
                break;
            }
            if (caret.bottom() >= 0)
                rects.append(
                    QRectF(caret.center().x(), caret.top(), line.naturalTextWidth(), caret.height()));
        }
        if (below)
            break;
    }
    return rects;
}

// The strip the line numbers are printed in, in the viewport's coordinates.
QRectF lineNumberStrip(TWTextView* view)
{
    const auto* ruler = view->findChild<LineNumberRulerView*>();
    if (!ruler || !ruler->isVisible())
        return {};
    // The ruler stands beside the viewport, both children of the view.
    const QPoint at = view->viewport()->mapFrom(view, ruler->mapTo(view, QPoint()));
    return QRectF(at, ruler->size());
}

// Every page mark (rule and number) on screen, in the viewport's coordinates.
QList<QRectF> pageMarkRects(TWTextView* view)
{
    QList<QRectF> rects;
    for (const TWDLayoutManager::Mark& mark : view->layoutManager().pageNumberMarks(view->engine()->length(),
             view->lineGeometry(), view->viewGeometry(), view->visibleCharacterRange()))
        rects.append(mark.rect);
    return rects;
}

// What overlaps the text in `view`: the line numbers' strip or a page mark over a line's text.
QStringList overprints(TWTextView* view)
{
    QStringList found;
    const QRectF strip = lineNumberStrip(view);
    const QList<QRectF> marks = pageMarkRects(view);
    for (const QRectF& line : visibleLineRects(view)) {
        if (strip.isValid() && strip.intersects(line))
            found.append(QStringLiteral("line numbers over text at y %1").arg(line.y()));
        for (const QRectF& mark : marks) {
            if (mark.intersects(line))
                found.append(QStringLiteral("page mark over text at y %1").arg(line.y()));
        }
    }
    return found;
}

// Drags the divider so that the pane left of it is about `width` wide, as the writer would
// (within the pixel or two by which the handle's grip is wider than the divider drawn). Each
// step is aimed in the splitter's coordinates: a splitter that resizes while the handle moves
// takes the handle along.
void dragDivider(QSplitter* splitter, int width)
{
    QSplitterHandle* handle = splitter->handle(1);
    ASSERT_TRUE(handle && handle->isVisible());
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    const QPoint from = handle->mapTo(splitter, grip);
    const int to = from.x() + width - splitter->sizes().value(0);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    for (const int x : { (from.x() + to) / 2, to })
        QTest::mouseMove(handle, handle->mapFrom(splitter, QPoint(x, from.y())));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(splitter, QPoint(to, from.y())));
    QApplication::processEvents();
}

QByteArray longScript()
{
    QByteArray script;
    for (int scene = 1; scene <= 12; ++scene) {
        script
            += "INT. LIGHTHOUSE STAIRS - NIGHT\n\nRain against the glass. MARA climbs the last steps, "
               "counting "
               "each one under her breath as the wind howls round the tower and the lamp turns above her.\n\n"
               "MARA\nIs anyone up here? I came all the way from the harbour because the lamp went dark "
               "again tonight.\n\nTOMAS\n(quietly)\nOnly me, and the gulls.\n\nCUT TO:\n\n";
    }
    return script;
}

} // namespace

// A window narrowed to its minimum keeps the editor's column whatever width the sideboard was
// given: the sideboard gives up its width first, and the line numbers and page marks stay off
// the text. Narrower still (a window manager that ignores the minimum), the sideboard steps out
// of the way and comes back when there is room. None of that is the writer's doing: the
// sideboard stays open with its width, and the document is not edited by it.
TEST(NarrowWindowRoadTest, AtTheMinimumWidthTheEditorKeepsItsColumnWhateverTheSideboardWidth)
{
    // The preview's pagination tells the editor where the pages begin, as in the application.
    PDFOutput::install();
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(Global::UserDefaults::sidebarIsOpen(), true);
    defaults.set(Global::UserDefaults::showLineNumbers(), true);
    defaults.set(Global::UserDefaults::showPageNumbersInEditor(), true);
    QTemporaryDir folder;
    // The application's own format keeps the sideboard's width, so a width recorded would mark
    // it edited.
    const QString path = folder.filePath(QStringLiteral("lighthouse.tarnwick"));
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(QStringLiteral("e2e/night-walk.tarnwick")), path));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    MainSplitViewController* split = shown.split;
    MainContainerViewController* container = shown.container();
    TWTextView* view = shown.view;
    TextEngine* engine = view->engine();
    engine->replaceCharacters(Range(0, engine->length()), QString::fromUtf8(longScript()));
    ASSERT_FALSE(split->isSidebarCollapsed());
    // The copied text is one page; only the long one's pagination has a second page.
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return view->layoutManager().pageBreakLocations().size() > 1; }, 20000));
    const qsizetype secondPage = view->layoutManager().pageBreakLocations().at(1).location;

    const auto settle = [] {
        for (int round = 0; round < 4; ++round)
            QApplication::processEvents();
    };
    // Shows the second page's start a few lines down, where its mark is drawn.
    const auto showSecondPage = [&] {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(secondPage));
        view->setTextCursor(cursor);
        view->centerCursor();
        settle();
        if (auto* ruler = view->findChild<LineNumberRulerView*>())
            ruler->updateBeforeDraw();
    };
    QSplitter* splitter = split->splitView();
    const int minimum = MainSplitRules::windowMinimumWidth(true);

    for (const int draggedTo : { 264, 380, 500 }) {
        SCOPED_TRACE(draggedTo);
        window->resize(1300, 800);
        settle();
        dragDivider(splitter, draggedTo);
        const int sidebarWidth = splitter->sizes().value(0);
        ASSERT_NEAR(sidebarWidth, draggedTo, 3);
        ASSERT_EQ(split->wantedSidebarWidth(), sidebarWidth);
        split->saveSidebarWidth();
        ASSERT_EQ(document->sidebarDividerWidth(), sidebarWidth);
        document->updateChangeCount(DocumentBase::ChangeType::Cleared);

        // Narrowed as far as the window goes: the sideboard gives way to the editor.
        EXPECT_EQ(window->minimumWidth(), minimum);
        window->resize(200, 800);
        settle();
        ASSERT_EQ(window->width(), minimum);
        EXPECT_EQ(splitter->sizes().value(0), int(MainSplitRules::sidebarMinimumThickness));
        EXPECT_GE(container->view()->width(), MainSplitRules::editorMinimumWidth);
        EXPECT_TRUE(window->rect().contains(
            QRect(container->view()->mapTo(window, QPoint()), container->view()->size())));
        showSecondPage();
        EXPECT_FALSE(pageMarkRects(view).isEmpty()) << "the second page's mark is on screen";
        EXPECT_FALSE(lineNumberStrip(view).isEmpty());
        EXPECT_EQ(overprints(view), QStringList());

        // A window manager that ignores the minimum: the sideboard steps aside, nothing is cut.
        window->setMinimumWidth(0);
        window->resize(520, 800);
        settle();
        ASSERT_EQ(window->width(), 520);
        EXPECT_TRUE(split->isSidebarSqueezedOut());
        EXPECT_EQ(container->view()->width(), splitter->width());
        EXPECT_EQ(overprints(view), QStringList());

        // Layout only: open, its width kept, nothing edited; with room again it is back as it was.
        EXPECT_FALSE(split->isSidebarCollapsed());
        split->saveSidebarWidth();
        EXPECT_EQ(document->sidebarDividerWidth(), sidebarWidth);
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_TRUE(defaults.boolForKey(Global::UserDefaults::sidebarIsOpen()));
        window->setMinimumWidth(minimum);
        window->resize(1300, 800);
        settle();
        EXPECT_FALSE(split->isSidebarSqueezedOut());
        EXPECT_EQ(splitter->sizes().value(0), sidebarWidth);
    }

    // The preview's bar stays whole in a window narrower than its minimum.
    window->setMinimumWidth(0);
    window->resize(520, 800);
    container->switchToPreview();
    settle();
    const auto* save = window->findChild<SavePDFButton*>();
    ASSERT_TRUE(save && save->isVisible());
    EXPECT_TRUE(window->rect().contains(QRect(save->mapTo(window, QPoint()), save->size())));
    container->switchToEditor();
    window->setMinimumWidth(minimum);

    for (const QString& key :
        { Global::UserDefaults::showLineNumbers(), Global::UserDefaults::showPageNumbersInEditor() })
        defaults.removeObject(key);
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// A window left narrower than the sideboard needs (520 pixels: a window manager that ignores the
// window's minimum) leaves the sideboard out. The toolbar offers the button that brings it back,
// and one Toggle Sidebar, or one click on that button, shows it, the window widened for it: the
// first toggle used to collapse the sideboard no one could see and only then show the button.
TEST(NarrowWindowRoadTest, ASideboardLeftOutOfANarrowWindowComesBackInOneStep)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    UserDefaults::standard().set(Global::UserDefaults::sidebarIsOpen(), true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.md"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, "# Notes\n\nA line of prose to keep.\n"));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    MainSplitViewController* split = shown.split;
    QWidget* button = shown.container()->sidebarButton();
    ASSERT_TRUE(button);
    QWidget* sideboard = split->sidebarItem()->viewController()->view();
    const int minimum = MainSplitRules::windowMinimumWidth(true);
    ASSERT_TRUE(TestSupport::waitFor([&] { return sideboard->isVisible() && !button->isVisible(); }));

    for (const char* road : { "Toggle Sidebar", "the toolbar's button" }) {
        SCOPED_TRACE(road);
        window->setMinimumWidth(0);
        window->resize(520, 800);
        ASSERT_TRUE(
            TestSupport::waitFor([&] { return window->width() == 520 && split->isSidebarSqueezedOut(); }));
        EXPECT_FALSE(split->isSidebarCollapsed());
        EXPECT_TRUE(TestSupport::waitFor([&] { return button->isVisible(); }))
            << "the sideboard is out of sight and the toolbar offers no way back";
        const QString shots = qEnvironmentVariable("TW_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(
                QDir(shots).filePath(QStringLiteral("narrow-window-%1.png").arg(road[0] == 'T')));
        if (road == std::string_view("Toggle Sidebar")) {
            ASSERT_TRUE(shown.choose(QStringLiteral("Toggle Sidebar")));
        } else {
            ASSERT_TRUE(button->isVisible());
            const QPointF centre = QRectF(button->rect()).center();
            QEnterEvent enter(centre, centre, button->mapToGlobal(centre));
            QApplication::sendEvent(button, &enter);
            QTest::mouseClick(button, Qt::LeftButton, {}, centre.toPoint());
        }
        EXPECT_TRUE(TestSupport::waitFor([&] {
            return !split->isSidebarCollapsed() && !split->isSidebarSqueezedOut() && sideboard->isVisible();
        })) << "one step shows the sideboard";
        EXPECT_GE(window->width(), minimum);
        EXPECT_TRUE(TestSupport::waitFor([&] { return !button->isVisible(); }));
        if (!shots.isEmpty())
            window->grab().save(
                QDir(shots).filePath(QStringLiteral("narrow-window-back-%1.png").arg(road[0] == 'T')));
    }

    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// In the folder window the outline gives way to the shown document as the sideboard gives way
// to the editor: at the window's minimum a widened outline is back at its own minimum and the
// document keeps its open sideboard beside the editor's column; a sideboard opened beside a wide
// outline takes its room from the outline; narrower than the minimum nothing is cut; with room
// again the outline has the width it was dragged to.
TEST(NarrowWindowRoadTest, InTheFolderWindowTheOutlineGivesWayToTheShownDocument)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    UserDefaults::standard().set(Global::UserDefaults::sidebarIsOpen(), true);
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("Project"));
    ASSERT_TRUE(QDir().mkpath(project));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(
        project + QStringLiteral("/Scene.fountain"), "INT. HARBOUR - NIGHT\n\nThe lamp is dark.\n"));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const QList<DocumentBase*> opened = application.delegate.openFiles({ project }, true);
    ASSERT_EQ(opened.size(), 1);
    const QPointer<FolderDocument> folderDocument = qobject_cast<FolderDocument*>(opened.constFirst());
    ASSERT_TRUE(folderDocument && folderDocument->windowControllers().size() == 1);
    const QPointer<FolderWindowController> controller
        = qobject_cast<FolderWindowController*>(folderDocument->windowControllers().constFirst());
    ASSERT_TRUE(controller);
    const QPointer<Window> window = controller->windowIfLoaded();
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->isVisible(); }));
    FolderSplitViewController* folderSplit = controller->splitViewController();
    QTreeView* outline = folderSplit->binderViewController()->outlineView();
    QTest::mouseClick(
        outline->viewport(), Qt::LeftButton, {}, outline->visualRect(outline->model()->index(0, 0)).center());
    DocumentContainerViewController* pane = controller->documentPane();
    ASSERT_TRUE(TestSupport::waitFor([&] {
        MainSplitViewController* split = pane->childViewController();
        return split && split->mainContainer() && split->mainContainer()->isViewAppeared();
    }));
    const QPointer<MainSplitViewController> split = pane->childViewController();
    MainContainerViewController* container = split->mainContainer();
    ASSERT_FALSE(split->isSidebarCollapsed());

    const auto settle = [] {
        for (int round = 0; round < 4; ++round)
            QApplication::processEvents();
    };
    const auto containerFits = [&] {
        return window->rect().contains(
            QRect(container->view()->mapTo(window, QPoint()), container->view()->size()));
    };
    QSplitter* outer = folderSplit->splitView();
    const int outlineMinimum = FolderSplitViewController::outlineMinimumWidth;
    const int open = MainSplitRules::windowMinimumWidth(true);
    const int minimum = window->width() - outer->width() + outlineMinimum + outer->handleWidth() + open;
    window->resize(1300, 800);
    settle();
    dragDivider(outer, 500);
    const int dragged = outer->sizes().value(0);
    ASSERT_NEAR(dragged, 500, 3);
    EXPECT_EQ(folderSplit->wantedOutlineWidth(), dragged);

    // Narrowed as far as the window goes: the outline gives way, the document keeps its room.
    EXPECT_EQ(window->minimumWidth(), minimum);
    window->resize(200, 800);
    settle();
    ASSERT_EQ(window->width(), minimum);
    EXPECT_EQ(outer->sizes().value(0), outlineMinimum);
    EXPECT_FALSE(split->isSidebarSqueezedOut());
    EXPECT_GE(container->view()->width(), MainSplitRules::editorMinimumWidth);
    EXPECT_TRUE(containerFits());

    // The sideboard opened beside a wide outline takes its room from the outline.
    window->resize(1000, 800);
    settle();
    EXPECT_EQ(outer->sizes().value(0), outer->width() - outer->handleWidth() - open);
    split->collapseSidebar();
    settle();
    EXPECT_EQ(outer->sizes().value(0), dragged);
    split->openSidebar();
    settle();
    EXPECT_EQ(outer->sizes().value(0), outer->width() - outer->handleWidth() - open);
    EXPECT_FALSE(split->isSidebarSqueezedOut());
    EXPECT_GE(container->view()->width(), MainSplitRules::editorMinimumWidth);

    // A window manager that ignores the minimum: the outline keeps its minimum, the sideboard
    // steps aside, nothing is cut.
    window->setMinimumWidth(0);
    window->resize(520, 800);
    settle();
    ASSERT_EQ(window->width(), 520);
    EXPECT_EQ(outer->sizes().value(0), outlineMinimum);
    EXPECT_TRUE(split->isSidebarSqueezedOut());
    EXPECT_EQ(container->view()->width(), split->splitView()->width());
    EXPECT_TRUE(containerFits());

    // With room again, everything is back as the writer left it.
    window->setMinimumWidth(minimum);
    window->resize(1300, 800);
    settle();
    EXPECT_EQ(outer->sizes().value(0), dragged);
    EXPECT_FALSE(split->isSidebarSqueezedOut());

    window->performClose();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !folderDocument && !controller; }, 3000));
}

// At every width a window can take, the editor's text stays within the editor's viewport and
// the viewport within the window, and no two toolbar controls lie over each other.
TEST(NarrowWindowRoadTest, TextAndToolbarFitAtEveryWidth)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene.fountain"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path,
        "INT. LIGHTHOUSE - NIGHT\n\nRain against the glass. MARA climbs the last steps, counting each "
        "one under her breath as the wind howls.\n\nMARA\nIs anyone up here? I came all the way from the "
        "harbour because the lamp went dark again tonight.\n\nTOMAS\n(quietly, without turning round "
        "from the window)\nOnly me.\n\nCUT TO:\n"));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const ShownDocument lighthouse = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(lighthouse.view);
    const QPointer<Document> document = lighthouse.document;
    const QPointer<Window> window = lighthouse.window;
    MainSplitViewController* split = lighthouse.split;
    MainContainerViewController* container = lighthouse.container();
    TWTextView* view = lighthouse.view;

    // The smallest window is usable and no larger than 400 x 300 (with the sideboard collapsed;
    // an open one keeps its own room beside the editor).
    split->collapseSidebar();
    const QSize minimum = window->minimumSize();
    EXPECT_GT(minimum.width(), 0);
    EXPECT_LE(minimum.width(), 400);
    EXPECT_GT(minimum.height(), 0);
    EXPECT_LE(minimum.height(), 300);
    window->resize(200, 150);
    QApplication::processEvents();
    EXPECT_GE(window->width(), minimum.width());
    EXPECT_GE(window->height(), minimum.height());

    for (const int width : { 400, 520, 700, 1600 }) {
        SCOPED_TRACE(width);
        window->resize(width, 700);
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_EQ(window->width(), width);

        QWidget* viewport = view->viewport();
        const QRect inWindow(viewport->mapTo(window, QPoint()), viewport->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << "viewport " << inWindow.x() << "," << inWindow.y()
                                                       << " " << inWindow.width() << "x" << inWindow.height();
        EXPECT_GE(viewport->width(), 120) << "the editor keeps a usable width";
        const auto [left, right] = textExtent(view);
        EXPECT_GE(left, 0);
        EXPECT_LE(right, viewport->width() + 1) << "text runs past the viewport's right edge";

        const QWidget* bar = container->toolbar();
        QList<QWidget*> controls { container->editorButton(), container->previewButton(),
            container->formatButton(), container->themeButton(), container->sprintBarSlot() };
        QList<QRect> shown;
        for (QWidget* control : controls) {
            if (!control || !control->isVisible())
                continue;
            const QRect rect(control->mapTo(bar, QPoint()), control->size());
            EXPECT_TRUE(bar->rect().contains(rect))
                << control->objectName().toStdString() << " leaves the toolbar";
            for (const QRect& other : shown)
                EXPECT_FALSE(rect.intersects(other)) << control->objectName().toStdString() << " overlaps";
            shown.append(rect);
        }
        EXPECT_TRUE(container->editorButton()->isVisible());
        EXPECT_TRUE(container->previewButton()->isVisible());
    }

    // New windows open with the sideboard as it was left: open, as it was before.
    split->openSidebar();
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The wide column (125 letters) in a window narrower than it: the lines wrap within the view.
TEST(NarrowWindowRoadTest, TheWideColumnInANarrowerWindowKeepsItsTextInView)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    UserDefaults::standard().set(Global::UserDefaults::columnWidthIndex(), 2);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.fountain"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path,
        "EXT. CLIFFS - DAY\n\nThe wind tears at the grass along the whole length of the cliff path while "
        "the gulls wheel overhead and the sea booms far below, again and again and again.\n\nMARA\nWe "
        "should never have come up here in this weather, not with the light going and the tide "
        "turning.\n"));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    TWTextView* view = shown.view;
    window->resize(950, 700);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_LT(view->viewport()->width(), view->maxColumnWidth()) << "the column is wider than the view";
    const auto [left, right] = textExtent(view);
    EXPECT_GE(left, 0);
    EXPECT_LE(right, view->viewport()->width() + 1) << "text runs past the viewport's right edge";

    UserDefaults::standard().removeObject(Global::UserDefaults::columnWidthIndex());
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The first window of each kind, sized from the settings a fresh start has (2000 pixels high
// asked for), lies wholly within the screen's available area, decoration included. The folder
// window opens a file of its folder in its pane.
TEST(NarrowWindowRoadTest, TheFirstWindowOfEachKindFitsTheScreensAvailableArea)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    UserDefaults& defaults = UserDefaults::standard();
    for (const QString& key : { MainWindowGeometry::windowWidthKey(), MainWindowGeometry::windowHeightKey(),
             Global::UserDefaults::columnWidthIndex() })
        defaults.removeObject(key);
    defaults.set(Global::UserDefaults::sidebarIsOpen(), true);
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("Project"));
    ASSERT_TRUE(QDir().mkpath(project));
    const QString scene = project + QStringLiteral("/Scene.fountain");
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(scene, "INT. HARBOUR - NIGHT\n\nThe lamp is dark.\n"));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));

    const auto settle = [] {
        for (int round = 0; round < 6; ++round)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    const auto fits = [&](Window* window) {
        ASSERT_TRUE(TestSupport::waitFor([&] { return window->isVisible(); }));
        settle();
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << " in " << available.x() << "," << available.y() << " " << available.width() << "x"
            << available.height();
        EXPECT_GE(frame.height(), available.height() - 2) << "as tall as the screen allows";
    };

    // The document window.
    const ShownDocument shown = ShownDocument::open(application.delegate, scene);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    fits(shown.window);
    EXPECT_TRUE(shown.window->performClose());
    ASSERT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));

    // The folder window, and a file shown in its pane.
    const QList<DocumentBase*> opened = application.delegate.openFiles({ project }, true);
    ASSERT_EQ(opened.size(), 1);
    const QPointer<FolderDocument> folderDocument = qobject_cast<FolderDocument*>(opened.constFirst());
    ASSERT_TRUE(folderDocument && folderDocument->windowControllers().size() == 1);
    const QPointer<FolderWindowController> controller
        = qobject_cast<FolderWindowController*>(folderDocument->windowControllers().constFirst());
    ASSERT_TRUE(controller);
    Window* window = controller->windowIfLoaded();
    ASSERT_TRUE(window);
    fits(window);

    QTreeView* outline = controller->splitViewController()->binderViewController()->outlineView();
    QTest::mouseClick(
        outline->viewport(), Qt::LeftButton, {}, outline->visualRect(outline->model()->index(0, 0)).center());
    DocumentContainerViewController* pane = controller->documentPane();
    ASSERT_TRUE(TestSupport::waitFor([&] {
        MainSplitViewController* split = pane->childViewController();
        return split && split->mainContainer() && split->mainContainer()->isViewAppeared();
    }));
    settle();
    window->performClose();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !folderDocument && !controller; }, 3000));
}

} // namespace NarrowWindowRoadTests
