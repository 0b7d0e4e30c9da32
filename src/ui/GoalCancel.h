#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The close button of bin cards and asset cells and the statistics panel's goal reset button:
// a circled cross. Its press only switches to the active colour while enabled.
class GoalCancel : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
    void mouseDown() override;
};

} // namespace tw
