#include "AnsweredApplicationTest.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/TarnwickZipDocument.h"
#include "editor/EditorViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Window.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "sideboard/NavigatorTableController.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/NavigatorViewController.h"
#include "sideboard/NavigatorVisibilityViewController.h"
#include "sideboard/model/NavigatorOutlineModel.h"
#include "text/InsertionPoint.h"
#include "text/model/TextEngine.h"
#include "ui/ActivatableButton.h"
#include "ui/PreviewButton.h"
#include "ui/TWPopover.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/PreviewViewController.h"
#include "window/TWPDFView.h"
#include "window/model/PreviewModel.h"
#include <QAction>

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace NavigatorRoadTests {

// A package opened the way main() opens it: the navigator lists its scenes and a click on one
// moves the editor's selection to it.
TEST(NavigatorRoadTest, ClickingASceneInTheNavigatorMovesTheEditorThere)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"night-walk.tarnwick"_qs);
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(u"e2e/night-walk.tarnwick"_qs), path));

    LaunchedApplication application(folder.filePath(u"caches"_qs));
    AppDelegate& delegate = application.delegate;

    const ShownDocument shown = ShownDocument::open(delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    ASSERT_EQ(document->mode(), DocumentMode::fountain);
    const QPointer<Window> window = shown.window;
    MainSplitViewController* split = shown.split;
    split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);

    auto* navigator = split->findChild<NavigatorViewController*>();
    ASSERT_TRUE(navigator);
    EditorViewController* editor = shown.editor;
    ASSERT_TRUE(TestSupport::waitFor([&] { return navigator->isViewAppeared(); }));

    // The outline: the section (mark-up shown, as by default) and the three scenes, behind the
    // blank first row.
    NavigatorTableView* table = navigator->tableView();
    ASSERT_TRUE(TestSupport::waitFor([&] { return table->rowCount() == 5; })) << table->rowCount();
    QStringList listed;
    for (const TWDOutlineObject& item : navigator->tableController()->items())
        listed.append(item.text);
    EXPECT_EQ(listed,
        QStringList({ QString(), u"# Act One"_qs, u"INT. KITCHEN - NIGHT"_qs, u"EXT. GARDEN - NIGHT"_qs,
            u"INT. HALLWAY - LATER"_qs }));

    // A click on the garden scene: the editor shows and its caret moves to the heading.
    const qsizetype garden = editor->engine()->string().indexOf(u"EXT. GARDEN - NIGHT");
    ASSERT_GT(garden, 0);
    ASSERT_NE(editor->engine()->selectedRange().location, garden);
    const QRect row = table->visualRect(table->model()->index(3, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_TRUE(TestSupport::waitFor([&] { return editor->engine()->selectedRange() == Range(garden, 0); }))
        << editor->engine()->selectedRange().location;

    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// While the window shows its preview, a click on a scene in the navigator turns the preview to
// the page of that scene; the window stays on the preview and its toolbar keeps the Preview
// button active.
TEST(NavigatorRoadTest, ClickingASceneWhileThePreviewShowsTurnsThePreviewToItsPage)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"long-road.fountain"_qs);
    {
        QString script;
        for (int scene = 1; scene <= 24; ++scene) {
            script += u"INT. ROOM %1 - DAY\n\n"_qs.arg(scene);
            for (int line = 0; line < 6; ++line)
                script += u"Someone walks across the room and looks out of the window for a while.\n\n"_qs;
        }
        ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, script.toUtf8()));
    }

    LaunchedApplication application(folder.filePath(u"caches"_qs));
    const ShownDocument rooms = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(rooms.view);
    const QPointer<Document> document = rooms.document;
    const QPointer<Window> window = rooms.window;
    MainSplitViewController* split = rooms.split;
    MainContainerViewController* container = rooms.container();
    MainTabViewController* tabs = rooms.tabs();
    ASSERT_TRUE(tabs);
    PreviewViewController* preview = tabs->previewViewController();
    ASSERT_TRUE(preview);
    split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);
    auto* navigator = split->findChild<NavigatorViewController*>();
    ASSERT_TRUE(navigator);
    NavigatorTableView* table = navigator->tableView();
    ASSERT_TRUE(TestSupport::waitFor([&] { return navigator->isViewAppeared() && table->rowCount() == 25; }))
        << table->rowCount();

    // To the preview with the toolbar's button; it opens on the first page.
    container->switchToPreview();
    ASSERT_TRUE(TestSupport::waitFor(
        [&] {
            return document->pdf() && !document->isBuildPending() && !preview->pdfFilePath().isEmpty()
                && preview->pdfDocument()->pageCount() > 3;
        },
        30000));
    ASSERT_EQ(tabs->selectedTabViewItemIndex(), 1);
    const std::optional<Range> first = preview->rangeOfElementAtTopOfCurrentPage();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->location, 0);

    // A click on the twentieth scene: the page that holds its heading comes up.
    const int row = 20;
    const Range scene = navigator->tableController()->items().at(row).range;
    ASSERT_EQ(navigator->tableController()->items().at(row).text, u"INT. ROOM 20 - DAY"_qs);
    table->scrollTo(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
        table->visualRect(table->model()->index(row, 0)).center());
    QPdfPageNavigator* pages = preview->pdfView()->pageNavigator();
    ASSERT_TRUE(TestSupport::waitFor([&] { return pages->currentPage() > 0; }));
    const int shown = pages->currentPage();
    const int count = preview->pdfDocument()->pageCount();
    const std::optional<Range> top = preview->model().rangeAtTopOfPage(shown, count);
    ASSERT_TRUE(top.has_value());
    EXPECT_LE(top->location, scene.location);
    if (shown + 1 < count) {
        const std::optional<Range> next = preview->model().rangeAtTopOfPage(shown + 1, count);
        ASSERT_TRUE(next.has_value());
        EXPECT_GT(next->location, scene.location);
    }

    // The window stayed on the preview, and the toolbar says so.
    EXPECT_EQ(tabs->selectedTabViewItemIndex(), 1);
    EXPECT_EQ(container->activeButton(), static_cast<ActivatableButton*>(container->previewButton()));
    EXPECT_EQ(rooms.menus()->viewToggleMenuItem()->text(), u"Go to Editor");

    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The sidebar's key (Toggle Sidebar, Ctrl+Alt+S) collapses the sidebar the way choosing another
// panel hides the navigator: the navigator disappears and edits build no outline until the
// sidebar opens again, which brings the outline up to date at once.
TEST(NavigatorRoadTest, CollapsingTheSidebarStopsTheOutlineUntilItOpens)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"night-walk.tarnwick"_qs);
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(u"e2e/night-walk.tarnwick"_qs), path));

    LaunchedApplication application(folder.filePath(u"caches"_qs));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    MainSplitViewController* split = shown.split;
    split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);
    auto* navigator = split->findChild<NavigatorViewController*>();
    ASSERT_TRUE(navigator);
    EditorViewController* editor = shown.editor;
    NavigatorTableView* table = navigator->tableView();
    ASSERT_TRUE(TestSupport::waitFor([&] {
        return navigator->isViewAppeared() && editor->isViewAppeared() && table->rowCount() == 5;
    })) << table->rowCount();
    ASSERT_FALSE(navigator->outline()->isSuspended());

    MainMenuController* menus = shown.menus();
    QAction* toggle = menus->itemTitled(u"Toggle Sidebar"_qs);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    menus->validateMenuItems();
    ASSERT_TRUE(toggle->isEnabled());
    toggle->trigger();
    ASSERT_TRUE(split->isSidebarCollapsed());
    EXPECT_FALSE(navigator->isViewAppeared());
    EXPECT_TRUE(navigator->outline()->isSuspended());

    // Typing a new scene at the end builds nothing while the sidebar is collapsed.
    const quint64 builds = navigator->outline()->buildsRequested();
    const qsizetype end = editor->engine()->length();
    ASSERT_TRUE(editor->engine()->replaceCharacters(Range(end, 0), u"\n\nINT. CELLAR - NIGHT\n"_qs));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->outline()->buildsRequested(), builds);
    EXPECT_EQ(table->rowCount(), 5);

    // Opening it again shows the outline with the new scene.
    toggle->trigger();
    ASSERT_FALSE(split->isSidebarCollapsed());
    EXPECT_TRUE(TestSupport::waitFor([&] { return navigator->isViewAppeared(); }));
    EXPECT_FALSE(navigator->outline()->isSuspended());
    ASSERT_TRUE(TestSupport::waitFor([&] { return table->rowCount() == 6; })) << table->rowCount();
    EXPECT_EQ(navigator->tableController()->items().last().text, u"INT. CELLAR - NIGHT"_qs);

    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The application as main() starts it, with its autosave clock in the test's hands.
class NavigatorFilterRoadTest : public AnsweredApplicationTest { };

// A filter is a view choice, not the writer's text: unticking Synopses in a package's window
// marks nothing, and no autosave rewrites the file for it. The next save made for an edit writes
// the flags with the text.
TEST_F(NavigatorFilterRoadTest, UntickingAFilterMarksNothingAndTheNextSaveKeepsIt)
{
    const QString path = folder.filePath(u"night-walk.tarnwick"_qs);
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(u"e2e/night-walk.tarnwick"_qs), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    shown.split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);
    auto* navigator = shown.split->findChild<NavigatorViewController*>();
    ASSERT_TRUE(navigator && TestSupport::waitFor([&] { return navigator->isViewAppeared(); }));
    // The package keeps the sideboard's tab, which the switch may have changed: saved first.
    shown.menuItem(u"Save"_qs)->trigger();
    ASSERT_FALSE(shown.document->isDocumentEdited());
    const QByteArray before = TestSupport::readFile(path);
    const QString title = shown.window->title();

    // The eye beside the search field, clicked with the pointer moved onto it through the window.
    QWidget* eye = navigator->visibilityButton();
    const QPoint centre = eye->mapTo(shown.window, eye->rect().center());
    QTest::mouseMove(shown.window, centre);
    QTest::mouseClick(shown.window->windowHandle(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(TestSupport::waitFor([&] { return navigator->visibilityPopover() != nullptr; }));
    auto* filters = qobject_cast<NavigatorVisibilityViewController*>(
        navigator->visibilityPopover()->contentViewController());
    ASSERT_TRUE(filters);
    QCheckBox* synopses = filters->checkbox(NavigatorFilterSettings::Filter::synopses);
    ASSERT_TRUE(synopses && TestSupport::waitFor([&] { return synopses->isVisible(); }));
    ASSERT_TRUE(synopses->isChecked());
    QTest::mouseClick(synopses, Qt::LeftButton, {}, synopses->rect().center());
    EXPECT_FALSE(shown.document->navigatorFilters().synopses);
    EXPECT_FALSE(shown.document->isDocumentEdited());
    EXPECT_EQ(shown.window->title(), title);
    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(TestSupport::readFile(path), before) << "nothing was written for the filter";

    navigator->visibilityPopover()->performClose();
    shown.window->activateWindow();
    shown.view->setFocus();
    QTest::keyClicks(shown.view, u"x"_qs);
    EXPECT_TRUE(shown.document->isDocumentEdited());
    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
    ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.document->isDocumentEdited(); }));
    ASSERT_TRUE(TestSupport::waitFor([&] { return TestSupport::readFile(path) != before; }));
    const auto saved = Document::make<TarnwickZipDocument>();
    Error error;
    ASSERT_TRUE(saved->readFromPath(path, DocumentTypes::tarnwick(), &error))
        << error.localizedDescription.toStdString();
    EXPECT_FALSE(saved->navigatorFilters().synopses);
    EXPECT_TRUE(saved->navigatorFilters().notes);
}

} // namespace NavigatorRoadTests
