#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// Navigator filter: section headers.
class FilterSectionHeaderButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
