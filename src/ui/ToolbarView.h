#pragma once

#include "ui/ContainerView.h"

namespace tw {

// The base of the window and side-panel toolbars. It takes mouse presses on its empty parts
// and does nothing with them, so a click between its buttons goes no further (the window is
// not dragged by it).
//
// borderColor is kept for the owner (which sets it from the theme) and repaints the view when
// set, but the toolbar does not draw it. With drawsBackground on, the background colour is laid
// on a second time, so a translucent colour shows twice as strong; switching drawsBackground
// does not repaint by itself, the change shows at the next repaint.
class ToolbarView : public ContainerView {
    Q_OBJECT

public:
    explicit ToolbarView(QWidget* parent = nullptr);

    std::optional<QColor> borderColor() const { return m_borderColor; }
    void setBorderColor(std::optional<QColor> color);

    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws) { m_drawsBackground = draws; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::optional<QColor> m_borderColor;
    bool m_drawsBackground = false;
};

} // namespace tw
