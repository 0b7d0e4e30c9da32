#pragma once

#include "ui/ContainerView.h"

namespace tw {

// Holds the drop-down button of the goal popover and draws nothing at all, not even a
// background colour set on it.
class PopUpContainerView : public ContainerView {
    Q_OBJECT

public:
    explicit PopUpContainerView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tw
