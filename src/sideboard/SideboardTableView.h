#pragma once

#include <QList>
#include <QTableWidget>

#include <functional>

namespace tw {

// The one-column table of a side panel that lists rows the panel's cells draw themselves. It
// keeps its own one-row selection (the cells paint the selection colour) and remembers whether
// the last press held Ctrl, the modifier that opens a row's target instead of flashing it,
// until the next press.
//
// A left press on a row asks shouldSelectRow; when that allows it, the row becomes the
// selection and selectionDidChange runs. Main thread only.
class SideboardTableView : public QTableWidget {
    Q_OBJECT

public:
    explicit SideboardTableView(QWidget* parent = nullptr);

    bool commandClicked() const { return m_commandClicked; }
    QList<int> selectedRowIndexes() const { return m_selectedRows; }
    void deselectRow(int row);
    // Selects as a press on the row would, with or without Ctrl (for keyboard-free tests and
    // accessibility actions).
    void clickRow(int row, bool withCommand = false);

    std::function<bool(int row)> shouldSelectRow;
    std::function<void()> selectionDidChange;

protected:
    // Selects `row` when it exists and shouldSelectRow allows it; the Ctrl flag stays.
    void selectRow(int row);
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_commandClicked = false;
    QList<int> m_selectedRows;
};

} // namespace tw
