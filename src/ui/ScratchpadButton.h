#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The sideboard's Scratchpad tab button.
class ScratchpadButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
