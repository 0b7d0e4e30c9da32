#pragma once

#include "ui/ResizableBorderlessWindow.h"

namespace tw {

// The launch window: a borderless window of fixed size (only its rounded content view shows)
// that becomes the active window, takes the keyboard and is moved by dragging any part that
// does not take the press itself, within the limits of BorderlessWindowDrag. The style the
// creator asks for is ignored.
class LaunchWindow : public ResizableBorderlessWindow {
    Q_OBJECT

public:
    explicit LaunchWindow(QWidget* parent = nullptr, Qt::WindowFlags ignoredFlags = {});

protected:
    bool isResizableFromEdges() const override { return false; }
    // Keeps the window's shape the content view's rounded rectangle, so the coloured areas
    // inside it cannot square the corners.
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace tw
