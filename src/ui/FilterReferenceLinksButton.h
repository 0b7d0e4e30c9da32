#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// Navigator filter: reference links (the link tag).
class FilterReferenceLinksButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
