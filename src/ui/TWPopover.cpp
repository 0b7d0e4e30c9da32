#include "ui/TWPopover.h"

#include <QStyle>

namespace tw {

TWPopover::TWPopover(QWidget* parent)
    : Popover(parent)
{
    setBehavior(Behavior::Semitransient);
    // The style's standard palette is its light one; the application palette may be dark.
    setPalette(style()->standardPalette());
}

} // namespace tw
