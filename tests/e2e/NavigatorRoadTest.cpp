#include "LaunchedApplication.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Window.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "sideboard/NavigatorTableController.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/NavigatorViewController.h"
#include "text/InsertionPoint.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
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

    const QList<DocumentBase*> opened = delegate.openFiles({ path }, true);
    ASSERT_EQ(opened.size(), 1);
    const QPointer<Document> document = qobject_cast<Document*>(opened.first());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->mode(), DocumentMode::fountain);
    auto* windowController = qobject_cast<MainWindowController*>(document->windowControllers().first());
    ASSERT_TRUE(windowController);
    const QPointer<Window> window = windowController->windowIfLoaded();
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->isVisible(); }));
    auto* split = qobject_cast<MainSplitViewController*>(windowController->contentViewController());
    ASSERT_TRUE(split);
    split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);

    auto* navigator = split->findChild<NavigatorViewController*>();
    ASSERT_TRUE(navigator);
    auto* editor = split->findChild<EditorViewController*>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return editor->isViewAppeared() && navigator->isViewAppeared(); }));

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

} // namespace NavigatorRoadTests
