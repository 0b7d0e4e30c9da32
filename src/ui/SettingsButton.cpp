/*
 * Draws a gear in m_color, which the setters and pointer handlers keep up to date. recolour()
 * derives it from m_active and the two stored colours; a left press overrides it until the next
 * recolour. Enter and leave do nothing of their own until awakeFromNib() has set m_tracking.
 */
#include "ui/SettingsButton.h"

#include "common/ColorHex.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/StyleKit.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tw {

SettingsButton::SettingsButton(QWidget* parent)
    : QPushButton(parent)
    , m_inactiveColor(colorFromHex(QStringLiteral("808080"), 1))
    , m_activeColor(colorFromHex(QStringLiteral("ba9bc9"), 1))
    , m_color(colorFromHex(QStringLiteral("808080"), 1))
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
}

void SettingsButton::recolour()
{
    m_color = m_active ? m_activeColor : m_inactiveColor;
    update();
}

void SettingsButton::setInactiveColor(const QColor& color)
{
    m_inactiveColor = color;
    recolour();
}

void SettingsButton::setActiveColor(const QColor& color)
{
    m_activeColor = color;
    recolour();
}

void SettingsButton::setActive(bool active)
{
    m_active = active;
    recolour();
}

void SettingsButton::awakeFromNib()
{
    // Takes no account of m_active: a button made active before this call shows the inactive
    // colour until the next recolour.
    m_color = m_inactiveColor;
    m_tracking = true;
    update();
}

void SettingsButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    GraphicsContext context(painter);
    GraphicsContext::Scope scope(context);
    StyleKit::drawSettings(QRectF(event->rect()), m_color);
}

void SettingsButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Set directly, because m_active belongs to the owner and a press alone must not change it.
    m_color = m_activeColor;
    update();
}

void SettingsButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_action)
        return;
    // Runs before recolour(), so an action that calls setActive(true) leaves the gear in the
    // active colour. The action must not delete the button, which is used again afterwards.
    m_action();
    recolour();
}

void SettingsButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (m_tracking && !m_active)
        update();
}

void SettingsButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    if (m_tracking)
        recolour();
}

} // namespace tw
