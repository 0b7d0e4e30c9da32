/*
 * Decides which callout card the launch window shows. loadView() builds the tabs, viewDidLoad()
 * selects the blank one and starts listening to the template manager, and viewWillAppear() asks
 * that manager to refresh. The manager's announcement leads to loadTemplate(), which draws a card,
 * selects its tab, hands the card to that tab's controller and has it fill itself.
 */
#include "panels/CalloutTabViewController.h"

#include "panels/CalloutTabView.h"
#include "panels/CalloutViewController.h"
#include "panels/model/CalloutTemplateManager.h"
#include "platform/MainQueue.h"

#include <QPointer>
#include <QRandomGenerator>

namespace tw {

namespace {

// One source serves all controllers, so replacing it affects those that already exist too.
CalloutTabViewController::IndexSource& indexSource()
{
    static CalloutTabViewController::IndexSource source;
    return source;
}

} // namespace

CalloutTabViewController::CalloutTabViewController(QObject* parent)
    : TabViewController(parent)
{
}

CalloutTabViewController::~CalloutTabViewController()
{
    // The token stays 0 until viewDidLoad() registers, so a controller whose view never loaded has
    // nothing to remove.
    if (m_templateObserver)
        NotificationCenter::defaultCenter().removeObserver(m_templateObserver);
}

QString CalloutTabViewController::blankTabIdentifier()
{
    return QStringLiteral("CalloutTemplateBlank");
}

CalloutTemplateManager& CalloutTabViewController::templateManager() const
{
    return m_manager ? *m_manager : CalloutTemplateManager::shared();
}

void CalloutTabViewController::setIndexSource(IndexSource source)
{
    indexSource() = std::move(source);
}

void CalloutTabViewController::loadView()
{
    auto* tabs = new CalloutTabView;
    tabs->setObjectName(QStringLiteral("calloutTabView"));
    setView(tabs);
    auto* blank = new ViewController;
    blank->view()->setObjectName(QStringLiteral("blankCallout"));
    addTabViewItem(blank, QString(), blankTabIdentifier());
    // loadTemplate() finds a tab by comparing these strings with the identifier a card reports, so
    // the two sets must stay equal.
    const struct {
        CalloutViewController::Layout layout;
        const char16_t* identifier;
    } cards[] = {
        { CalloutViewController::Layout::Plain, u"CalloutTemplate1" },
        { CalloutViewController::Layout::Priced, u"CalloutTemplate2" },
        { CalloutViewController::Layout::Image, u"CalloutTemplate3" },
    };
    for (const auto& card : cards)
        addTabViewItem(
            new CalloutViewController(card.layout), QString(), QString::fromUtf16(card.identifier));
}

CalloutTabView* CalloutTabViewController::calloutTabView()
{
    return qobject_cast<CalloutTabView*>(view());
}

QString CalloutTabViewController::selectedTabIdentifier() const
{
    const int index = selectedTabViewItemIndex();
    return index >= 0 ? tabViewItems().value(index).identifier : QString();
}

void CalloutTabViewController::viewDidLoad()
{
    TabViewController::viewDidLoad();
    setSelectedTabViewItemIndex(indexOfTabViewItem(blankTabIdentifier()));
    // The guard turns null when the controller is destroyed; a block already posted to the main
    // queue can outlive it.
    const QPointer<CalloutTabViewController> guard(this);
    m_templateObserver = NotificationCenter::defaultCenter().addObserver(
        CalloutTemplateManager::readyNotificationName(), nullptr, this, [guard](const Notification&) {
            // The interface is touched on the main thread only, whoever posted.
            if (MainQueue::isMainThread()) {
                if (guard)
                    guard->loadTemplate();
                return;
            }
            MainQueue::post([guard] {
                if (guard)
                    guard->loadTemplate();
            });
        });
}

void CalloutTabViewController::viewWillAppear()
{
    TabViewController::viewWillAppear();
    templateManager().refresh();
}

void CalloutTabViewController::viewDidDisappear()
{
    TabViewController::viewDidDisappear();
}

void CalloutTabViewController::loadTemplate()
{
    const std::optional<CalloutTemplate> card = currentTemplate();
    if (!card) {
        setSelectedTabViewItemIndex(indexOfTabViewItem(blankTabIdentifier()));
        return;
    }
    setSelectedTabViewItemIndex(indexOfTabViewItem(tabIdentifier(*card)));
    auto* shown = qobject_cast<CalloutViewController*>(selectedViewController());
    // The blank tab holds a plain ViewController, so the cast gives null there and nothing is
    // filled.
    if (!shown)
        return;
    // The card must be stored before viewDidAppear() runs below, because that method fills the
    // fields from the stored card and does nothing visible without one.
    shown->setCalloutTemplate(*card);
    // Called whether or not the switch itself brought the card on screen: a card that was
    // already showing fills itself only this way.
    shown->viewDidAppear();
}

std::optional<CalloutTemplate> CalloutTabViewController::currentTemplate() const
{
    const QList<CalloutTemplate>& templates = templateManager().templates();
    // Leaving here guarantees a count of at least 1 below, so index 0 is a valid fallback.
    if (templates.isEmpty())
        return std::nullopt;
    const auto count = quint32(templates.size());
    // With three cards the generator gives 0, 1 or 2. A replaced source answering 2 is taken as it
    // is, while 5 falls back to the first card.
    const quint32 index = indexSource() ? indexSource()(count) : QRandomGenerator::global()->bounded(count);
    // A replaced source that answers out of range must not read past the list.
    return templates.value(qsizetype(index < count ? index : 0));
}

QString CalloutTabViewController::tabIdentifier(const CalloutTemplate& card)
{
    return card.tabIdentifier();
}

} // namespace tw
