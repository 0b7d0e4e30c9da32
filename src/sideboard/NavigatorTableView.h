#pragma once

#include <QList>
#include <QTableWidget>

#include <functional>

namespace tw {

// The navigator's one-column table. It keeps its own row selection (the cells are widgets that
// draw the selection colour themselves) and remembers whether the last press held Ctrl, the
// modifier that opens an included file instead of flashing it.
//
// A press on a row asks shouldSelectRow; when that allows it, the row becomes the selection and
// selectionDidChange runs. Main thread only.
class NavigatorTableView : public QTableWidget {
    Q_OBJECT

public:
    explicit NavigatorTableView(QWidget* parent = nullptr);

    bool commandClicked() const { return m_commandClicked; }
    QList<int> selectedRowIndexes() const { return m_selectedRows; }
    void deselectRow(int row);
    // Selects as a press on the row would, with or without Ctrl (for keyboard-free tests and
    // accessibility actions).
    void clickRow(int row, bool withCommand = false);

    std::function<bool(int row)> shouldSelectRow;
    std::function<void()> selectionDidChange;

Q_SIGNALS:
    // The width of the column changed.
    void columnResized();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_commandClicked = false;
    QList<int> m_selectedRows;
};

} // namespace tw
