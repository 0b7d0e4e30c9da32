/*
 * Checks the manager that turns identifiers into touch bar items and carries touches to the
 * window's controllers, the launch screen, the export command and the sprint timer. Items take
 * their look from the manager's state when they are made, so a test changes the state, makes a new
 * item or bar and reads that. Touches are played with perform, and their effect shows in recorded
 * calls, in the timer or in the number of update notifications. Controllers are registered as an
 * owner object plus hooks, and a hook no longer runs once its owner has gone.
 */
#include "window/TouchBarManager.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "progress/model/SprintTimer.h"

#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace tw;

namespace TouchBarManagerTests {

// A manager over a sprint timer whose clock moves by hand; the window controllers it acts on
// are plain objects whose hooks record what was asked of them.
class TouchBarManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The observer counts requests to rebuild the bars. The expected object is null: the
        // request is addressed to everyone and names no single window.
        m_updates = NotificationCenter::defaultCenter().addObserver(NotificationName::updateTouchBars(),
            nullptr, &m_observer, [this](const Notification& notification) {
                EXPECT_EQ(notification.object, nullptr);
                ++m_updateCount;
            });
    }

    // The callback captures the fixture and must not stay registered after it. The export command
    // is static and may hold references to a test's local variables, so it is reset for the same
    // reason.
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(m_updates);
        TouchBarManager::setExportAsPDFCommand(nullptr);
    }

    // Registers `owner` as the tab controller, sideboard and main container of `manager`,
    // recording each call with `tag` in front.
    void registerWindow(TouchBarManager& manager, QObject& owner, const QString& tag)
    {
        // The owner tells the manager whether the hooks may still be called. The last hook answers
        // which document the tab shows; null here means these windows have nothing to export.
        manager.setMainTabViewController(
            { &owner, [this, tag] { m_calls.append(tag + QStringLiteral(" editor")); },
                [this, tag] { m_calls.append(tag + QStringLiteral(" preview")); }, [] { return nullptr; } });
        manager.setSidebarViewController({ &owner, [this, tag](int index) {
                                              m_calls.append(
                                                  tag + QStringLiteral(" sidebar ") + QString::number(index));
                                          } });
        manager.setMainContainerViewController(
            { &owner, [this, tag] { m_calls.append(tag + QStringLiteral(" close bar")); } });
    }

    // Declared before the timer, which is built from it, so it exists first and is destroyed last.
    ManualTimerScheduler m_scheduler;
    SprintTimer m_timer { m_scheduler };
    QObject m_observer;
    NotificationCenter::Token m_updates = 0;
    int m_updateCount = 0;
    QStringList m_calls;
};

// Every identifier the manager names makes an item of its own that the user can tell apart on
// the bar and in the customisation palette, and that does something; a name it does not know,
// however close to one it does, makes nothing.
TEST_F(TouchBarManagerTest, EveryIdentifierMakesItsItemAndNoOtherDoes)
{
    TouchBarManager manager(&m_timer);
    // Kept by hand: an identifier added to the manager is covered only once it is listed here too.
    const QStringList identifiers { TouchBarManager::mainItem(), TouchBarManager::sidebarItem(),
        TouchBarManager::saveAsPDFItem(), TouchBarManager::dodarIzorizItem(),
        TouchBarManager::dodarIzorizDurationLabelItem(), TouchBarManager::dodarIzorizDurationPickerItem(),
        TouchBarManager::dodarIzorizGoItem(), TouchBarManager::activeDodarIzorizItem(),
        TouchBarManager::launchNewDocumentItem(), TouchBarManager::launchGettingStartedItem(),
        TouchBarManager::launchBrowseItem(), TouchBarManager::launchOpenItem() };
    QStringList labels;
    for (const QString& identifier : identifiers) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_EQ(identifiers.count(identifier), 1) << "an identifier names one item";
        // The customisation identifier names the bar as a whole and must not double as the name of
        // an item.
        EXPECT_NE(identifier, TouchBarManager::touchBarCustomizationIdentifier());
        const std::unique_ptr<TouchBarItem> item = manager.makeItem(identifier);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->identifier(), identifier);
        EXPECT_FALSE(item->customizationLabel.isEmpty());
        EXPECT_FALSE(labels.contains(item->customizationLabel)) << "the palette tells the items apart";
        labels.append(item->customizationLabel);
        // It shows something, and what it shows is what a touch acts on.
        if (item->kind() == TouchBarItem::Kind::Popover) {
            EXPECT_FALSE(item->imageName.isEmpty());
            ASSERT_TRUE(item->popoverTouchBar);
            EXPECT_FALSE(item->popoverTouchBar->items().isEmpty());
            // A popover acts by opening its own bar, so the checks on view and action below do not
            // apply to it.
            continue;
        }
        ASSERT_EQ(item->kind(), TouchBarItem::Kind::Custom);
        switch (item->view) {
        case TouchBarItem::View::Button:
            // A button may show a title, a picture or both; only showing neither fails.
            EXPECT_FALSE(item->title.isEmpty() && item->imageName.isEmpty());
            EXPECT_TRUE(bool(item->action));
            break;
        case TouchBarItem::View::SegmentedControl:
            EXPECT_FALSE(item->segmentLabels.isEmpty() && item->segmentImageNames.isEmpty());
            EXPECT_TRUE(bool(item->action));
            break;
        case TouchBarItem::View::Label:
            EXPECT_FALSE(item->title.isEmpty());
            EXPECT_FALSE(item->action) << "a label only tells";
            break;
        case TouchBarItem::View::None:
            ADD_FAILURE() << "shows nothing";
            break;
        }
        // Marked, if at all, with the one accent colour.
        EXPECT_TRUE(!item->bezelColor.isValid() || item->bezelColor == TouchBarManager::accentColor());
    }
    // Near misses for an exact, case-sensitive match: one letter too many, the name in capitals,
    // the identifier of the bar itself and a null string.
    for (const QString& unknown :
        { TouchBarManager::mainItem() + u"x"_qs, TouchBarManager::mainItem().toUpper(),
            TouchBarManager::touchBarCustomizationIdentifier(), QString() })
        EXPECT_FALSE(manager.makeItem(unknown)) << unknown.toStdString();
}

TEST_F(TouchBarManagerTest, SegmentedControlsShowTheCachedState)
{
    // The preference is there only while the constructor runs and is removed straight after. An
    // item made later that still shows segment 3, links, proves the value came from the manager's
    // own copy, and no setting is left for other tests.
    UserDefaults::standard().set(Global::UserDefaults::selectedSidebarItemIndex(), 3);
    TouchBarManager manager(&m_timer);
    UserDefaults::standard().removeObject(Global::UserDefaults::selectedSidebarItemIndex());

    const std::unique_ptr<TouchBarItem> sidebar = manager.makeItem(TouchBarManager::sidebarItem());
    EXPECT_EQ(sidebar->segmentImageNames,
        QStringList({ u"navigator"_qs, u"bin"_qs, u"stats"_qs, u"links"_qs, u"scratchpad"_qs }));
    EXPECT_EQ(sidebar->selectedSegment, 3) << "read once when the manager is made";

    const std::unique_ptr<TouchBarItem> editing = manager.makeItem(TouchBarManager::mainItem());
    EXPECT_EQ(editing->segmentImageNames, QStringList({ u"edit"_qs, u"preview"_qs }));
    EXPECT_EQ(editing->selectedSegment, 0);
    // Segment 0 is edit and 1 is preview, so an inactive edit button selects 1. A new item is made
    // to see it, since an item holds the selection it was made with.
    manager.setEditButtonIsActive(false);
    EXPECT_EQ(manager.makeItem(TouchBarManager::mainItem())->selectedSegment, 1);

    const std::unique_ptr<TouchBarItem> picker
        = manager.makeItem(TouchBarManager::dodarIzorizDurationPickerItem());
    EXPECT_EQ(picker->segmentLabels,
        QStringList({ u"90 minutes"_qs, u"60 minutes"_qs, u"30 minutes"_qs, u"15 minutes"_qs }));
    EXPECT_EQ(picker->selectedSegment, 0);
    // With five durations the labels follow the new list: index 2 was 30 minutes and is now 45.
    manager.setDodarIzorizDurations({ 90, 60, 45, 30, 15 });
    manager.setSelectedDodarIzorizDurationIndex(2);
    const std::unique_ptr<TouchBarItem> longer
        = manager.makeItem(TouchBarManager::dodarIzorizDurationPickerItem());
    EXPECT_EQ(longer->segmentLabels.value(2), u"45 minutes");
    EXPECT_EQ(longer->selectedSegment, 2);
    // A touch only records the choice.
    longer->perform(3);
    EXPECT_EQ(manager.selectedDodarIzorizDurationIndex(), 3);
    // Covers the setters above as well: neither they nor the touch on the picker asked for the
    // bars to be rebuilt.
    EXPECT_EQ(m_updateCount, 0);
}

TEST_F(TouchBarManagerTest, BarsOfTheDocumentWindowAndTheSprintPopover)
{
    TouchBarManager manager(&m_timer);
    // The first list is what the bar shows by default, the second what the user may add when
    // customising it.
    const std::unique_ptr<TouchBar> bar = manager.makeTouchBar(
        { TouchBarManager::sidebarItem(), TouchBar::fixedSpaceLarge(), TouchBarManager::mainItem(),
            TouchBar::flexibleSpace(), TouchBar::otherItemsProxy() },
        { TouchBarManager::sidebarItem(), TouchBarManager::mainItem() });
    EXPECT_EQ(bar->customizationIdentifier, u"com.fernvaleworks.Tarnwick.touchBar");
    QStringList shown;
    // An identifier without an item would be missing from this list, so the comparison also proves
    // that the spaces and the proxy for other items are made.
    for (TouchBarItem* item : bar->items())
        shown.append(item->identifier());
    EXPECT_EQ(shown, bar->defaultItemIdentifiers) << "every item of the window's bar exists";

    const std::unique_ptr<TouchBar> editor = manager.makeTouchBar(
        { TouchBarManager::dodarIzorizItem() }, { TouchBarManager::dodarIzorizItem() });
    TouchBarItem* sprint = editor->item(TouchBarManager::dodarIzorizItem());
    ASSERT_TRUE(sprint);
    EXPECT_EQ(sprint->kind(), TouchBarItem::Kind::Popover);
    // The manager remembers the popover item it made last, which lets the Go button inside close
    // it.
    EXPECT_EQ(manager.dodarIzorizPopoverItem(), sprint);
    ASSERT_TRUE(sprint->popoverTouchBar);
    EXPECT_EQ(sprint->popoverTouchBar->defaultItemIdentifiers,
        QStringList({ TouchBarManager::dodarIzorizDurationLabelItem(),
            TouchBarManager::dodarIzorizDurationPickerItem(), TouchBar::flexibleSpace(),
            TouchBarManager::dodarIzorizGoItem() }));
    // Nothing is offered for customising here: the popover's bar is fixed. The 4 items counted
    // next include the flexible space.
    EXPECT_TRUE(sprint->popoverTouchBar->customizationAllowedItemIdentifiers.isEmpty());
    EXPECT_EQ(sprint->popoverTouchBar->items().size(), 4);
}

// Plays one sprint from the choice to the stop, with the editor bar rebuilt in between as a window
// would do it. Each step that changes the running state must ask for exactly one update of the
// bars.
TEST_F(TouchBarManagerTest, GoStartsTheChosenSprintAndStopEndsIt)
{
    TouchBarManager manager(&m_timer);
    QObject window;
    registerWindow(manager, window, u"A"_qs);
    std::unique_ptr<TouchBar> editor = manager.makeTouchBar(
        { TouchBarManager::dodarIzorizItem() }, { TouchBarManager::dodarIzorizItem() });
    TouchBarItem* sprint = editor->item(TouchBarManager::dodarIzorizItem());
    // Kept past the editor bar's rebuild below.
    const std::shared_ptr<TouchBar> popover = sprint->popoverTouchBar;

    // Index 2 of 90, 60, 30 and 15 minutes is 30 minutes, and the timer is given 30 * 60 = 1800
    // seconds.
    popover->item(TouchBarManager::dodarIzorizDurationPickerItem())->perform(2);
    popover->item(TouchBarManager::dodarIzorizGoItem())->perform();
    EXPECT_TRUE(m_timer.isRunning());
    EXPECT_EQ(m_timer.duration(), 1800.0);
    // The value runs down from the full duration, so right after the start it equals 1800 and not
    // 0.
    EXPECT_EQ(m_timer.elapsedTime(), 1800.0);
    EXPECT_EQ(sprint->dismissCount(), 1);
    EXPECT_EQ(m_updateCount, 1);

    // The editor's bar is rebuilt with the stop item; the old popover item is gone.
    editor = manager.makeTouchBar({ TouchBarManager::activeDodarIzorizItem() }, {});
    EXPECT_EQ(manager.dodarIzorizPopoverItem(), nullptr);
    m_scheduler.advance(1.0);
    editor->item(TouchBarManager::activeDodarIzorizItem())->perform();
    EXPECT_FALSE(m_timer.isRunning());
    EXPECT_EQ(m_calls, QStringList { u"A close bar"_qs });
    EXPECT_EQ(m_updateCount, 2);

    // An index out of range launches nothing.
    for (int index : { -1, 4 }) {
        // Valid indexes run from 0 to 3, so these are the nearest ones outside. The popover's bar
        // still works because the shared pointer kept it past the rebuild.
        manager.setSelectedDodarIzorizDurationIndex(index);
        popover->item(TouchBarManager::dodarIzorizGoItem())->perform();
        EXPECT_FALSE(m_timer.isRunning()) << index;
    }
    EXPECT_EQ(m_updateCount, 2);
}

TEST_F(TouchBarManagerTest, ActionsReachOnlyTheWindowWhoseBarWasTouched)
{
    // Two windows, each holding its own manager; B loaded after A.
    QObject windowA;
    QObject windowB;
    auto* managerA = new TouchBarManager(&m_timer, nullptr, &windowA);
    auto* managerB = new TouchBarManager(&m_timer, nullptr, &windowB);
    EXPECT_EQ(&TouchBarManager::forWindow(&windowA), managerA);
    EXPECT_EQ(&TouchBarManager::forWindow(&windowB), managerB);
    // Without a window the lookup falls back to the shared manager.
    EXPECT_EQ(&TouchBarManager::forWindow(nullptr), &TouchBarManager::shared());
    registerWindow(*managerA, windowA, u"A"_qs);
    registerWindow(*managerB, windowB, u"B"_qs);

    const QStringList items { TouchBarManager::sidebarItem(), TouchBarManager::mainItem() };
    // Both bars exist before the first touch, so an action that went to the window registered last
    // would show up as B where A is expected.
    const std::unique_ptr<TouchBar> barA = managerA->makeTouchBar(items, items);
    const std::unique_ptr<TouchBar> barB = managerB->makeTouchBar(items, items);
    barA->item(TouchBarManager::mainItem())->perform(1);
    barA->item(TouchBarManager::sidebarItem())->perform(2);
    barB->item(TouchBarManager::mainItem())->perform(0);
    // The control has segments 0 and 1 only. A touch on 7 adds no call, which is why three entries
    // are expected from four touches.
    barA->item(TouchBarManager::mainItem())->perform(7);
    EXPECT_EQ(m_calls, QStringList({ u"A preview"_qs, u"A sidebar 2"_qs, u"B editor"_qs }));
}

TEST_F(TouchBarManagerTest, ActionsWithoutTheirControllerDoNothing)
{
    TouchBarManager manager(&m_timer);
    // Both lists are empty, yet the items below can be had: asking the bar for an identifier makes
    // its item on demand.
    std::unique_ptr<TouchBar> bar = manager.makeTouchBar({}, {});
    // No window controllers at all.
    bar->item(TouchBarManager::mainItem())->perform(1);
    bar->item(TouchBarManager::sidebarItem())->perform(1);
    bar->item(TouchBarManager::saveAsPDFItem())->perform();
    // Open starts out disabled, and a disabled item ignores a touch. Enabling it by hand lets the
    // touch go through to the point where the launch screen is missing.
    bar->item(TouchBarManager::launchOpenItem())->enabled = true;
    bar->item(TouchBarManager::launchOpenItem())->perform();

    // Controllers that have gone.
    bar = manager.makeTouchBar({}, {});
    {
        // The window dies at the end of this block while its hooks are still registered, so the
        // touches after it meet an owner that has gone.
        QObject window;
        registerWindow(manager, window, u"gone"_qs);
    }
    bar->item(TouchBarManager::mainItem())->perform(1);
    bar->item(TouchBarManager::sidebarItem())->perform(1);
    bar->item(TouchBarManager::activeDodarIzorizItem())->perform();
    EXPECT_TRUE(m_calls.isEmpty()) << m_calls.join(QStringLiteral(", ")).toStdString();

    // A bar that outlives its manager keeps items that do nothing and makes no more.
    auto* temporary = new TouchBarManager(&m_timer);
    QObject window;
    registerWindow(*temporary, window, u"T"_qs);
    std::unique_ptr<TouchBar> orphan = temporary->makeTouchBar({}, {});
    // Fetched while the manager is alive, because items are made on demand. This one belongs to
    // the bar and survives the delete; the sidebar item, first asked for afterwards, can no longer
    // be made.
    TouchBarItem* main = orphan->item(TouchBarManager::mainItem());
    delete temporary;
    main->perform(1);
    EXPECT_FALSE(orphan->item(TouchBarManager::sidebarItem()));
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(TouchBarManagerTest, SaveAsPDFExportsTheWindowsDocumentOnly)
{
    QList<Document*> exported;
    TouchBarManager::setExportAsPDFCommand([&](Document& document) { exported.append(&document); });
    const std::unique_ptr<Document> document = Document::make();
    TouchBarManager manager(&m_timer);
    QObject tab;
    Document* represented = nullptr;
    // The editor and preview hooks are left empty, as only the export item is touched. The
    // document hook reads the variable at the time of the touch, so the same item exports nothing
    // at first and the document once it is set.
    manager.setMainTabViewController({ &tab, {}, {}, [&] { return represented; } });
    const std::unique_ptr<TouchBar> preview
        = manager.makeTouchBar({ TouchBarManager::saveAsPDFItem() }, { TouchBarManager::saveAsPDFItem() });
    TouchBarItem* save = preview->item(TouchBarManager::saveAsPDFItem());
    save->perform();
    EXPECT_TRUE(exported.isEmpty()) << "the tab shows no document";
    represented = document.get();
    save->perform();
    EXPECT_EQ(exported, QList<Document*> { document.get() });
}

TEST_F(TouchBarManagerTest, LaunchButtonsFollowTheRecentDocumentSelection)
{
    TouchBarManager manager(&m_timer);
    QObject launch;
    QStringList opened;
    // Builds a hook that notes its name. The name is captured by value because the hook is called
    // long after the argument has gone, the list by reference so that all four hooks write to the
    // same one.
    const auto record = [&](const QString& what) { return [&opened, what] { opened.append(what); }; };
    manager.setLaunchScreenViewController(
        { &launch, record(u"new"_qs), record(u"guide"_qs), record(u"browse"_qs), record(u"open"_qs) });

    const std::unique_ptr<TouchBar> before = manager.makeTouchBar({}, {});
    EXPECT_EQ(
        before->item(TouchBarManager::launchNewDocumentItem())->bezelColor, TouchBarManager::accentColor());
    EXPECT_FALSE(before->item(TouchBarManager::launchOpenItem())->enabled);
    EXPECT_FALSE(before->item(TouchBarManager::launchOpenItem())->bezelColor.isValid());
    // Open is disabled at this point. If the touch went through, the list compared at the end
    // would start with an extra entry.
    before->item(TouchBarManager::launchOpenItem())->perform();

    manager.setLaunchScreenOpenIsActive(true);
    // A fresh bar is needed to see the change. With a recent document selected the accent moves
    // from New to Open, so one of the two is marked at a time.
    const std::unique_ptr<TouchBar> after = manager.makeTouchBar({}, {});
    EXPECT_FALSE(after->item(TouchBarManager::launchNewDocumentItem())->bezelColor.isValid());
    EXPECT_TRUE(after->item(TouchBarManager::launchOpenItem())->enabled);
    EXPECT_EQ(after->item(TouchBarManager::launchOpenItem())->bezelColor, TouchBarManager::accentColor());
    for (const QString& identifier :
        { TouchBarManager::launchNewDocumentItem(), TouchBarManager::launchGettingStartedItem(),
            TouchBarManager::launchBrowseItem(), TouchBarManager::launchOpenItem() })
        after->item(identifier)->perform();
    EXPECT_EQ(opened, QStringList({ u"new"_qs, u"guide"_qs, u"browse"_qs, u"open"_qs }))
        << "a disabled Open does nothing";
}

} // namespace TouchBarManagerTests
