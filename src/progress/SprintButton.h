#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// A plain sprint icon (the start glyph) in the button's colour.
class SprintButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
