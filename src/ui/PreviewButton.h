#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The document window toolbar's Preview tab button.
class PreviewButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
