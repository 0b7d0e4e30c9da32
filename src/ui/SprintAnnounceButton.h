#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The sprint Announce button: always the blue "2faad1" graphic whatever its colours or state; only its alpha
// follows the enabled state.
class SprintAnnounceButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
