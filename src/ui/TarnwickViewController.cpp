/*
 * Ties two notification registrations to the view's life cycle. The theme registration is made at
 * each appearance and dropped at each disappearance, while the one for closing windows lasts from
 * loading until the window closes or the controller is destroyed. The theme pointer is replaced
 * only when there is a document, so it stays usable after the document has been let go.
 */
#include "ui/TarnwickViewController.h"

#include "documents/Document.h"
#include "platform/widgets/Window.h"
#include "ui/model/ThemeController.h"

namespace tw {

TarnwickViewController::TarnwickViewController(QObject* parent)
    : ViewController(parent)
    , m_theme(std::make_shared<Theme>())
{
}

TarnwickViewController::~TarnwickViewController()
{
    // The registrations would go with this object anyway; removing them here keeps a
    // notification posted while the QObject part is torn down from reaching a half-gone object.
    removeThemeObserver();
    removeWindowObserver();
}

void TarnwickViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setupWindowObserver();
}

void TarnwickViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    configureThemeObserver(this);
    updateColors();
}

void TarnwickViewController::viewDidDisappear()
{
    ViewController::viewDidDisappear();
    removeThemeObserver();
}

void TarnwickViewController::updateColors()
{
    if (Document* owner = document())
        m_theme = ThemeController::forDocument(*owner)->currentTheme();
}

void TarnwickViewController::windowWillClose(const Notification& notification)
{
    Window* closing = qobject_cast<Window*>(notification.object);
    // The null test is needed besides the comparison: window() can be nullptr too, and a sender
    // that is not a Window would then count as equal.
    if (!closing || closing != window())
        return;
    setRepresentedObject(nullptr);
    removeWindowObserver();
}

void TarnwickViewController::setupWindowObserver()
{
    // Overwriting a live token would leave a registration that could no longer be removed by hand.
    removeWindowObserver();
    m_windowObserver = NotificationCenter::defaultCenter().addObserver(Window::willCloseNotification(),
        window(), this, [this](const Notification& notification) { windowWillClose(notification); });
}

void TarnwickViewController::removeWindowObserver()
{
    if (m_windowObserver == 0)
        return;
    NotificationCenter::defaultCenter().removeObserver(m_windowObserver);
    // Zero means not registered, so the destructor's call after a close does nothing.
    m_windowObserver = 0;
}

} // namespace tw
