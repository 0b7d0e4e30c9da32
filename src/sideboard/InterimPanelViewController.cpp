/*
 * Makes an empty container as the panel's view, puts the given message in its placeholder once
 * loaded, and fills the container with the theme's sidebar colour.
 */
#include "sideboard/InterimPanelViewController.h"

#include "sideboard/PlaceholderView.h"
#include "ui/ContainerView.h"

namespace tw {

InterimPanelViewController::InterimPanelViewController(const QString& message, QObject* parent)
    : SideboardChildViewController(parent)
    , m_message(message)
{
}

void InterimPanelViewController::loadView()
{
    setView(new ContainerView);
}

void InterimPanelViewController::viewDidLoad()
{
    SideboardChildViewController::viewDidLoad();
    placeholderView()->setText(m_message);
}

void InterimPanelViewController::updateColors()
{
    SideboardChildViewController::updateColors();
    // Without a loaded view the cast gives null and the colour is skipped.
    if (auto* view = qobject_cast<ContainerView*>(viewIfLoaded()))
        view->setBackgroundColor(theme()->sidebarBackgroundColor());
}

} // namespace tw
