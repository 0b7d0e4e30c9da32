#pragma once

#include "platform/widgets/Window.h"
#include "ui/model/BorderlessWindowDrag.h"

namespace tw {

// A window without a title bar whose background is transparent (only what its content draws
// shows), which can still become the active window, be resized from its edges and be moved by
// dragging on any part that does not take the press itself. The style the creator asks for is
// ignored: such a window is always frameless, closable, minimisable and resizable.
//
// Dragging follows BorderlessWindowDrag, with frames converted to y-up screen coordinates here.
class ResizableBorderlessWindow : public Window {
    Q_OBJECT

public:
    explicit ResizableBorderlessWindow(QWidget* parent = nullptr, Qt::WindowFlags ignoredFlags = {});

    bool canBecomeKey() const { return true; }
    bool becomeFirstResponder() { return true; }
    // Where the last drag started, in y-up window coordinates.
    QPointF initialLocation() const { return m_drag.initialLocation(); }

protected:
    // Whether a press on an edge resizes the window; a fixed-size subclass answers false, and
    // then every press that reaches the window starts a drag.
    virtual bool isResizableFromEdges() const { return true; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The y-up window coordinates of a position in Qt's widget coordinates.
    QPointF windowLocation(const QPointF& widgetPosition) const;

    BorderlessWindowDrag m_drag;
    bool m_dragging = false;
};

} // namespace tw
