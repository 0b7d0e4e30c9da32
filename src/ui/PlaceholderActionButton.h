#pragma once

#include "ui/ActionButton.h"

namespace tw {

// An action button made in code (the side panels' placeholder view) that sends its action from
// the press itself, on a later turn of the main loop, once per press and wherever the mouse is
// released; the colour is back to the inactive one when the press handler returns. It is never
// woken, so the base's release never fires it a second time.
//
// The action is sent only if the button still exists and has a target when the delayed work
// runs.
class PlaceholderActionButton : public ActionButton {
    Q_OBJECT

public:
    using ActionButton::ActionButton;

protected:
    void mouseDown() override;
};

} // namespace tw
