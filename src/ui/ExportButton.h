#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// A side panel's export button.
class ExportButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
