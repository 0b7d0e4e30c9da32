#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// Navigator filter: images. Draws the image tag of the links glyphs, the one the image rows show.
class FilterImagesButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
