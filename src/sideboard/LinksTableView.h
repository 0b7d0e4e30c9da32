#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTableWidget>

#include <functional>

namespace tw {

// The links panel's one-column table. It keeps its own one-row selection (the cells paint the
// selection colour themselves), remembers whether the last press held Ctrl (the modifier that
// opens a link instead of flashing it) until the next press, hands the Delete key to the links
// panel that is its delegate, and starts a drag of the pressed row once the pointer moves far
// enough. Main thread only.
class LinksTableView : public QTableWidget {
    Q_OBJECT

public:
    explicit LinksTableView(QWidget* parent = nullptr);

    bool commandClicked() const { return m_commandClicked; }
    QList<int> selectedRowIndexes() const { return m_selectedRows; }
    void deselectRow(int row);
    // Selects as a press on the row would, with or without Ctrl.
    void clickRow(int row, bool withCommand = false);

    // The panel the Delete key goes to; other delegates leave the key to the table.
    QObject* delegate() const { return m_delegate.data(); }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    std::function<bool(int row)> shouldSelectRow;
    std::function<void()> selectionDidChange;
    // Fills the drag's data for the row; false cancels the drag.
    std::function<bool(int row, QMimeData* data)> writeRowToPasteboard;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectRow(int row);

    bool m_commandClicked = false;
    QList<int> m_selectedRows;
    QPointer<QObject> m_delegate;
    int m_pressedRow = -1;
    QPoint m_pressPosition;
};

} // namespace tw
