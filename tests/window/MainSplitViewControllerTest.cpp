/*
 * Checks the split view that holds the sideboard on the left and the main container on the right.
 * The tests set the stored sidebar preference or prepare a document first, then open the window,
 * because the starting state comes from both. From there they collapse, open and switch the
 * sideboard by calls or notifications, and compare the split view, the document and the stored
 * preference. The last tests follow the sidebar's width into the document and check when that
 * counts as an edit.
 */
#include "DocumentWindowFixture.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/TarnwickZipDocument.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/TabViewController.h"
#include "sideboard/SideboardViewController.h"

#include <QApplication>
#include <QDir>
#include <QSplitter>

using namespace tw;

namespace {

class MainSplitViewControllerTest : public DocumentWindowFixture { };

TEST_F(MainSplitViewControllerTest, SideboardLeftMainContainerRightWithTheDocumentHandedDown)
{
    UserDefaults::standard().set(Global::UserDefaults::sidebarIsOpen(), true);
    OpenWindow& open = openWindow();
    const QList<SplitViewItem*> items = open.split->splitViewItems();
    ASSERT_EQ(items.size(), 2);
    auto* sideboard = qobject_cast<SideboardViewController*>(items[0]->viewController());
    ASSERT_TRUE(sideboard);
    EXPECT_EQ(items[0]->minimumThickness(), 264);
    EXPECT_EQ(items[0]->maximumThickness(), 500);
    EXPECT_EQ(sideboard->document(), open.document.get());
    EXPECT_EQ(open.container->document(), open.document.get());
    // The document must also reach the first tab's controller, one level below the container, and
    // not just the two panes.
    EXPECT_EQ(open.container->tabViewController()->childViewControllers().value(0)->document(),
        open.document.get());
    EXPECT_FALSE(open.split->isSidebarCollapsed());
}

TEST_F(MainSplitViewControllerTest, OpenSidebarForOneWindowLeavesTheOtherAlone)
{
    UserDefaults::standard().set(Global::UserDefaults::sidebarIsOpen(), false);
    OpenWindow& first = openWindow();
    OpenWindow& second = openWindow();
    ASSERT_TRUE(first.split->isSidebarCollapsed());
    ASSERT_TRUE(second.split->isSidebarCollapsed());

    // Opening one window's sidebar also stores true in the preference both windows share. The
    // second window must stay collapsed all the same, so a stored change alone may not move a
    // window that is already open.
    NotificationCenter::defaultCenter().post(NotificationName::openSidebar(), first.window);
    EXPECT_FALSE(first.split->isSidebarCollapsed());
    EXPECT_TRUE(second.split->isSidebarCollapsed());
    EXPECT_TRUE(UserDefaults::standard().boolForKey(Global::UserDefaults::sidebarIsOpen()));

    // Without an object nobody opens.
    NotificationCenter::defaultCenter().post(NotificationName::openSidebar());
    EXPECT_TRUE(second.split->isSidebarCollapsed());

    // Toggling twice comes back, and the default follows the last toggle.
    second.split->toggleSidebar();
    second.split->toggleSidebar();
    EXPECT_TRUE(second.split->isSidebarCollapsed());
    EXPECT_FALSE(UserDefaults::standard().boolForKey(Global::UserDefaults::sidebarIsOpen()));
}

TEST_F(MainSplitViewControllerTest, SuppressedSidebarStartsCollapsedAndTheSwitchCommandsOpenIt)
{
    UserDefaults::standard().set(Global::UserDefaults::sidebarIsOpen(), true);
    std::unique_ptr<Document> document = Document::make();
    // Has to be set before the document is handed to the window. It wins over the stored
    // preference, which is true here and would otherwise open the sidebar.
    document->setSuppressSidebar(true);
    OpenWindow& open = openWindow(std::move(document));
    EXPECT_TRUE(open.split->isSidebarCollapsed());
    // Switching to a panel must open the collapsed sidebar as well as select the tab. Bin is index
    // 1, which the document records too, and Locations is index 3.
    open.split->switchToPanel(MainSplitViewController::SideboardPanel::Bin);
    EXPECT_FALSE(open.split->isSidebarCollapsed());
    auto* sideboard = qobject_cast<SideboardViewController*>(open.split->sidebarItem()->viewController());
    ASSERT_TRUE(sideboard);
    EXPECT_EQ(sideboard->selectedIndex(), 1);
    EXPECT_EQ(open.document->currentTabIndex(), 1);
    open.split->switchToPanel(MainSplitViewController::SideboardPanel::Locations);
    EXPECT_EQ(sideboard->selectedIndex(), 3);
}

TEST_F(MainSplitViewControllerTest, TenLiveMarginRequestsInABurstGiveOnePost)
{
    OpenWindow& open = openWindow();
    int posts = 0;
    // Declared after the counter and so destroyed before it, which ends the observer's context
    // while the counter still exists.
    QObject context;
    NotificationCenter::defaultCenter().addObserver(NotificationName::shouldUpdateLiveMargins(), nullptr,
        &context, [&](const Notification&) { ++posts; });
    for (int i = 0; i < 10; ++i)
        open.split->updateLiveMargins();
    // Waits for the first post only. Stopping here would miss a late second one, so the timers of
    // one more interval are run before the count is compared.
    EXPECT_TRUE(TestSupport::waitFor([&] { return posts > 0; }, 2000));
    // Every post the burst could have caused falls due within one interval of it.
    const int interval = int(MainSplitViewController::liveMarginsInterval * 1000);
    ASSERT_TRUE(TestSupport::passTimersDueWithin(interval));
    EXPECT_EQ(posts, 1);
}

TEST_F(MainSplitViewControllerTest, ClosingRecordsTheSidebarWidthAndRemovesTheItems)
{
    UserDefaults::standard().set(Global::UserDefaults::sidebarIsOpen(), true);
    // A file of the application's own format keeps the width, so a new width marks it edited.
    std::unique_ptr<Document> kept(Document::make<TarnwickZipDocument>());
    // A path is enough to give the document a file of its own; nothing in this test saves to it.
    kept->setFilePath(QDir(TestSupport::temporaryHome()).filePath(QStringLiteral("never-written.tarnwick")));
    OpenWindow& open = openWindow(std::move(kept));
    open.window->resize(1000, 600);
    // 300 lies between the limits of 264 and 500 checked in the first test, so they do not alter
    // it. The events are processed before the sizes are read, and the assertion stops the test if
    // the splitter settled on another width.
    open.split->splitView()->setSizes({ 300, 700 });
    QApplication::processEvents();
    ASSERT_EQ(open.split->splitView()->sizes().value(0), 300);
    // Clears earlier changes, so that an edited mark afterwards can come only from saving the
    // width.
    open.document->updateChangeCount(DocumentBase::ChangeType::Cleared);

    open.split->saveSidebarWidth();
    EXPECT_EQ(open.document->sidebarDividerWidth(), 300);
    EXPECT_TRUE(open.document->isDocumentEdited());
    open.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    open.split->saveSidebarWidth();
    EXPECT_FALSE(open.document->isDocumentEdited()) << "the same width again changes nothing";

    // The split controller is still read after the close, so it must outlive it, but by then it
    // has let go of its panes and its document.
    open.window->closeWithoutAsking();
    EXPECT_TRUE(open.split->splitViewItems().isEmpty());
    EXPECT_EQ(open.split->representedObject(), nullptr);
}

TEST_F(MainSplitViewControllerTest, APlainTextFileIsNotMarkedEditedByTheSidebarWidth)
{
    UserDefaults::standard().set(Global::UserDefaults::sidebarIsOpen(), true);
    std::unique_ptr<Document> document = Document::make();
    // The file type decides the outcome here. The width of 320 is still recorded in the document,
    // but saving it must not mark the document edited as it does for the application's own format
    // above.
    document->setFileType(QStringLiteral("Fountain"));
    OpenWindow& open = openWindow(std::move(document));
    open.window->resize(1000, 600);
    open.split->splitView()->setSizes({ 320, 680 });
    QApplication::processEvents();
    open.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    open.split->saveSidebarWidth();
    EXPECT_EQ(open.document->sidebarDividerWidth(), 320);
    EXPECT_FALSE(open.document->isDocumentEdited());
}

} // namespace
