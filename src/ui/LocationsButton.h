#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The sideboard's Assets tab button. Each paint also sets the tooltip "Assets Ctrl+4" (the
// shortcut that selects the tab) unless it already shows that text, so the tooltip appears once
// the button has been drawn and overrides one set elsewhere.
class LocationsButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
