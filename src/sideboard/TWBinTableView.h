#pragma once

#include "ui/TableActionSource.h"

#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

class QStandardItemModel;

namespace tw {

// The bin's table: one column of cards, without headers or grid. Its rows are dragged out as
// plain text and take text dropped between them; what a row carries and what a drop does are
// asked of the bin panel through the handlers below.
//
// actionDelegate() is held weakly: the editor asks it to remove a card it took as a move. The
// editor knows the drag by its mark (TableRowDrag) and asks the table, which passes the request
// on to its delegate. The table never removes rows itself after a drag; the bin and the editor
// decide.
class TWBinTableView : public QTableView, public TableActionSource {
    Q_OBJECT

public:
    // A drop between rows: the dragged text (none when the drag carries no plain text), the
    // gap (0 before the first row), the drag's source widget and whether it is a copy.
    struct Drop {
        std::optional<QString> string;
        int gap = 0;
        QObject* source = nullptr;
        bool copyOnly = false;
    };

    explicit TWBinTableView(QWidget* parent = nullptr);

    TableActionSource* actionDelegate() const;
    // The delegate must be a QObject; it is forgotten when that object is destroyed.
    void setActionDelegate(TableActionSource* delegate);

    // The rows shown: the table holds the cards' texts only for its item model.
    void setRowCount(int rows);
    QStandardItemModel* itemModel() const { return m_items; }

    // The text a drag of `row` carries, none to refuse the drag.
    void setRowWriter(std::function<std::optional<QString>(int row)> writer)
    {
        m_rowWriter = std::move(writer);
    }
    // Applies a drop; the drop answers whether it moved the text (the source keeps it otherwise).
    void setDropHandler(std::function<void(const Drop&)> handler) { m_dropHandler = std::move(handler); }
    // Keys the bin reacts to; answers true when the key was used.
    void setKeyHandler(std::function<bool(QKeyEvent*)> handler) { m_keyHandler = std::move(handler); }

    // The gap a drop at `position` (viewport coordinates) lands in: before a row when in its upper
    // half, after it in its lower half, after the last row below the rows.
    int gapAt(const QPoint& position) const;
    // The drop operation proposed for a drag that allows `possible` and proposes `proposed`.
    static Qt::DropAction dropActionFor(Qt::DropActions possible, Qt::DropAction proposed);
    // Asks the action delegate, when there is one, to remove the dragged row.
    void removeDraggedRow() override;

Q_SIGNALS:
    void rowDoubleClicked(int row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool acceptsDrag(QDragMoveEvent* event);

    QStandardItemModel* m_items = nullptr;
    QPointer<QObject> m_actionDelegateObject;
    TableActionSource* m_actionDelegate = nullptr;
    std::function<std::optional<QString>(int)> m_rowWriter;
    std::function<void(const Drop&)> m_dropHandler;
    std::function<bool(QKeyEvent*)> m_keyHandler;
    int m_indicatorGap = -1;
};

} // namespace tw
