/*
 * Builds the tabs on load and lets notifications choose between them. The indexes 0 and 1 passed
 * to switchTo rest on the order in which viewDidLoad adds the items. The represented object goes
 * first to the base class and then on to the children, and viewDidLoad repeats that step for an
 * object set before the children existed.
 */
#include "window/MainTabPlaceholderViewController.h"

#include "common/NotificationNames.h"
#include "editor/EditorViewController.h"
#include "platform/widgets/Window.h"
#include "window/PlaceholderViewController.h"

namespace tw {

MainTabPlaceholderViewController::MainTabPlaceholderViewController(QObject* parent)
    : TabViewController(parent)
{
}

MainTabPlaceholderViewController::~MainTabPlaceholderViewController()
{
    // The observers were added with this controller as their owner, so one call takes both off;
    // their handlers capture this and must not outlive it.
    NotificationCenter::defaultCenter().removeObservers(this);
}

void MainTabPlaceholderViewController::viewDidLoad()
{
    TabViewController::viewDidLoad();
    addTabViewItem(new EditorViewController, QStringLiteral("Editor"), QStringLiteral("Editor"));
    addTabViewItem(new PlaceholderViewController(PlaceholderViewController::Role::Preview),
        QStringLiteral("Preview"), QStringLiteral("Preview"));
    setRepresentedObject(representedObject());
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_editorObserver = center.addObserver(NotificationName::switchToEditor(), nullptr, this,
        [this](const Notification& notification) { switchTo(notification, 0); });
    m_previewObserver = center.addObserver(NotificationName::switchToPreview(), nullptr, this,
        [this](const Notification& notification) { switchTo(notification, 1); });
}

void MainTabPlaceholderViewController::switchTo(const Notification& notification, int index)
{
    // Posted for a window: only this controller's own window switches.
    if (!notification.object || notification.object != window())
        return;
    setSelectedTabViewItemIndex(index);
}

void MainTabPlaceholderViewController::setRepresentedObject(QObject* object)
{
    TabViewController::setRepresentedObject(object);
    for (ViewController* child : childViewControllers())
        child->setRepresentedObject(representedObject());
}

} // namespace tw
