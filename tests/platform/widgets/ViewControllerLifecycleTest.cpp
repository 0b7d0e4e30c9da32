/*
 * Checks the order in which view controllers hear that their views load, appear and disappear.
 * Recording controllers write each call into one shared journal, and the tests compare that
 * journal after showing or hiding the window, switching tabs, collapsing a pane or removing
 * children. The fixture builds a split holding a sidebar and a tab controller with two tabs; its
 * set-up already loads the views, so tests clear the journal before the step they examine. The
 * last test concerns the object a controller represents.
 */
#include "platform/widgets/SplitViewController.h"
#include "platform/widgets/TabViewController.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringList>

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// Records every life-cycle call of the controllers sharing one journal, as "name:hook".
class Recorder : public ViewController {
public:
    Recorder(QString name, QStringList* journal)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }

    void viewDidLoad() override { note(QStringLiteral("load")); }
    void viewWillAppear() override { note(QStringLiteral("willAppear")); }
    void viewDidAppear() override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear() override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear() override { note(QStringLiteral("didDisappear")); }

private:
    void note(const QString& hook) { m_journal->append(m_name + QLatin1Char(':') + hook); }

    QString m_name;
    // Borrowed from the test, and must outlive the controller, which may write to it until it is
    // destroyed.
    QStringList* m_journal;
};

// The hooks do not call the base class. The children must still hear their own calls, so passing
// appearance on to them cannot depend on an override remembering to do so.
class RecordingSplit : public SplitViewController {
public:
    explicit RecordingSplit(QStringList* journal)
        : m_journal(journal)
    {
    }
    void viewDidLoad() override { m_journal->append(QStringLiteral("split:load")); }
    void viewWillAppear() override { m_journal->append(QStringLiteral("split:willAppear")); }
    void viewDidAppear() override { m_journal->append(QStringLiteral("split:didAppear")); }
    void viewWillDisappear() override { m_journal->append(QStringLiteral("split:willDisappear")); }
    void viewDidDisappear() override { m_journal->append(QStringLiteral("split:didDisappear")); }

private:
    QStringList* m_journal;
};

// Has no hook for loading, which is why the journal after set-up shows no entry for the tabs.
class RecordingTabs : public TabViewController {
public:
    explicit RecordingTabs(QStringList* journal)
        : m_journal(journal)
    {
    }
    void viewWillAppear() override { m_journal->append(QStringLiteral("tabs:willAppear")); }
    void viewDidAppear() override { m_journal->append(QStringLiteral("tabs:didAppear")); }
    void viewWillDisappear() override { m_journal->append(QStringLiteral("tabs:willDisappear")); }
    void viewDidDisappear() override { m_journal->append(QStringLiteral("tabs:didDisappear")); }

private:
    QStringList* m_journal;
};

// Returns the entries and empties the journal, so the next comparison covers only later calls.
QStringList takeJournal(QStringList& journal)
{
    QStringList taken = journal;
    journal.clear();
    return taken;
}

} // namespace

// The document window's shape: a split whose second pane is a tab controller, in a window.
class ControllerTreeTest : public ::testing::Test {
protected:
    // The children are added before the split becomes the window's content, so the whole tree is
    // in place by then. The window is not shown: each test decides when views appear. The fixture
    // deletes none of these controllers; the tree owns them unless a test removes one.
    void SetUp() override
    {
        split = new RecordingSplit(&journal);
        sidebar = new Recorder(QStringLiteral("sidebar"), &journal);
        tabs = new RecordingTabs(&journal);
        editor = new Recorder(QStringLiteral("editor"), &journal);
        preview = new Recorder(QStringLiteral("preview"), &journal);
        split->addSplitViewItem(sidebar, SplitViewItem::Behavior::Sidebar);
        split->addSplitViewItem(tabs);
        tabs->addTabViewItem(editor, QStringLiteral("Editor"));
        tabs->addTabViewItem(preview, QStringLiteral("Preview"));
        windowController.setContentViewController(split);
        windowController.window()->resize(800, 600);
    }

    // Declared before the window controller, so it is destroyed after it: members go in reverse
    // order, and calls made while the tree is torn down still find a journal to write to.
    QStringList journal;
    WindowController windowController;
    RecordingSplit* split = nullptr;
    Recorder* sidebar = nullptr;
    RecordingTabs* tabs = nullptr;
    Recorder* editor = nullptr;
    Recorder* preview = nullptr;
};

TEST_F(ControllerTreeTest, ViewsLoadOnceWhenTheyAreFirstNeeded)
{
    // The preview is loaded too, although its tab is not selected: loading does not wait for a
    // view to appear.
    EXPECT_EQ(takeJournal(journal),
        (QStringList { u"split:load"_s, u"sidebar:load"_s, u"editor:load"_s, u"preview:load"_s }));
    // Asking for a view again returns the loaded one without another call.
    split->view();
    editor->view();
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_EQ(sidebar->parentViewController(), split);
    EXPECT_EQ(editor->parentViewController(), tabs);
    EXPECT_EQ(split->childViewControllers(), (QList<ViewController*> { sidebar, tabs }));
}

TEST_F(ControllerTreeTest, ShowingAndHidingTheWindowNestsTheCallsOfTheShownControllers)
{
    journal.clear();
    windowController.showWindow();
    // Parents announce before their children and finish after them; the preview tab is not
    // selected, so it hears nothing.
    EXPECT_EQ(takeJournal(journal),
        (QStringList { u"split:willAppear"_s, u"sidebar:willAppear"_s, u"sidebar:didAppear"_s,
            u"tabs:willAppear"_s, u"editor:willAppear"_s, u"editor:didAppear"_s, u"tabs:didAppear"_s,
            u"split:didAppear"_s }));
    EXPECT_TRUE(editor->isViewAppeared());
    EXPECT_FALSE(preview->isViewAppeared());

    windowController.window()->hide();
    EXPECT_EQ(takeJournal(journal),
        (QStringList { u"split:willDisappear"_s, u"sidebar:willDisappear"_s, u"sidebar:didDisappear"_s,
            u"tabs:willDisappear"_s, u"editor:willDisappear"_s, u"editor:didDisappear"_s,
            u"tabs:didDisappear"_s, u"split:didDisappear"_s }));

    // Shown again, the same controllers hear the calls again, once each.
    windowController.showWindow();
    // Four controllers are shown (split, sidebar, tabs and editor), with two calls each.
    EXPECT_EQ(journal.size(), 8);
    EXPECT_EQ(journal.count(u"editor:willAppear"_s), 1);
    EXPECT_EQ(journal.first(), u"split:willAppear"_s);
    EXPECT_EQ(journal.last(), u"split:didAppear"_s);
}

TEST_F(ControllerTreeTest, SwitchingTabsLetsTheLeavingChildGoBeforeTheEnteringOneComes)
{
    windowController.showWindow();
    journal.clear();

    // Only the two tab children are concerned. The split and the tab controller stay on screen, so
    // neither may appear in the list.
    tabs->setSelectedTabViewItemIndex(1);
    EXPECT_EQ(takeJournal(journal),
        (QStringList { u"editor:willDisappear"_s, u"editor:didDisappear"_s, u"preview:willAppear"_s,
            u"preview:didAppear"_s }));
    EXPECT_EQ(tabs->selectedTabViewItemIndex(), 1);
    EXPECT_EQ(tabs->tabView()->currentWidget(), preview->view());

    // Selecting the shown tab again changes nothing; switching back reverses the pair.
    tabs->setSelectedTabViewItemIndex(1);
    EXPECT_TRUE(journal.isEmpty());
    tabs->setSelectedTabViewItemIndex(0);
    EXPECT_EQ(takeJournal(journal),
        (QStringList { u"preview:willDisappear"_s, u"preview:didDisappear"_s, u"editor:willAppear"_s,
            u"editor:didAppear"_s }));

    // Events the platform queues (layout, paint) bring no further calls.
    QApplication::processEvents();
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(ControllerTreeTest, ATabSelectedWhileTheWindowIsHiddenAppearsWithTheWindow)
{
    tabs->setSelectedTabViewItemIndex(1);
    // Drops the loading calls of the set-up, so that what follows is due to showing the window.
    journal.clear();
    windowController.showWindow();
    EXPECT_TRUE(journal.contains(u"preview:didAppear"_s));
    EXPECT_FALSE(journal.contains(u"editor:willAppear"_s));
}

TEST_F(ControllerTreeTest, CollapsingTheSidebarKeepsItsViewAppearedButRemovingItMakesItDisappear)
{
    windowController.showWindow();
    // Gives the splitter its real size first, since the divider positions below are measured in
    // pixels.
    QApplication::processEvents();
    journal.clear();

    SplitViewItem* item = split->splitViewItem(sidebar);
    ASSERT_NE(item, nullptr);
    item->setMinimumThickness(100);
    split->setPosition(200, 0);
    EXPECT_NEAR(split->dividerPosition(0), 200, 1);

    split->toggleSidebar();
    EXPECT_TRUE(item->isCollapsed());
    // Collapsed means a width of zero, not a hidden controller: its view counts as appeared
    // throughout, and the empty journal below confirms it.
    EXPECT_EQ(split->splitView()->sizes().first(), 0);
    split->toggleSidebar();
    EXPECT_FALSE(item->isCollapsed());
    // The width from before the collapse is restored, not a default one.
    EXPECT_EQ(split->splitView()->sizes().first(), 200);
    EXPECT_TRUE(journal.isEmpty());

    // A divider never moves a pane below its minimum.
    split->setPosition(20, 0);
    // The requested 20 is raised to the minimum thickness of 100 set above.
    EXPECT_NEAR(split->dividerPosition(0), 100, 1);

    split->removeSplitViewItem(sidebar);
    // Removal hands the controller back to the caller, who must delete it; this pointer does so at
    // the end of the test.
    std::unique_ptr<ViewController> owned(sidebar);
    EXPECT_EQ(takeJournal(journal), (QStringList { u"sidebar:willDisappear"_s, u"sidebar:didDisappear"_s }));
    EXPECT_EQ(sidebar->parentViewController(), nullptr);
    EXPECT_EQ(split->splitViewItems().size(), 1);
}

TEST_F(ControllerTreeTest, RemovingTheSelectedTabSelectsItsNeighbourAndHandsTheChildBack)
{
    windowController.showWindow();
    journal.clear();

    tabs->removeTabViewItem(editor);
    std::unique_ptr<ViewController> owned(editor);
    EXPECT_EQ(takeJournal(journal),
        (QStringList { u"editor:willDisappear"_s, u"editor:didDisappear"_s, u"preview:willAppear"_s,
            u"preview:didAppear"_s }));
    // The preview moves from index 1 to 0 as the editor leaves, so the selection is checked by
    // index and by controller.
    EXPECT_EQ(tabs->selectedTabViewItemIndex(), 0);
    EXPECT_EQ(tabs->selectedViewController(), preview);
    EXPECT_EQ(editor->parentViewController(), nullptr);
    // The view has left the widget tree as well; were it still a child there, destroying the tree
    // would delete it under its controller.
    EXPECT_EQ(editor->view()->parentWidget(), nullptr);

    // Deleting a child controller that is on screen leaves its parent a working tree.
    delete sidebar;
    EXPECT_EQ(split->childViewControllers(), QList<ViewController*> { tabs });
    ASSERT_EQ(split->splitViewItems().size(), 1);
    EXPECT_EQ(split->splitViewItems().first()->viewController(), tabs);
    windowController.window()->hide();
    EXPECT_TRUE(journal.contains(u"preview:didDisappear"_s));
    // The window's hiding reaches the controllers that are left, and nothing is recorded for the
    // deleted one.
    EXPECT_FALSE(journal.contains(u"sidebar:didDisappear"_s));
}

TEST(ViewControllerTest, RepresentedObjectIsHeldWeakly)
{
    ViewController controller;
    auto* object = new QObject;
    int changes = 0;
    QObject::connect(&controller, &ViewController::representedObjectChanged, [&changes] { ++changes; });
    controller.setRepresentedObject(object);
    // Setting the same object again is no change and sends no signal.
    controller.setRepresentedObject(object);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller.representedObject(), object);
    // A plain QObject is not a document, so the controller reports none.
    EXPECT_EQ(controller.document(), nullptr);
    delete object;
    // The controller neither owns the object nor keeps a dangling pointer: once the object is
    // deleted elsewhere, it reads as null.
    EXPECT_EQ(controller.representedObject(), nullptr);
}
