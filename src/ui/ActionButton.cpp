/*
 * Keeps the caption, its colour, its size and the look, repaints after each change, and paints
 * them in one call with the base's current colour.
 */
#include "ui/ActionButton.h"

#include "glyphery/LaunchScreen.h"
#include "ui/model/ActionButtonStyle.h"

namespace tw {

ActionButton::ActionButton(QWidget* parent)
    : ActivatableButton(parent)
{
}

void ActionButton::setText(const QString& text)
{
    m_text = text;
    update();
}

void ActionButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void ActionButton::setFontSize(double size)
{
    m_fontSize = size;
    update();
}

void ActionButton::setIsFilled(bool filled)
{
    m_isFilled = filled;
    // Replaces any text colour set earlier, so a custom one has to be set after the look.
    const ActionButtonStyle style = ActionButtonStyle::forFilled(filled);
    setInactiveColor(style.inactiveColor);
    setActiveColor(style.activeColor);
    m_textColor = style.textColor;
    update();
}

void ActionButton::draw(const QRectF& dirtyRect)
{
    LaunchScreen::drawActionButton(dirtyRect, color(), m_textColor, m_text, m_isFilled, m_fontSize);
}

} // namespace tw
