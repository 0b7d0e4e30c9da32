#pragma once

#include "sideboard/SideboardTableView.h"

namespace tw {

// The navigator's table (see SideboardTableView). It never takes the keyboard focus, ignores
// drags and double clicks, and reports when its column's width changes.
class NavigatorTableView : public SideboardTableView {
    Q_OBJECT

public:
    explicit NavigatorTableView(QWidget* parent = nullptr);

Q_SIGNALS:
    // The width of the column changed.
    void columnResized();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
};

} // namespace tw
