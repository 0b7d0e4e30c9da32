#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// Navigator filter: inline links (the web-address tag).
class FilterLinksButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
