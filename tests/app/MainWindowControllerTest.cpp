/*
 * Opens real document windows and checks how the window controller sizes them, builds their menu
 * bar, links menu items to tabs and panels, and rebuilds their touch bars. Most tests take the
 * menu controller from an open window, change the mode, file type or panel, and look at the items
 * or the window afterwards. Enabled states are worked out by `validateMenuItems`, so it has to run
 * after a change and before the check. Window sizes come from the shared user defaults, which must
 * be set before a window opens and are removed again in TearDown.
 */
#include "../window/DocumentWindowFixture.h"

#include "app/MainMenuController.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/DocumentMode.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "sideboard/SideboardViewController.h"
#include "ui/EditorButton.h"
#include "ui/PreviewButton.h"
#include "window/MainSplitViewController.h"
#include "window/model/MainSplitRules.h"
#include "window/model/MainWindowGeometry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace tw;

namespace {

class MainWindowControllerTest : public DocumentWindowFixture {
protected:
    // The defaults are shared with other tests of this process, so a size left here would change
    // the windows they open. They are removed even if a test set none of them.
    void TearDown() override
    {
        DocumentWindowFixture::TearDown();
        UserDefaults::standard().removeObject(QStringLiteral("WindowWidth"));
        UserDefaults::standard().removeObject(QStringLiteral("WindowHeight"));
        UserDefaults::standard().removeObject(Global::UserDefaults::columnWidthIndex());
    }
};

TEST_F(MainWindowControllerTest, StoredSizeOrColumnWidthSizesTheWindowCentredAtTheTop)
{
    // Both values are read as the window opens, so they have to be in place before `openWindow`.
    UserDefaults::standard().set(QStringLiteral("WindowWidth"), 800);
    UserDefaults::standard().set(QStringLiteral("WindowHeight"), 600);
    const QRectF visible = Window::mainScreenVisibleFrame();
    // On a smaller screen the stored size could not be expected to survive, so the test stops
    // here.
    ASSERT_GE(visible.width(), 800);
    ASSERT_GE(visible.height(), 600);
    OpenWindow& stored = openWindow();
    EXPECT_EQ(stored.window->frame().size(), QSizeF(800, 600));
    // Centred across the full screen, not just its visible part: on a screen 1920 wide starting at
    // 0, x is (1920 - 800) / 2 = 560.
    EXPECT_DOUBLE_EQ(stored.window->frame().x(),
        Window::mainScreenFrame().x() + (Window::mainScreenFrame().width() - 800) / 2);
    // The frame's y runs upwards, so y plus height is the upper edge, which must touch the upper
    // edge of the visible area.
    EXPECT_DOUBLE_EQ(
        stored.window->frame().top() + stored.window->frame().height(), visible.y() + visible.height());

    // The stored width of 800 stays behind, but without a height it no longer decides the size and
    // the column width index takes over.
    UserDefaults::standard().removeObject(QStringLiteral("WindowHeight"));
    UserDefaults::standard().set(Global::UserDefaults::columnWidthIndex(), 7);
    OpenWindow& narrow = openWindow();
    // 300 wide is asked for; no window is narrower than the smallest one, which leaves room for
    // the sideboard while it is open.
    EXPECT_EQ(
        narrow.window->width(), MainSplitRules::windowMinimumWidth(!narrow.split->isSidebarCollapsed()));
    // 2000 high, cut down to the screen.
    EXPECT_EQ(narrow.window->frame().height(), visible.height());
}

TEST_F(MainWindowControllerTest, EveryWindowHasItsOwnMenuBarWithTheShellCommandsWorking)
{
    OpenWindow& open = openWindow();
    MainMenuController* menus = open.controller->menuController();
    ASSERT_TRUE(menus);
    ASSERT_TRUE(open.controller->menuBar());
    QStringList titles;
    // Menu titles carry an ampersand for their access key; it is removed from a copy of the text,
    // so the comparison sees plain words.
    for (QAction* menu : open.controller->menuBar()->actions())
        titles.append(menu->text().remove(u'&'));
    EXPECT_EQ(titles,
        QStringList({ QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Format"),
            QStringLiteral("View"), QStringLiteral("Tools"), QStringLiteral("Window"),
            QStringLiteral("Help") }));

    // Save and Save As are open to a new document, while Revert needs a file and Undo needs a
    // step, and this document has neither.
    menus->validateMenuItems();
    EXPECT_TRUE(menus->itemTitled(QStringLiteral("Close"))->isEnabled());
    EXPECT_TRUE(menus->itemTitled(QStringLiteral("Toggle Sidebar"))->isEnabled());
    EXPECT_TRUE(menus->itemTitled(QStringLiteral("Save"))->isEnabled());
    EXPECT_TRUE(menus->itemTitled(QStringLiteral("Save As…"))->isEnabled());
    EXPECT_FALSE(menus->itemTitled(QStringLiteral("Revert to Saved"))->isEnabled()) << "no file";
    EXPECT_FALSE(menus->itemTitled(QStringLiteral("Undo"))->isEnabled());
    EXPECT_FALSE(menus->checkForUpdatesMenuItem()->isVisible());
    EXPECT_FALSE(menus->itemTitled(QStringLiteral("Privacy Policy"))->isEnabled())
        << "no web host configured";

    // The view toggle switches the window's tab.
    menus->viewToggleMenuItem()->trigger();
    // The cast brings both sides to the shared button type, as `activeButton` may be either of the
    // two.
    EXPECT_EQ(
        open.container->activeButton(), static_cast<ActivatableButton*>(open.container->previewButton()));
    menus->viewToggleMenuItem()->trigger();
    EXPECT_EQ(
        open.container->activeButton(), static_cast<ActivatableButton*>(open.container->editorButton()));

    // The starting state is read instead of assumed; the test asks only that the item flips it.
    const bool collapsed = open.split->isSidebarCollapsed();
    menus->itemTitled(QStringLiteral("Toggle Sidebar"))->trigger();
    EXPECT_NE(open.split->isSidebarCollapsed(), collapsed);
}

TEST_F(MainWindowControllerTest, ScreenplayItemsFollowTheModeAndSplitRulesFollowTheDocument)
{
    OpenWindow& open = openWindow();
    MainMenuController* menus = open.controller->menuController();
    const QList<QAction*> screenplay
        = { menus->addSceneNumbersMenuItem(), menus->removeSceneNumbersMenuItem(),
              menus->forceSceneHeaderMenuItem(), menus->forceTransitionMenuItem() };
    // Only the menus are told of the mode here. `isItemAllowed` is asked directly, with no
    // validation in between, so the selection plays no part.
    menus->updateMenuItemsForMode(DocumentMode::markdown);
    for (QAction* item : screenplay)
        EXPECT_FALSE(menus->isItemAllowed(item)) << item->text().toStdString();
    menus->updateMenuItemsForMode(DocumentMode::fountain);
    for (QAction* item : screenplay)
        EXPECT_TRUE(menus->isItemAllowed(item)) << item->text().toStdString();

    // The file type alone decides this item: a document of another type can be converted, one
    // already in the program's own type cannot. Each change needs a fresh validation to reach the
    // item.
    open.document->setFileType(QStringLiteral("Markdown"));
    menus->validateMenuItems();
    EXPECT_TRUE(menus->itemTitled(QStringLiteral("Convert to .tarnwick..."))->isEnabled());
    open.document->setFileType(QStringLiteral("com.fernvaleworks.tarnwick"));
    menus->validateMenuItems();
    EXPECT_FALSE(menus->itemTitled(QStringLiteral("Convert to .tarnwick..."))->isEnabled());
}

// The View menu's panel items and their keys (Ctrl+N, and Ctrl+Alt+N) go in the order of the
// sideboard's icons.
TEST_F(MainWindowControllerTest, PanelKeysOpenThePanelsInTheIconsOrder)
{
    OpenWindow& open = openWindow();
    MainMenuController* menus = open.controller->menuController();
    auto* sideboard = open.split->findChild<SideboardViewController*>();
    ASSERT_TRUE(sideboard);
    // Each title is paired with the index the sideboard must report once its item is triggered;
    // the same index gives the digit of the shortcut.
    const struct {
        const char* title;
        int tab; // the icon's place
    } panels[]
        = { { "Navigator", 0 }, { "Bin", 1 }, { "Statistics", 2 }, { "Locations", 3 }, { "Scratchpad", 4 } };
    // From the last to the first, so each step changes the tab.
    for (int index = 4; index >= 0; --index) {
        const auto& panel = panels[index];
        QAction* item = menus->itemTitled(QString::fromLatin1(panel.title));
        ASSERT_TRUE(item) << panel.title;
        // Qt numbers the digit keys in sequence, so tab 0 gives the key 1 and tab 4 the key 5.
        const Qt::Key digit = Qt::Key(Qt::Key_1 + panel.tab);
        // The lists are compared in order, so the plain Ctrl key must come first; Qt treats the
        // first shortcut as the primary one.
        EXPECT_EQ(item->shortcuts(),
            QList<QKeySequence>({ QKeySequence(Qt::CTRL | digit), QKeySequence(Qt::CTRL | Qt::ALT | digit) }))
            << panel.title;
        item->trigger();
        EXPECT_EQ(sideboard->selectedIndex(), panel.tab) << panel.title;
    }
}

// One notification must reach each window, not just the front one.
TEST_F(MainWindowControllerTest, UpdateTouchBarsRebuildsTheBarOfEveryWindow)
{
    OpenWindow& first = openWindow();
    OpenWindow& second = openWindow();
    // The counters are read before posting because opening a window may already have built its
    // bar. Exactly one more is expected, so a controller that handled the notification twice would
    // fail.
    const int firstBefore = first.controller->touchBarGeneration();
    const int secondBefore = second.controller->touchBarGeneration();
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
    EXPECT_EQ(first.controller->touchBarGeneration(), firstBefore + 1);
    EXPECT_EQ(second.controller->touchBarGeneration(), secondBefore + 1);
    ASSERT_TRUE(first.controller->touchBar());
    // The order is part of the check: the sidebar item stands before a fixed gap, the main item
    // after it, and the flexible space pushes the rest away.
    EXPECT_EQ(first.controller->touchBar()->defaultItemIdentifiers,
        QStringList({ MainWindowController::sidebarItemIdentifier(), TouchBar::fixedSpaceLarge(),
            MainWindowController::mainItemIdentifier(), TouchBar::flexibleSpace(),
            TouchBar::otherItemsProxy() }));
}

} // namespace
