#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The bin's add button: the add-card glyph of the drawing library in the button's current colour.
class BinNewItemButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
