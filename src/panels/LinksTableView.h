#pragma once

#include "sideboard/SideboardTableView.h"

#include <QPoint>
#include <QPointer>

#include <functional>

namespace tw {

// The links panel's table (see SideboardTableView). It takes the keyboard focus on a press,
// hands the Delete key to the links panel that is its delegate, moves the selection with the
// arrow keys and starts a drag of the pressed row once the pointer moves far enough.
class LinksTableView : public SideboardTableView {
    Q_OBJECT

public:
    explicit LinksTableView(QWidget* parent = nullptr);

    // The panel the Delete key goes to; other delegates leave the key to the table.
    QObject* delegate() const { return m_delegate.data(); }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    // Fills the drag's data for the row; false cancels the drag.
    std::function<bool(int row, QMimeData* data)> writeRowToPasteboard;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QObject> m_delegate;
    int m_pressedRow = -1;
    QPoint m_pressPosition;
};

} // namespace tw
