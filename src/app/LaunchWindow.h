#pragma once

#include "platform/widgets/Window.h"
#include "ui/model/BorderlessWindowDrag.h"

namespace tw {

// The launch window: no title bar and a transparent background (only its rounded content view
// shows), yet it becomes the active window and takes the keyboard. It is moved by dragging any
// part that does not take the press itself, within the limits of BorderlessWindowDrag. The
// style the creator asks for is ignored.
class LaunchWindow : public Window {
    Q_OBJECT

public:
    explicit LaunchWindow(QWidget* parent = nullptr, Qt::WindowFlags ignoredFlags = {});

    bool canBecomeKey() const { return true; }
    bool becomeFirstResponder() { return true; }
    QPointF initialLocation() const { return m_drag.initialLocation(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Keeps the window's shape the content view's rounded rectangle, so the coloured areas
    // inside it cannot square the corners.
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF windowLocation(const QPointF& widgetPosition) const;

    BorderlessWindowDrag m_drag;
    bool m_dragging = false;
};

} // namespace tw
