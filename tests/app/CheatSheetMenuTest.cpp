/*
 * Opens the Fountain and Markdown cheat sheets from a document window's Help menu and follows each
 * through its life: opened, chosen again, closed and opened anew. CheatSheetWindows keeps at most
 * one window controller for each storyboard, and the tests ask it for the current one after every
 * step. These windows do not belong to the document window, so the fixture deletes them itself.
 */
#include "../window/DocumentWindowFixture.h"

#include "app/ApplicationResources.h"
#include "app/MainMenuController.h"
#include "panels/CheatSheetViewController.h"
#include "panels/CheatSheetWindows.h"
#include "panels/FountainCheatSheetViewController.h"
#include "panels/MarkdownCheatSheetViewController.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/WindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

using namespace tw;

namespace CheatSheetMenuTests {

class CheatSheetMenuTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        ApplicationResources::load();
    }
    void TearDown() override
    {
        // The last step of the test leaves each sheet open. Deleting a null pointer does nothing,
        // so a sheet that was never opened, or is already gone, needs no check.
        for (const QString& sheet :
            { CheatSheetWindows::fountainStoryboard(), CheatSheetWindows::markdownStoryboard() })
            delete CheatSheetWindows::windowController(sheet);
        DocumentWindowFixture::TearDown();
    }

    // The item titled `title` of the window's Help menu, as the menu bar holds it.
    static QAction* helpItem(QMenuBar* bar, const QString& title)
    {
        for (QAction* menu : bar->actions()) {
            // Menu titles carry an ampersand that marks the access key, so it is removed before
            // comparing. An entry without a submenu is passed over, which keeps the loop below
            // from using a null menu.
            if (menu->text().remove(u'&') != u"Help" || !menu->menu())
                continue;
            for (QAction* item : menu->menu()->actions()) {
                if (item->text() == title)
                    return item;
            }
        }
        return nullptr;
    }
};

TEST_F(CheatSheetMenuTest, TheHelpMenuOpensEachSheetInOneWindowShowingItsPage)
{
    OpenWindow& open = openWindow();
    QMenuBar* bar = open.controller->menuBar();
    ASSERT_TRUE(bar);
    // Brings the items' enabled states up to date before the test relies on them; trigger() does
    // nothing on a disabled action.
    open.controller->menuController()->validateMenuItems();
    struct Case {
        const char* title;
        QString storyboard;
        bool fountain;
    };
    const Case cases[] = {
        { "Fountain Cheat Sheet", CheatSheetWindows::fountainStoryboard(), true },
        { "Markdown Cheat Sheet", CheatSheetWindows::markdownStoryboard(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString title = QString::fromUtf8(c.title);
        QAction* item = helpItem(bar, title);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        // Held weakly, so that the test can later see the controller being destroyed.
        QPointer<WindowController> sheet = CheatSheetWindows::windowController(c.storyboard);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(sheet->windowIfLoaded());
        EXPECT_TRUE(sheet->windowIfLoaded()->isVisible());
        EXPECT_EQ(sheet->windowIfLoaded()->windowTitle(), title);
        auto* content = qobject_cast<CheatSheetViewController*>(sheet->contentViewController());
        ASSERT_TRUE(content);
        // Each sheet must have its own kind of content: the cast succeeds for the Fountain sheet
        // and fails for the Markdown one.
        EXPECT_EQ(qobject_cast<FountainCheatSheetViewController*>(content) != nullptr, c.fountain);
        // No web service host is set: the application's own page shows.
        EXPECT_TRUE(
            TestSupport::waitFor([&] { return content->webView()->toPlainText().startsWith(title); }));

        // Choosing it again brings the same window forward.
        item->trigger();
        EXPECT_EQ(CheatSheetWindows::windowController(c.storyboard), sheet.data());

        // Closed, it goes; the next choice makes a new one.
        content->performClose();
        // Closing only schedules the deletion. Without a running event loop the pending deletions
        // have to be delivered by hand before the pointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.isNull());
        EXPECT_EQ(CheatSheetWindows::windowController(c.storyboard), nullptr);
        item->trigger();
        EXPECT_NE(CheatSheetWindows::windowController(c.storyboard), nullptr);
    }
}

} // namespace CheatSheetMenuTests
