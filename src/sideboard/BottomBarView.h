#pragma once

#include "ui/ContainerView.h"

namespace tw {

// The bar along a side panel's bottom edge that holds its export button. It paints only the
// container's background; `borderColor` is kept for the owner (set from the theme) and repaints
// the bar, but is not drawn. A press on the bar itself is taken and goes no further.
class BottomBarView : public ContainerView {
    Q_OBJECT

public:
    explicit BottomBarView(QWidget* parent = nullptr);

    std::optional<QColor> borderColor() const { return m_borderColor; }
    void setBorderColor(std::optional<QColor> color);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::optional<QColor> m_borderColor;
};

} // namespace tw
