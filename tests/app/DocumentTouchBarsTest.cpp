/*
 * Opens real document windows and works their touch bars in code, then looks at which window,
 * document or saved setting responded. A bar is reached through a window's controller or one of
 * its view controllers, an item is found by its identifier, and perform acts like a touch on it.
 * Posting the update notification has the bars rebuilt, so the tests fetch bars and items again
 * after it. The export command and the saved duration are shared by the windows and are reset
 * after each test.
 */
#include "../window/DocumentWindowFixture.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "editor/EditorViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/TouchBar.h"
#include "sideboard/SideboardViewController.h"
#include "ui/EditorButton.h"
#include "ui/PreviewButton.h"
#include "window/MainTabViewController.h"
#include "window/PreviewViewController.h"
#include "window/TouchBarManager.h"

using namespace tw;

namespace DocumentTouchBarsTests {

// The bars of real document windows: each window's bars act on that window, whichever window
// opened last.
class DocumentTouchBarsTest : public DocumentWindowFixture {
protected:
    // Both values outlive the fixture, and the command refers to a local list of the test that set
    // it, so it must be gone before anything else could call it.
    void TearDown() override
    {
        TouchBarManager::setExportAsPDFCommand(nullptr);
        UserDefaults::standard().removeObject(Global::UserDefaults::lastDodarIzorizDuration());
        DocumentWindowFixture::TearDown();
    }

    // Gives null when the container holds another kind of controller, so tests check the result
    // before using it.
    static MainTabViewController* tabs(const OpenWindow& open)
    {
        return qobject_cast<MainTabViewController*>(open.container->tabViewController());
    }

    static SideboardViewController* sideboard(const OpenWindow& open)
    {
        return qobject_cast<SideboardViewController*>(open.split->sidebarItem()->viewController());
    }

    // The preview counts as shown when its button is the active one. The cast brings both pointers
    // to the same base type for the comparison.
    static bool showsPreview(const OpenWindow& open)
    {
        return open.container->activeButton()
            == static_cast<ActivatableButton*>(open.container->previewButton());
    }
};

// Two windows are needed here: the first window's bar is used after the second has opened, so a
// bar tied to the latest window would change the wrong one.
TEST_F(DocumentTouchBarsTest, EachWindowsBarActsOnItsOwnWindow)
{
    OpenWindow& first = openWindow();
    OpenWindow& second = openWindow();
    ASSERT_TRUE(tabs(first) && tabs(second) && sideboard(first) && sideboard(second));
    ASSERT_NE(first.controller->touchBarManager(), second.controller->touchBarManager());
    // Noted before any touch, because the second window's panel is expected to stay as it was,
    // whatever it started on.
    const int secondPanel = sideboard(second)->selectedIndex();

    // The first window's bar, touched after the second window loaded.
    TouchBar* bar = first.controller->touchBar();
    ASSERT_TRUE(bar);
    QStringList shown;
    for (TouchBarItem* item : bar->items())
        shown.append(item->identifier());
    // Each default identifier must have produced an item, in the same order.
    EXPECT_EQ(shown, bar->defaultItemIdentifiers);
    // Segment 1 of the main item switches to the preview, and segment 0, used at the end, leaves
    // it.
    bar->item(TouchBarManager::mainItem())->perform(1);
    EXPECT_TRUE(showsPreview(first));
    EXPECT_FALSE(showsPreview(second));
    bar->item(TouchBarManager::sidebarItem())->perform(1);
    EXPECT_EQ(sideboard(first)->selectedIndex(), 1);
    EXPECT_EQ(sideboard(second)->selectedIndex(), secondPanel);

    // The rebuilt bar shows what the window shows.
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
    EXPECT_EQ(first.controller->touchBar()->item(TouchBarManager::mainItem())->selectedSegment, 1);
    EXPECT_EQ(first.controller->touchBar()->item(TouchBarManager::sidebarItem())->selectedSegment, 1);
    // The rebuild reaches both windows, and each bar must take its state from its own window, so
    // this one still shows segment 0.
    EXPECT_EQ(second.controller->touchBar()->item(TouchBarManager::mainItem())->selectedSegment, 0);

    first.controller->touchBar()->item(TouchBarManager::mainItem())->perform(0);
    EXPECT_FALSE(showsPreview(first));
}

TEST_F(DocumentTouchBarsTest, PreviewSaveAsPDFExportsItsOwnDocument)
{
    QList<Document*> exported;
    // Records the document instead of exporting it, so the test needs neither a save panel nor a
    // PDF build.
    TouchBarManager::setExportAsPDFCommand([&](Document& document) { exported.append(&document); });
    OpenWindow& first = openWindow();
    OpenWindow& second = openWindow();
    PreviewViewController* preview = tabs(first)->previewViewController();
    ASSERT_TRUE(preview);
    TouchBar* bar = preview->touchBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->defaultItemIdentifiers, QStringList { TouchBarManager::saveAsPDFItem() });
    bar->item(TouchBarManager::saveAsPDFItem())->perform();
    // Comparing the whole list also shows that one touch ran the command exactly once.
    EXPECT_EQ(exported, QList<Document*> { first.document.get() });
    EXPECT_NE(first.document.get(), second.document.get());
}

TEST_F(DocumentTouchBarsTest, TheEditorsPickerOffersItsDurationsThroughItsWindowsManager)
{
    OpenWindow& open = openWindow();
    EditorViewController* editor = tabs(open)->editorViewController();
    ASSERT_TRUE(editor);
    // Saved before the notification is posted, so the rebuilt picker can start from it.
    UserDefaults::standard().set(Global::UserDefaults::lastDodarIzorizDuration(), 45);
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
    TouchBarManager* manager = open.controller->touchBarManager();
    ASSERT_TRUE(manager);
    // The list runs from longest to shortest, with the saved 45 in its place between 60 and 30.
    EXPECT_EQ(manager->dodarIzorizDurations(), (QList<int> { 90, 60, 45, 30, 15 }));
    TouchBarItem* sprint = editor->touchBar()->item(TouchBarManager::dodarIzorizItem());
    ASSERT_TRUE(sprint);
    // The manager has to hold the very item that the editor's bar shows, not another one with the
    // same identifier.
    EXPECT_EQ(manager->dodarIzorizPopoverItem(), sprint);
    TouchBarItem* picker = sprint->popoverTouchBar->item(TouchBarManager::dodarIzorizDurationPickerItem());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->segmentLabels.size(), 5);
    // Looked up by the selected index, and an index outside the list gives an empty string, so a
    // picker with nothing selected fails here.
    EXPECT_EQ(picker->segmentLabels.value(picker->selectedSegment), u"45 minutes");
}

} // namespace DocumentTouchBarsTests
