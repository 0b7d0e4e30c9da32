/*
 * Sends the action from a delayed call queued by the press; the QPointer turns null if the button
 * is deleted before that call runs.
 */
#include "ui/PlaceholderActionButton.h"

#include "ui/model/Delay.h"

#include <QPointer>

namespace tw {

void PlaceholderActionButton::mouseDown()
{
    if (!isEnabled())
        return;
    setColor(activeColor());
    ActionButton::mouseDown();
    delay(0, [button = QPointer<PlaceholderActionButton>(this)] {
        if (button)
            button->sendAction();
    });
    setColor(inactiveColor());
}

} // namespace tw
