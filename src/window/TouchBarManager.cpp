/*
 * Builds Touch Bar items on request and turns touches into calls on window hooks, the sprint timer
 * or the export command. A bar from makeTouchBar() asks its delegate for an identifier; makeItem()
 * finds the branch for it, copies the cached flags and indexes into a new item and, where the item
 * acts, binds an action. A touch comes back through that action, and a window's hook runs only
 * while its controller exists. Because state is copied when an item is made, a later setter call
 * shows only in items made afterwards, so values have to be set before new bars are requested.
 */
#include "window/TouchBarManager.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "progress/model/SprintTimer.h"

namespace tw {

namespace {

QString itemIdentifier(QStringView suffix)
{
    return QStringLiteral("com.fernvaleworks.Tarnwick.TouchBarItem.") + suffix.toString();
}

// The application installs the export command at start-up; until then the button does nothing.
TouchBarManager::ExportCommand& exportCommand()
{
    // One command serves every manager in the process. The function-local static is built on the
    // first call, so installing a command does not depend on initialisation order between source
    // files, and the returned reference lets the setter assign in place.
    static TouchBarManager::ExportCommand command;
    return command;
}

// Runs a launch window hook while its controller exists.
void runLaunchHook(const TouchBarManager::LaunchScreenTarget& target, const std::function<void()>& hook)
{
    // Calling an empty std::function throws std::bad_function_call, so an unset hook is skipped
    // just like one whose controller has been destroyed.
    if (target.controller && hook)
        hook();
}

} // namespace

const QString& TouchBarManager::mainItem()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // the launch button table in makeItem() does. The other identifier functions work the same
    // way.
    static const QString identifier = itemIdentifier(u"main");
    return identifier;
}

const QString& TouchBarManager::sidebarItem()
{
    static const QString identifier = itemIdentifier(u"sidebar");
    return identifier;
}

const QString& TouchBarManager::saveAsPDFItem()
{
    static const QString identifier = itemIdentifier(u"saveAsPDF");
    return identifier;
}

const QString& TouchBarManager::dodarIzorizItem()
{
    static const QString identifier = itemIdentifier(u"dodarIzoriz");
    return identifier;
}

const QString& TouchBarManager::dodarIzorizDurationLabelItem()
{
    static const QString identifier = itemIdentifier(u"dodarIzoriz.duration.label");
    return identifier;
}

const QString& TouchBarManager::dodarIzorizDurationPickerItem()
{
    static const QString identifier = itemIdentifier(u"dodarIzoriz.duration.picker");
    return identifier;
}

const QString& TouchBarManager::dodarIzorizGoItem()
{
    static const QString identifier = itemIdentifier(u"dodarIzoriz.go");
    return identifier;
}

const QString& TouchBarManager::activeDodarIzorizItem()
{
    static const QString identifier = itemIdentifier(u"activeDodarIzoriz");
    return identifier;
}

const QString& TouchBarManager::launchNewDocumentItem()
{
    static const QString identifier = itemIdentifier(u"LaunchScreen.newDocument");
    return identifier;
}

const QString& TouchBarManager::launchGettingStartedItem()
{
    static const QString identifier = itemIdentifier(u"LaunchScreen.gettingStarted");
    return identifier;
}

const QString& TouchBarManager::launchBrowseItem()
{
    static const QString identifier = itemIdentifier(u"LaunchScreen.browse");
    return identifier;
}

const QString& TouchBarManager::launchOpenItem()
{
    static const QString identifier = itemIdentifier(u"LaunchScreen.open");
    return identifier;
}

const QString& TouchBarManager::touchBarCustomizationIdentifier()
{
    static const QString identifier = QStringLiteral("com.fernvaleworks.Tarnwick.touchBar");
    return identifier;
}

QColor TouchBarManager::accentColor()
{
    return QColor(0x2f, 0xaa, 0xd1);
}

const QList<int>& TouchBarManager::standardDurations()
{
    // The order is also the segment order of the duration picker: index 0, the initial selection,
    // means 90 minutes and index 3 means 15.
    static const QList<int> minutes { 90, 60, 30, 15 };
    return minutes;
}

TouchBarManager& TouchBarManager::shared()
{
    // Deliberately never freed: bars may still point at it while the application shuts down.
    static TouchBarManager* const manager = new TouchBarManager;
    return *manager;
}

TouchBarManager& TouchBarManager::forWindow(QObject* window)
{
    if (window) {
        // The null name matches a child of any object name. Searching direct children only keeps a
        // manager held deeper in the object tree from being taken for the window's own.
        if (auto* own = window->findChild<TouchBarManager*>(QString(), Qt::FindDirectChildrenOnly))
            return *own;
    }
    return shared();
}

// The timer is kept by reference and not owned, so one passed in has to outlive the manager. The
// defaults are needed only during construction.
TouchBarManager::TouchBarManager(SprintTimer* timer, UserDefaults* defaults, QObject* parent)
    : QObject(parent)
    , m_timer(timer ? *timer : SprintTimer::sharedTimer())
    , m_durations(standardDurations())
{
    UserDefaults& settings = defaults ? *defaults : UserDefaults::standard();
    m_selectedSidebarIndex = int(settings.integerForKey(Global::UserDefaults::selectedSidebarItemIndex()));
}

TouchBarManager::~TouchBarManager() = default;

TouchBarItem* TouchBarManager::dodarIzorizPopoverItem() const
{
    // m_popoverItem is never reset, so it may point at a destroyed item; the weak token taken from
    // the item is tested first. Before any popover is made the empty token counts as expired,
    // which also gives nullptr.
    return m_popoverItemLifetime.expired() ? nullptr : m_popoverItem;
}

void TouchBarManager::setExportAsPDFCommand(ExportCommand command)
{
    exportCommand() = std::move(command);
}

std::unique_ptr<TouchBar> TouchBarManager::makeTouchBar(
    const QStringList& defaultItemIdentifiers, const QStringList& customizationAllowedItemIdentifiers)
{
    auto bar = std::make_unique<TouchBar>();
    bar->customizationIdentifier = touchBarCustomizationIdentifier();
    bar->defaultItemIdentifiers = defaultItemIdentifiers;
    bar->customizationAllowedItemIdentifiers = customizationAllowedItemIdentifiers;
    // A captured `this` would dangle if the manager were destroyed before the bar. The QPointer
    // becomes null instead, and the bar gets no item.
    const QPointer<TouchBarManager> guard(this);
    bar->setDelegate([guard](TouchBar&, const QString& identifier) -> std::unique_ptr<TouchBarItem> {
        return guard ? guard->makeItem(identifier) : nullptr;
    });
    return bar;
}

void TouchBarManager::connectAction(TouchBarItem& item, Action action)
{
    const QPointer<TouchBarManager> guard(this);
    item.action = [guard, action](TouchBarItem& sender) {
        if (guard)
            (guard.data()->*action)(sender);
    };
}

QString TouchBarManager::durationTitle(int minutes)
{
    return QString::number(minutes) + QStringLiteral(" minutes");
}

std::unique_ptr<TouchBarItem> TouchBarManager::makeItem(const QString& identifier)
{
    std::unique_ptr<TouchBarItem> item;
    if (identifier == mainItem()) {
        item = std::make_unique<TouchBarItem>(identifier);
        item->customizationLabel = QStringLiteral("Main");
        item->view = TouchBarItem::View::SegmentedControl;
        item->segmentImageNames = { QStringLiteral("edit"), QStringLiteral("preview") };
        item->selectedSegment = m_editButtonIsActive ? 0 : 1;
        connectAction(*item, &TouchBarManager::selectMainTab);
    } else if (identifier == sidebarItem()) {
        item = std::make_unique<TouchBarItem>(identifier);
        item->customizationLabel = QStringLiteral("Sidebar");
        item->view = TouchBarItem::View::SegmentedControl;
        // The fourth segment shows the links whatever the document's mode.
        item->segmentImageNames = { QStringLiteral("navigator"), QStringLiteral("bin"),
            QStringLiteral("stats"), QStringLiteral("links"), QStringLiteral("scratchpad") };
        item->selectedSegment = m_selectedSidebarIndex;
        connectAction(*item, &TouchBarManager::selectSidebarTab);
    } else if (identifier == saveAsPDFItem()) {
        item = std::make_unique<TouchBarItem>(identifier);
        item->customizationLabel = QStringLiteral("Save as PDF");
        item->view = TouchBarItem::View::Button;
        item->title = QStringLiteral("Save as PDF");
        item->bezelColor = accentColor();
        connectAction(*item, &TouchBarManager::saveAsPDF);
    } else if (identifier == dodarIzorizItem()) {
        item = std::make_unique<TouchBarItem>(identifier, TouchBarItem::Kind::Popover);
        item->customizationLabel = QStringLiteral("DodarIzoriz");
        item->imageName = QStringLiteral("dodarizoriz-start");
        // The nested bar has this manager as its delegate too, so its label, picker and Go items
        // come from further makeItem() calls when it asks for them.
        item->popoverTouchBar
            = makeTouchBar({ dodarIzorizDurationLabelItem(), dodarIzorizDurationPickerItem(),
                               TouchBar::flexibleSpace(), dodarIzorizGoItem() },
                {});
        // Only the newest popover is tracked. Pointer and token are stored together, since
        // dodarIzorizPopoverItem() uses the pointer only while its token lives.
        m_popoverItem = item.get();
        m_popoverItemLifetime = item->lifetime();
    } else if (identifier == dodarIzorizDurationPickerItem()) {
        item = std::make_unique<TouchBarItem>(identifier);
        item->customizationLabel = QStringLiteral("DodarIzorizDurationPicker");
        item->view = TouchBarItem::View::SegmentedControl;
        // Labels follow m_durations one to one, so a segment number is directly an index into that
        // list. std::as_const keeps the loop from detaching the implicitly shared QList.
        for (int minutes : std::as_const(m_durations))
            item->segmentLabels.append(durationTitle(minutes));
        item->selectedSegment = m_selectedDurationIndex;
        connectAction(*item, &TouchBarManager::selectDodarIzorizDuration);
    } else if (identifier == dodarIzorizDurationLabelItem()) {
        item = std::make_unique<TouchBarItem>(identifier);
        item->customizationLabel = QStringLiteral("DodarIzorizDurationLabel");
        item->view = TouchBarItem::View::Label;
        item->title = QStringLiteral("Duration:");
    } else if (identifier == dodarIzorizGoItem()) {
        item = std::make_unique<TouchBarItem>(identifier);
        item->customizationLabel = QStringLiteral("DodarIzorizGo");
        item->view = TouchBarItem::View::Button;
        item->title = QStringLiteral("Go");
        item->imageName = QStringLiteral("dodarizoriz-start");
        item->bezelColor = accentColor();
        connectAction(*item, &TouchBarManager::launchDodarIzoriz);
    } else if (identifier == activeDodarIzorizItem()) {
        item = std::make_unique<TouchBarItem>(identifier);
        item->customizationLabel = QStringLiteral("DodarIzorizStop");
        item->view = TouchBarItem::View::Button;
        item->title = QStringLiteral("Stop");
        item->imageName = QStringLiteral("dodarizoriz-stop");
        item->bezelColor = accentColor();
        connectAction(*item, &TouchBarManager::stopDodarIzoriz);
    } else {
        // The launch window's buttons act on the launch window's controller, looked up when
        // touched, so a button whose window has gone does nothing.
        const struct {
            const QString& identifier;
            const char16_t* label;
            const char16_t* title;
            // A pointer to member names the hook without copying it, so a touch runs whatever
            // m_launchScreen holds at that moment, even if the target was set after the item was
            // made.
            std::function<void()> LaunchScreenTarget::*hook;
        } launchButtons[] = {
            { launchNewDocumentItem(), u"LaunchNewDocument", u"New", &LaunchScreenTarget::openNewDocument },
            { launchGettingStartedItem(), u"LaunchGettingStarted", u"Getting Started",
                &LaunchScreenTarget::openGettingStarted },
            { launchBrowseItem(), u"LaunchBrowse", u"Browse", &LaunchScreenTarget::openFileChooser },
            { launchOpenItem(), u"LaunchOpen", u"Open", &LaunchScreenTarget::openDocumentInList },
        };
        for (const auto& button : launchButtons) {
            if (identifier != button.identifier)
                continue;
            item = std::make_unique<TouchBarItem>(identifier);
            item->customizationLabel = QString::fromUtf16(button.label);
            item->view = TouchBarItem::View::Button;
            item->title = QString::fromUtf16(button.title);
            const QPointer<TouchBarManager> guard(this);
            const auto hook = button.hook;
            item->action = [guard, hook](TouchBarItem&) {
                if (guard)
                    runLaunchHook(guard->m_launchScreen, guard->m_launchScreen.*hook);
            };
            break;
        }
        if (!item)
            return nullptr;
        // The accent moves from New to Open while a recent document is selected.
        if (identifier == launchNewDocumentItem() && !m_launchScreenOpenIsActive)
            item->bezelColor = accentColor();
        // With the flag false, New is accented and Open is disabled and plain; with it true, Open
        // is enabled and accented and New is plain.
        if (identifier == launchOpenItem()) {
            item->enabled = m_launchScreenOpenIsActive;
            if (m_launchScreenOpenIsActive)
                item->bezelColor = accentColor();
        }
    }
    return item;
}

void TouchBarManager::selectMainTab(TouchBarItem& sender)
{
    if (!m_mainTab.controller)
        return;
    // Points at the stored hook to avoid a copy, and stays null for a segment other than 0 or 1,
    // such as -1, in which case nothing runs.
    const std::function<void()>* hook = nullptr;
    if (sender.selectedSegment == 0)
        hook = &m_mainTab.selectEditor;
    else if (sender.selectedSegment == 1)
        hook = &m_mainTab.selectPreview;
    if (hook && *hook)
        (*hook)();
}

void TouchBarManager::selectSidebarTab(TouchBarItem& sender)
{
    // The sideboard writes the index back and asks for new bars itself.
    if (m_sidebar.controller && m_sidebar.selectTab)
        m_sidebar.selectTab(sender.selectedSegment);
}

void TouchBarManager::selectDodarIzorizDuration(TouchBarItem& sender)
{
    // Only the choice is stored; the timer is untouched until Go, and the next picker item made
    // starts on this segment.
    m_selectedDurationIndex = sender.selectedSegment;
}

void TouchBarManager::launchDodarIzoriz(TouchBarItem& sender)
{
    // The index may not fit the list, since both setters store values unchecked; setting a
    // two-entry list while index 3 is selected, for example, makes Go return here with the popover
    // still open and the timer unchanged.
    Q_UNUSED(sender)
    if (m_selectedDurationIndex < 0 || m_selectedDurationIndex >= m_durations.size())
        return;
    // Minutes become seconds: index 1 of the standard list gives 60 * 60.0 = 3600.0. Both timer
    // values receive this number before start().
    const double seconds = double(m_durations.at(m_selectedDurationIndex)) * 60.0;
    m_timer.setDuration(seconds);
    m_timer.setElapsedTime(seconds);
    m_timer.start();
    if (TouchBarItem* popover = dodarIzorizPopoverItem())
        popover->dismissPopover();
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
}

void TouchBarManager::stopDodarIzoriz(TouchBarItem& sender)
{
    Q_UNUSED(sender)
    m_timer.stop();
    // The timer stops whether or not there is a container, so Stop also works on a manager that
    // has no window targets; only closing the sprint bar needs one.
    if (m_mainContainer.controller && m_mainContainer.closeSprintBar)
        m_mainContainer.closeSprintBar();
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
}

void TouchBarManager::saveAsPDF(TouchBarItem& sender)
{
    Q_UNUSED(sender)
    if (!m_mainTab.controller || !m_mainTab.document)
        return;
    // The document is fetched at touch time, not stored, and may be nullptr; the command takes a
    // reference, so null has to be ruled out before the dereference.
    Document* document = m_mainTab.document();
    if (document && exportCommand())
        exportCommand()(*document);
}

} // namespace tw
