/*
 * Repaints a window from a theme when attached, when shown and at theme changes. attach() keeps
 * one follower per window, which of() finds again by object name among the window's direct
 * children. These paths all end in refresh(), which asks the source first and falls back to
 * rememberedTheme().
 */
#include "ui/WindowThemeFollower.h"

#include "common/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "ui/ControlFrameStyle.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"

#include <QEvent>

namespace tw {

WindowThemeFollower::WindowThemeFollower(QWidget* window, ThemeSource source)
    : QObject(window)
    , m_window(window)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("WindowThemeFollower"));
    window->installEventFilter(this);
    const QPointer<WindowThemeFollower> guard(this);
    NotificationCenter::defaultCenter().addObserver(
        NotificationName::documentThemeDidChange(), nullptr, this, [guard](const Notification&) {
            if (guard)
                guard->refresh();
        });
}

WindowThemeFollower* WindowThemeFollower::attach(QWidget* window, ThemeSource source)
{
    if (!window)
        return nullptr;
    WindowThemeFollower* follower = of(window);
    // Attaching again replaces the source, so a call without one puts the window back on the
    // remembered theme.
    if (follower)
        follower->setSource(std::move(source));
    else
        follower = new WindowThemeFollower(window, std::move(source));
    follower->refresh();
    return follower;
}

WindowThemeFollower* WindowThemeFollower::of(const QWidget* window)
{
    return window ? window->findChild<WindowThemeFollower*>(
               QStringLiteral("WindowThemeFollower"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

std::shared_ptr<Theme> WindowThemeFollower::rememberedTheme()
{
    // The controller is temporary; the returned shared pointer keeps the theme alive after it.
    ThemeController controller;
    controller.loadCurrentTheme();
    return controller.currentTheme();
}

void WindowThemeFollower::setSource(ThemeSource source)
{
    m_source = std::move(source);
}

void WindowThemeFollower::refresh()
{
    if (!m_window)
        return;
    // Calling an empty std::function throws, so it is tested first.
    std::shared_ptr<Theme> theme = m_source ? m_source() : nullptr;
    if (!theme)
        theme = rememberedTheme();
    if (!theme)
        return;
    m_window->setPalette(ThemePalette::window(*theme));
    ControlFrameStyle::apply(m_window);
}

bool WindowThemeFollower::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the window handles the event, so the colours are in place by then.
    if (watched == m_window && event->type() == QEvent::Show)
        refresh();
    return QObject::eventFilter(watched, event);
}

} // namespace tw
