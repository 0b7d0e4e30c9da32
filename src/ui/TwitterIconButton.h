#pragma once

#include <QPushButton>

namespace tw {

// A push button that shows only the grey Twitter icon (pinned to its top-right corner), never
// its title, image or bezel; clicking is the push button's own behaviour.
class TwitterIconButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tw
