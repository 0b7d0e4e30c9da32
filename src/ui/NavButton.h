#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The sideboard's Navigator tab button: the outline icon in the drawing colour.
class NavButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
