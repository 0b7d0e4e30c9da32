#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The sideboard's Statistics tab button. Each paint also sets the tooltip "Statistics Ctrl+3" (the
// shortcut that selects the tab) unless it already shows that text, so the tooltip appears once
// the button has been drawn and overrides one set elsewhere.
class StatisticsButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
