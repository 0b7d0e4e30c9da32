#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// Navigator filter: included files.
class FilterIncludedFilesButton : public ActivatableButton {
    Q_OBJECT

public:
    using ActivatableButton::ActivatableButton;

protected:
    void draw(const QRectF& dirtyRect) override;
};

} // namespace tw
