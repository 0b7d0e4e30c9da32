#pragma once

#include <QPushButton>

namespace tw {

// A push button that paints a circled cross in black at 40% over its own drawing, whatever
// the theme; clicking is the push button's own behaviour.
class FilledCloseButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tw
