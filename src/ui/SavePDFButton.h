#pragma once

#include "ui/ActionButton.h"

namespace tw {

// The preview tab's save button: filled blue with a white caption from its first display.
class SavePDFButton : public ActionButton {
    Q_OBJECT

public:
    using ActionButton::ActionButton;

    void awakeFromNib() override;
};

} // namespace tw
