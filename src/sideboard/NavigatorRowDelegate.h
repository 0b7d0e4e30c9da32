#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace tw {

class CustomCellView;

// Paints the navigator table's rows: asks for the cell set up for a row and lets it draw itself
// into the row's rectangle. A row without a cell is left blank.
class NavigatorRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit NavigatorRowDelegate(
        std::function<CustomCellView*(int row)> cellForRow, QObject* parent = nullptr);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<CustomCellView*(int row)> m_cellForRow;
};

} // namespace tw
