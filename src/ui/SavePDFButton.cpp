/*
 * Turns on the filled look once the base has been woken.
 */
#include "ui/SavePDFButton.h"

namespace tw {

void SavePDFButton::awakeFromNib()
{
    ActionButton::awakeFromNib();
    setIsFilled(true);
}

} // namespace tw
