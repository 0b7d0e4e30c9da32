#pragma once

#include "ui/TextButton.h"

namespace tw {

// A text button whose title is right-aligned in 13-point light type, whatever its size and
// weight settings.
class TemplateButton : public TextButton {
    Q_OBJECT

public:
    using TextButton::TextButton;

    void configureButtonTitle() override;
};

} // namespace tw
