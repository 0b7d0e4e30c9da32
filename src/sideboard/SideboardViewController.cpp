/*
 * Builds a button row above a tab view and keeps three things in step: the shown panel, the active
 * button with its dot, and the tab index stored in the document. loadView() makes the widgets,
 * viewDidLoad() fills the tab view from the scene registry, and each appearance picks the starting
 * tab and then subscribes to the tab, mode and window notifications. Every selection goes through
 * showTab(), which does nothing when the index has no panel. Buttons, panels and stored index
 * share one numbering, so the order of the button lists must match panelIdentifiers().
 */
#include "sideboard/SideboardViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/TabViewController.h"
#include "platform/widgets/Window.h"
#include "sideboard/TWSwipeView.h"
#include "sideboard/model/SideboardRules.h"
#include "ui/BinButton.h"
#include "ui/ContainerView.h"
#include "ui/DotView.h"
#include "ui/LocationsButton.h"
#include "ui/NavButton.h"
#include "ui/ScratchpadButton.h"
#include "ui/StatisticsButton.h"
#include "ui/ToolbarView.h"
#include "ui/model/ThemePalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tw {

namespace {

constexpr int toolbarHeight = 40;
constexpr int buttonSize = 36;

} // namespace

SideboardViewController::SideboardViewController(QObject* parent)
    : TarnwickViewController(parent)
{
}

SideboardViewController::~SideboardViewController()
{
    // The observers' callbacks capture this, so none may stay registered past the host's life.
    removeObservers();
}

const QStringList& SideboardViewController::panelIdentifiers()
{
    static const QStringList identifiers { QStringLiteral("Navigator"), QStringLiteral("Bin"),
        QStringLiteral("Statistics"), QStringLiteral("Assets"), QStringLiteral("Scratchpad") };
    return identifiers;
}

void SideboardViewController::loadView()
{
    auto* root = new ContainerView;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbarView = new ToolbarView(root);
    m_toolbarView->setFixedHeight(toolbarHeight);
    auto* row = new QHBoxLayout(m_toolbarView);
    // The 2-pixel bottom margin leaves 38 of the toolbar's 40 pixels for the 36-pixel buttons.
    row->setContentsMargins(8, 0, 8, 2);
    row->setSpacing(0);
    m_navigatorButton = new NavButton(m_toolbarView);
    m_binButton = new BinButton(m_toolbarView);
    m_statisticsButton = new StatisticsButton(m_toolbarView);
    m_locationsButton = new LocationsButton(m_toolbarView);
    m_scratchpadButton = new ScratchpadButton(m_toolbarView);
    const QStringList tips { tr("Navigator"), tr("Bin"), tr("Statistics"), tr("Assets"), tr("Scratchpad") };
    const QList<ActivatableButton*> buttons { m_navigatorButton, m_binButton, m_statisticsButton,
        m_locationsButton, m_scratchpadButton };
    for (int position = 0; position < buttons.size(); ++position) {
        ActivatableButton* button = buttons[position];
        // The position doubles as the tab index, which switchToItem() reads back from the button.
        button->setPosition(position);
        button->setFixedSize(buttonSize, buttonSize);
        button->setToolTip(tips[position]);
        button->setAction([this, button] { switchToItem(button); });
        // One stretch before each button and one after the last space them evenly: a 316-pixel
        // toolbar keeps 300 after its margins, five buttons take 180, and the six stretches share
        // 120, 20 pixels each.
        row->addStretch(1);
        row->addWidget(button);
    }
    row->addStretch(1);
    // The dot lies outside the row's layout, under whichever button is active.
    m_selection.attach(m_toolbarView);
    m_toolbarView->installEventFilter(this);
    column->addWidget(m_toolbarView);

    m_containerView = new TWSwipeView(root);
    auto* area = new QVBoxLayout(m_containerView);
    area->setContentsMargins(0, 0, 0, 0);
    m_tabView = new TabViewController(this);
    m_tabView->view()->setObjectName(QStringLiteral("SideboardTabView"));
    area->addWidget(m_tabView->view());
    column->addWidget(m_containerView, 1);
    setView(root);
    awakeViewsFromNib(root);
}

void SideboardViewController::viewDidLoad()
{
    TarnwickViewController::viewDidLoad();
    // updateColors() walks this list too, so the buttons get no theme colours before it is filled.
    m_allButtons
        = { m_navigatorButton, m_binButton, m_statisticsButton, m_locationsButton, m_scratchpadButton };
    addChildViewController(m_tabView);
    loadTabs();
}

void SideboardViewController::loadTabs()
{
    const SceneRegistry& scenes = SceneRegistry::shared();
    for (const QString& identifier : panelIdentifiers()) {
        std::unique_ptr<ViewController> panel
            = scenes.instantiateController<ViewController>(QStringLiteral("Sideboard"), identifier);
        // Every panel scene is registered with the application's scenes; a missing one is a
        // fault of the build, and the tab is left out rather than taking the host down.
        if (!panel)
            continue;
        // The panel has its represented object before the tab view first sees it.
        panel->setRepresentedObject(representedObject());
        m_tabView->addTabViewItem(panel.release(), identifier, identifier);
    }
}

// Doubles as the bounds check for the other methods: -1, an index past the last panel, and a call
// before loadView() all give nullptr.
ViewController* SideboardViewController::panel(int index) const
{
    if (!m_tabView)
        return nullptr;
    const QList<TabViewController::TabViewItem> items = m_tabView->tabViewItems();
    return index >= 0 && index < items.size() ? items[index].viewController : nullptr;
}

int SideboardViewController::selectedIndex() const
{
    return m_tabView ? m_tabView->selectedTabViewItemIndex() : -1;
}

void SideboardViewController::setRepresentedObject(QObject* object)
{
    TarnwickViewController::setRepresentedObject(object);
    // The object can be set before the view loads; loadTabs() then hands it to the panels.
    if (!m_tabView)
        return;
    for (const TabViewController::TabViewItem& item : m_tabView->tabViewItems())
        item.viewController->setRepresentedObject(representedObject());
}

void SideboardViewController::viewWillAppear()
{
    TarnwickViewController::viewWillAppear();
    if (!m_selection.activeButton())
        m_selection.select(m_navigatorButton, false);
    const int count = m_tabView->tabViewItems().size();
    const Document* shown = document();
    // Without a document -1 is passed in, so initialTabIndex() has to choose a tab from the count
    // alone.
    const int index = SideboardRules::initialTabIndex(shown ? shown->currentTabIndex() : -1, count);
    showTab(index);
    // value() yields a null button for an index outside the list instead of asserting.
    m_selection.select(m_allButtons.value(index), false);
}

void SideboardViewController::viewDidAppear()
{
    TarnwickViewController::viewDidAppear();
    // A second appearance without a disappearance between would otherwise register each callback
    // twice, and one swipe would move two tabs.
    removeObservers();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Tab notifications are observed from every sender, so stepTab() has to compare the window
    // itself.
    m_observers.append(center.addObserver(NotificationName::advanceSideboardTab(), nullptr, this,
        [this](const Notification& notification) { advanceTab(notification); }));
    m_observers.append(center.addObserver(NotificationName::retractSideboardTab(), nullptr, this,
        [this](const Notification& notification) { retractTab(notification); }));
    if (representedObject())
        m_observers.append(center.addObserver(NotificationName::documentModeDidChange(), representedObject(),
            this, [this](const Notification&) { configureButtonsBasedOnDocumentSyntax(); }));
    // The mode may have changed while nothing was observed, so the buttons are set once by hand.
    configureButtonsBasedOnDocumentSyntax();
    if (Window* own = window())
        m_observers.append(center.addObserver(Window::didBecomeMainNotification(), own, this,
            [this](const Notification& notification) { saveSidebarTabState(&notification); }));
}

void SideboardViewController::viewWillDisappear()
{
    TarnwickViewController::viewWillDisappear();
    removeObservers();
}

void SideboardViewController::removeObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (NotificationCenter::Token token : std::as_const(m_observers))
        center.removeObserver(token);
    m_observers.clear();
}

void SideboardViewController::showTab(int index)
{
    if (ViewController* shown = panel(index)) {
        // The object goes in first because selecting the tab triggers the panel's appearance
        // calls, which may read it.
        shown->setRepresentedObject(representedObject());
        m_tabView->setSelectedTabViewItemIndex(index);
    }
}

bool SideboardViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The row lays its buttons out when it gets its size; the dot follows at once.
    if (watched == m_toolbarView
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        m_selection.recenterDot();
    // The event is only observed; the base class still decides whether to filter it.
    return TarnwickViewController::eventFilter(watched, event);
}

void SideboardViewController::recordSelection(int index)
{
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
    // Without a document the selection still shows, but nothing is stored.
    if (Document* shown = document()) {
        shown->setCurrentTabIndex(index);
        shown->noteViewStateChange();
    }
}

void SideboardViewController::switchToItem(ActivatableButton* button)
{
    // Checked before the dot moves, so a button without a panel leaves the toolbar and the tab
    // unchanged.
    if (!button || !panel(int(button->position())))
        return;
    const int index = int(button->position());
    m_selection.select(button, true);
    showTab(index);
    // Reads the index back from the tab view, so it must come after showTab().
    saveSidebarTabState();
    recordSelection(index);
}

void SideboardViewController::selectTab(int index)
{
    if (!panel(index))
        return;
    showTab(index);
    m_selection.select(m_allButtons.value(index), true);
    recordSelection(index);
}

void SideboardViewController::advanceTab(const Notification& notification)
{
    stepTab(notification, 1);
}

void SideboardViewController::retractTab(const Notification& notification)
{
    stepTab(notification, -1);
}

void SideboardViewController::stepTab(const Notification& notification, int step)
{
    if (!isOwnWindow(notification.object))
        return;
    // Without a selected tab the index is -1, and a forward step from it would wrongly give tab 0.
    const int current = selectedIndex();
    if (current < 0)
        return;
    // From tab 4 of five a step of 1 gives 5, from tab 0 a step of -1 gives -1, and panel() has
    // neither, so the swipe is dropped.
    const int target = current + step;
    if (!panel(target))
        return;
    showTab(target);
    m_selection.select(m_allButtons.value(target), true);
    recordSelection(target);
}

bool SideboardViewController::isOwnWindow(const QObject* object) const
{
    // A notification names a window, or none for a host that is in no window either.
    return object == static_cast<const QObject*>(window());
}

void SideboardViewController::saveSidebarTabState(const Notification* notification)
{
    if (notification && !isOwnWindow(notification->object))
        return;
    // With no tab selected the stored default is kept as it was.
    const int index = selectedIndex();
    if (index < 0)
        return;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(Global::UserDefaults::selectedSidebarItemIndex(), index);
    defaults.synchronize();
}

void SideboardViewController::configureButtonsBasedOnDocumentSyntax()
{
    const Document* shown = document();
    if (!shown)
        return;
    // Every mode other than Fountain, plain text included, uses the buttons' Markdown setting.
    const ModeType mode = shown->mode() == DocumentMode::fountain ? ModeType::fountain : ModeType::markdown;
    m_statisticsButton->setMode(mode);
    m_locationsButton->setMode(mode);
}

void SideboardViewController::updateColors()
{
    TarnwickViewController::updateColors();
    // A theme change can arrive before loadView(), when the toolbar and button pointers are still
    // null.
    if (!isViewLoaded())
        return;
    const Theme& current = *theme();
    if (auto* root = qobject_cast<ContainerView*>(viewIfLoaded()))
        root->setBackgroundColor(current.sidebarBackgroundColor());
    for (ActivatableButton* button : std::as_const(m_allButtons)) {
        button->setActiveColor(ThemePalette::sidebarGlyphActive(current));
        button->setInactiveColor(ThemePalette::sidebarGlyph(current));
    }
    if (DotView* dot = m_selection.dotView())
        dot->setColor(ThemePalette::sidebarGlyphActive(current));
    m_toolbarView->setBorderColor(current.sidebarBorderColor());
    m_toolbarView->update();
}

} // namespace tw
