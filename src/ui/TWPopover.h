#pragma once

#include "platform/widgets/Popover.h"

namespace tw {

// The popover of the document window and its side panels (theme, template, sprint, statistics,
// goal and filter popovers, the colour picker, the bin's quick look). It closes when the user
// clicks outside it and always uses the light palette, whatever the document's theme.
class TWPopover : public Popover {
    Q_OBJECT

public:
    explicit TWPopover(QWidget* parent = nullptr);
};

} // namespace tw
