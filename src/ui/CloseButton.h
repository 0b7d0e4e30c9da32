#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// A circled-cross close button.
class CloseButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
