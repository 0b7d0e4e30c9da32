/*
 * Lets the base class finish handling the loss of focus, then tells the delegate if one is set.
 */
#include "sideboard/BinItemTextField.h"

namespace tw {

void BinItemTextField::focusOutEvent(QFocusEvent* event)
{
    AquaTextField::focusOutEvent(event);
    if (m_binItemDelegate)
        m_binItemDelegate->binItemTextFieldDidEndEditing(this);
}

} // namespace tw
