#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The document window toolbar's Editor tab button.
class EditorButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
