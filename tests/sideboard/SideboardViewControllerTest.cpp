/*
 * Opens real document windows and checks how the sideboard picks, switches and records its
 * selected tab. The tab is kept in two places: the document's currentTabIndex, which the tested
 * ways of switching update, and a user default, which is written by the tab button and when a
 * window becomes main. Switching by notification is addressed to one window, so other open windows
 * must stay as they are. The last test checks that the document and its mode reach the buttons and
 * panels.
 */
#include "sideboard/SideboardViewController.h"

#include "window/DocumentWindowFixture.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/FountainDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/TabViewController.h"
#include "sideboard/TWSwipeView.h"
#include "ui/ActivatableButton.h"
#include "ui/DotView.h"

#include <QApplication>
#include <QDir>
#include <QWheelEvent>

using namespace tw;

namespace SideboardViewControllerTests {

class SideboardViewControllerTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        // With no animation time the dots need no waiting in the tests.
        DotView::setAnimationDuration(0);
        // The sidebar has to be open, or the wait in openOnTab would never see the sideboard
        // appear.
        UserDefaults::standard().set(Global::UserDefaults::sidebarIsOpen(), true);
        // Removes what an earlier test may have stored, so that defaultWritten() speaks for the
        // current test alone.
        UserDefaults::standard().removeObject(Global::UserDefaults::selectedSidebarItemIndex());
    }

    static SideboardViewController* sideboardOf(OpenWindow& open)
    {
        return qobject_cast<SideboardViewController*>(open.split->sidebarItem()->viewController());
    }

    OpenWindow& openOnTab(int storedIndex, std::unique_ptr<Document> document = Document::make())
    {
        // Set before the window opens, because the sideboard takes its first tab from the document
        // as it appears.
        document->setCurrentTabIndex(storedIndex);
        OpenWindow& open = openWindow(std::move(document));
        EXPECT_TRUE(TestSupport::waitFor([&] { return sideboardOf(open)->isViewAppeared(); }));
        return open;
    }

    static bool defaultWritten()
    {
        // Asks whether a value is stored and not which one: a stored 0 and an absent value would
        // both read as 0.
        return UserDefaults::standard().hasStoredValue(Global::UserDefaults::selectedSidebarItemIndex());
    }

    // One precise horizontal scroll event in the tab area of a window's sideboard.
    static void swipe(SideboardViewController* sideboard, int deltaX, int deltaY = 0)
    {
        auto* area = sideboard->view()->findChild<TWSwipeView*>();
        ASSERT_TRUE(area);
        const QPointF inside(area->width() / 2.0, area->height() / 2.0);
        // Each event carries the ScrollUpdate phase, whatever the delta; a zero delta is how these
        // tests end a gesture. sendEvent delivers at once, so the caller can check the result
        // straight away.
        QWheelEvent event(inside, area->mapToGlobal(inside), QPoint(deltaX, deltaY),
            QPoint(deltaX, deltaY) * 8, Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(area, &event);
    }
};

TEST_F(SideboardViewControllerTest, OpensOnTheStoredTabWhenItNamesOneAndRecordsNothing)
{
    // The five tabs are numbered 0 to 4. Stored values of -1, -2 and 7 name none of them and fall
    // back to tab 0, while 3 and 4 are used as they are.
    const std::pair<int, int> cases[] = { { -1, 0 }, { 7, 0 }, { -2, 0 }, { 3, 3 }, { 4, 4 } };
    for (const auto& [stored, expected] : cases) {
        OpenWindow& open = openOnTab(stored);
        SideboardViewController* sideboard = sideboardOf(open);
        EXPECT_EQ(sideboard->selectedIndex(), expected) << stored;
        EXPECT_EQ(sideboard->activeButton(), sideboard->allButtons().value(expected)) << stored;
        EXPECT_TRUE(sideboard->panel(expected)->isViewAppeared()) << stored;
        // The fallback is only shown, not written back: a document that stored 7 still holds 7
        // afterwards.
        EXPECT_EQ(open.document->currentTabIndex(), stored);
        EXPECT_FALSE(open.document->isDocumentEdited()) << stored;
        EXPECT_FALSE(defaultWritten()) << stored;
    }
}

TEST_F(SideboardViewControllerTest, EveryRoadStoresTheTabInTheDocumentOnlyTheButtonWritesTheDefault)
{
    struct Road {
        const char* name;
        std::function<void(SideboardViewController*, OpenWindow&)> go;
        bool writesDefault;
    };
    const Road roads[] = {
        { "button", [](SideboardViewController* s, OpenWindow&) { s->switchToItem(s->binButton()); }, true },
        { "index", [](SideboardViewController* s, OpenWindow&) { s->selectTab(1); }, false },
        { "swipe",
            [](SideboardViewController*, OpenWindow& open) {
                // This road posts the notification itself, with the window as sender; real wheel
                // events have a test of their own below.
                NotificationCenter::defaultCenter().post(
                    NotificationName::advanceSideboardTab(), open.window);
            },
            false },
    };
    // Only a file that keeps the tab (the application's own formats) is marked edited for it;
    // a plain-text file is not rewritten for a panel switch.
    const struct {
        const char* name;
        std::function<std::unique_ptr<Document>()> make;
        bool marksEdited;
    } kinds[] = {
        { "tarnwick file",
            [] {
                std::unique_ptr<Document> made(Document::make<TarnwickZipDocument>());
                // Only the path is set and nothing is written there. It makes this a document with
                // a file, unlike the untitled case.
                made->setFilePath(
                    QDir(TestSupport::temporaryHome()).filePath(QStringLiteral("never-written.tarnwick")));
                return made;
            },
            true },
        { "fountain file",
            [] {
                std::unique_ptr<Document> made(Document::make<FountainDocument>());
                made->setFilePath(
                    QDir(TestSupport::temporaryHome()).filePath(QStringLiteral("never-written.fountain")));
                return made;
            },
            false },
        { "untitled", [] { return std::unique_ptr<Document>(Document::make()); }, false },
    };
    for (const auto& kind : kinds)
        for (const Road& road : roads) {
            // The button road writes the default, so it has to be cleared before each combination
            // or the next one would find it.
            UserDefaults::standard().removeObject(Global::UserDefaults::selectedSidebarItemIndex());
            OpenWindow& open = openOnTab(0, kind.make());
            SideboardViewController* sideboard = sideboardOf(open);
            road.go(sideboard, open);
            EXPECT_EQ(sideboard->selectedIndex(), 1) << road.name;
            EXPECT_EQ(sideboard->activeButton(), sideboard->binButton()) << road.name;
            EXPECT_EQ(open.document->currentTabIndex(), 1) << road.name;
            EXPECT_EQ(open.document->isDocumentEdited(), kind.marksEdited) << road.name << " " << kind.name;
            EXPECT_EQ(defaultWritten(), road.writesDefault) << road.name;
            // The old panel went off screen before the new one came.
            EXPECT_FALSE(sideboard->panel(0)->isViewAppeared()) << road.name;
            EXPECT_TRUE(sideboard->panel(1)->isViewAppeared()) << road.name;
        }
}

TEST_F(SideboardViewControllerTest, SelectionsOutOfRangeChangeNothing)
{
    OpenWindow& first = openOnTab(0);
    OpenWindow& last = openOnTab(4);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // There is no wrap-around: going back from tab 0 and forward from tab 4 both stay put.
    center.post(NotificationName::retractSideboardTab(), first.window);
    center.post(NotificationName::advanceSideboardTab(), last.window);
    // 5 is one past the last tab and -1 one before the first.
    sideboardOf(first)->selectTab(5);
    sideboardOf(first)->selectTab(-1);
    EXPECT_EQ(sideboardOf(first)->selectedIndex(), 0);
    EXPECT_EQ(sideboardOf(last)->selectedIndex(), 4);
    EXPECT_FALSE(first.document->isDocumentEdited());
    EXPECT_FALSE(last.document->isDocumentEdited());
}

TEST_F(SideboardViewControllerTest, ASwipePastTheThresholdSwitchesOnceInItsOwnWindowOnly)
{
    OpenWindow& mine = openOnTab(1);
    OpenWindow& other = openOnTab(1);
    SideboardViewController* sideboard = sideboardOf(mine);

    swipe(sideboard, 30); // not past the threshold; the gesture is spent
    // Well past the threshold, but it belongs to the gesture that the 30 already used up, so the
    // tab stays at 1.
    swipe(sideboard, 80);
    EXPECT_EQ(sideboard->selectedIndex(), 1);

    swipe(sideboard, 0); // the gesture ends
    // 31 is just past the threshold and moves from tab 1 to 2. The 90 that follows is in the same
    // gesture and must not move on to 3.
    swipe(sideboard, 31);
    swipe(sideboard, 90);
    EXPECT_EQ(sideboard->selectedIndex(), 2);

    swipe(sideboard, 0);
    // A negative delta goes the other way, from tab 2 back to 1.
    swipe(sideboard, -31);
    EXPECT_EQ(sideboard->selectedIndex(), 1);
    EXPECT_EQ(sideboardOf(other)->selectedIndex(), 1);
    EXPECT_FALSE(other.document->isDocumentEdited());
    EXPECT_FALSE(defaultWritten());
}

TEST_F(SideboardViewControllerTest, BecomingMainWritesThatWindowsTab)
{
    OpenWindow& first = openOnTab(2);
    OpenWindow& second = openOnTab(4);
    Q_UNUSED(second)
    NotificationCenter::defaultCenter().post(Window::didBecomeMainNotification(), first.window);
    // The second window was opened later and shows tab 4, so a 2 here proves that the window named
    // by the notification decides.
    EXPECT_EQ(UserDefaults::standard().integerForKey(Global::UserDefaults::selectedSidebarItemIndex()), 2);
}

TEST_F(SideboardViewControllerTest, ButtonsFollowTheDocumentModeAndPanelsTheDocument)
{
    std::unique_ptr<Document> document = Document::make();
    document->setMode(DocumentMode::markdown);
    OpenWindow& open = openWindow(std::move(document));
    SideboardViewController* sideboard = sideboardOf(open);
    ASSERT_TRUE(TestSupport::waitFor([&] { return sideboard->isViewAppeared(); }));
    EXPECT_EQ(sideboard->statisticsButton()->mode(), ModeType::markdown);
    EXPECT_EQ(sideboard->locationsButton()->mode(), ModeType::markdown);
    open.document->setMode(DocumentMode::fountain);
    // Read right after setMode, so the buttons must follow the mode at once and not only when the
    // panel next appears.
    EXPECT_EQ(sideboard->statisticsButton()->mode(), ModeType::fountain);
    EXPECT_EQ(sideboard->locationsButton()->mode(), ModeType::fountain);

    // Has to hold before the loops below, which use panel(index) without a null check.
    ASSERT_EQ(sideboard->tabView()->tabViewItems().size(), 5);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(sideboard->panel(index)->representedObject(), open.document.get()) << index;
    // Taking the document away must clear it from all five panels, including those that are not on
    // screen.
    sideboard->setRepresentedObject(nullptr);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(sideboard->panel(index)->representedObject(), nullptr) << index;
}

} // namespace SideboardViewControllerTests
