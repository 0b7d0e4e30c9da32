/*
 * Paints the button by handing the caption, and color() twice, to the launch-screen drawing code.
 */
#include "panels/CalloutButton.h"

#include "glyphery/LaunchScreen.h"

namespace tw {

CalloutButton::CalloutButton(QWidget* parent)
    : ActivatableButton(parent)
{
}

void CalloutButton::draw(const QRectF& dirtyRect)
{
    LaunchScreen::drawCtaButton(dirtyRect, color(), color(), m_text, false);
}

} // namespace tw
