/*
 * Opens auxiliary windows of one kind and follows the newest until it closes. open() replaces the
 * kept controller and moves the close observer to the new window; forget() drops both when that
 * window closes.
 */
#include "app/WindowManager.h"

#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"

namespace tw {

WindowManager::WindowManager(QString storyboardName, QString title, QObject* parent)
    : QObject(parent)
    , m_storyboardName(std::move(storyboardName))
    , m_title(std::move(title))
{
}

// The observer's callback captures this manager, so it is removed first. Controllers of earlier
// windows are children and go with the QObject base.
WindowManager::~WindowManager()
{
    if (m_windowObserver)
        NotificationCenter::defaultCenter().removeObserver(m_windowObserver);
    delete m_windowController.data();
}

void WindowManager::open()
{
    std::unique_ptr<WindowController> made
        = SceneRegistry::shared().instantiateController<WindowController>(m_storyboardName);
    if (!made)
        return;
    Window* window = made->window();
    if (window)
        window->setTitle(m_title);
    made->showWindow();
    // Every open makes a new window. The manager keeps the newest controller only; each
    // controller goes when its own window closes, so an earlier window stays usable.
    m_windowController = made.release();
    m_windowController->setParent(this);
    if (!window)
        return;
    // Deletion is deferred because the window is still closing when this signal arrives.
    connect(window, &Window::willClose, m_windowController.data(), &QObject::deleteLater);
    // Otherwise the closing of an earlier window would make the manager forget the newest one.
    if (m_windowObserver)
        NotificationCenter::defaultCenter().removeObserver(m_windowObserver);
    m_windowObserver = NotificationCenter::defaultCenter().addObserver(
        Window::willCloseNotification(), window, this, [this](const Notification&) { forget(); });
}

// Only lets go of the controller; the willClose connection made in open() deletes it.
void WindowManager::forget()
{
    if (m_windowObserver)
        NotificationCenter::defaultCenter().removeObserver(m_windowObserver);
    m_windowObserver = 0;
    m_windowController = nullptr;
}

} // namespace tw
