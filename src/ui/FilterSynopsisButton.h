/*
 * Declares a filter button that inherits its constructors and replaces only the base's drawing.
 */
#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// Navigator filter: synopses.
class FilterSynopsisButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
