#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The sideboard's Bin tab button.
class BinButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
