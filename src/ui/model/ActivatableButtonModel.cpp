/*
 * Keeps a button's state and derives its drawing colour and alpha from it. The setters here store
 * a value and then call refresh, which recomputes both, so a colour set by a press or by setColor
 * lasts only until the next such call.
 */
#include "ui/model/ActivatableButtonModel.h"

#include "common/ColorHex.h"

namespace tw {

ActivatableButtonModel::ActivatableButtonModel()
    : m_inactiveColor(colorFromHex(QStringLiteral("cc0000"), 1))
    , m_activeColor(colorFromHex(QStringLiteral("00cc00"), 1))
    , m_color(colorFromHex(QStringLiteral("808080"), 1))
{
    // The button starts inactive, so this replaces the initial grey with the inactive colour.
    refresh();
}

void ActivatableButtonModel::setMode(ModeType mode)
{
    m_mode = mode;
    refresh();
}

void ActivatableButtonModel::setInactiveColor(const QColor& color)
{
    m_inactiveColor = color;
    refresh();
}

void ActivatableButtonModel::setActiveColor(const QColor& color)
{
    m_activeColor = color;
    refresh();
}

void ActivatableButtonModel::setActive(bool active)
{
    m_active = active;
    refresh();
}

void ActivatableButtonModel::setEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void ActivatableButtonModel::refresh()
{
    m_alpha = m_enabled ? 1.0 : 0.5;
    m_color = m_active ? m_activeColor : m_inactiveColor;
}

bool ActivatableButtonModel::pointerEntered()
{
    if (!m_enabled)
        return false;
    m_insideTarget = true;
    // Hovering changes no colour; an inactive button still repaints so subclasses may show it.
    return !m_active;
}

bool ActivatableButtonModel::pointerExited()
{
    if (!m_enabled)
        return false;
    m_insideTarget = false;
    // Undoes the colour of a press when the pointer is dragged out; coming back in does not
    // restore it.
    refresh();
    return true;
}

bool ActivatableButtonModel::pressed()
{
    if (!m_enabled)
        return false;
    m_color = m_activeColor;
    return true;
}

} // namespace tw
