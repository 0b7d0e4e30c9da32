#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The navigator's visibility button, which opens its filter popover.
class NavShowHideButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
