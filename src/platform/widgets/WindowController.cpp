/*
 * Creates its window lazily and joins it with the content controller, whichever of the two arrives
 * first. Both are owned here through weak pointers, so either may already be gone at destruction.
 */
#include "platform/widgets/WindowController.h"

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

namespace tw {

WindowController::WindowController(QObject* parent)
    : QObject(parent)
{
}

WindowController::~WindowController()
{
    if (m_window && m_window->isVisible())
        m_window->closeWithoutAsking();
    // The controller goes before the window, so its view is deleted by its owner.
    delete m_contentViewController.data();
    delete m_window.data();
}

Window* WindowController::window()
{
    // While loadWindow() runs, a nested call returns the window set so far, possibly null, instead
    // of loading again.
    if (!m_window && !m_loading) {
        m_loading = true;
        loadWindow();
        if (!m_window)
            setWindow(new Window);
        m_loading = false;
        if (m_contentViewController)
            m_window->setContentViewController(m_contentViewController);
        windowDidLoad();
    }
    return m_window.data();
}

void WindowController::loadWindow()
{
    setWindow(new Window);
}

void WindowController::setWindow(Window* window)
{
    if (m_window == window)
        return;
    // The old window's destructor releases the content view, which can then move into the new one.
    delete m_window.data();
    m_window = window;
    if (m_window && m_contentViewController && !m_loading)
        m_window->setContentViewController(m_contentViewController);
}

void WindowController::setContentViewController(ViewController* controller)
{
    if (m_contentViewController == controller)
        return;
    ViewController* old = m_contentViewController.data();
    m_contentViewController = controller;
    if (controller)
        controller->setParent(this);
    if (m_window)
        m_window->setContentViewController(controller);
    // Deleted last, since the window must first take the old controller's view out of its layout.
    delete old;
}

void WindowController::showWindow()
{
    Window* shown = window();
    if (!shown)
        return;
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void WindowController::close()
{
    if (m_window)
        m_window->closeWithoutAsking();
}

} // namespace tw
