/*
 * Connects Qt's table events to the bin's owner through three handlers: one writes the text a
 * dragged row carries, one applies drops, one sees keys first. A drag out starts in startDrag and
 * ends without touching the rows; when its receiver wants the row gone, the request comes back
 * through removeDraggedRow to the action delegate. A drag in passes acceptsDrag on entry and on
 * each move, and gapAt turns the pointer's place into a gap between rows. That gap is kept in
 * m_indicatorGap, from which paintEvent draws the insertion line; -1 means no line.
 */
#include "sideboard/TWBinTableView.h"

#include "platform/widgets/Pasteboard.h"
#include "ui/TableRowDrag.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>

namespace tw {

TWBinTableView::TWBinTableView(QWidget* parent)
    : QTableView(parent)
    , m_items(new QStandardItemModel(0, 1, this))
{
    setModel(m_items);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // paintEvent draws its own line at the gap, so Qt's indicator would be a second one.
    setDropIndicatorShown(false);
    // The cards draw the selection themselves.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Highlight, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
}

TableActionSource* TWBinTableView::actionDelegate() const
{
    // The QPointer turns null when the delegate's object is destroyed, while the raw pointer would
    // dangle; the raw one is therefore handed out only after this check.
    return m_actionDelegateObject ? m_actionDelegate : nullptr;
}

void TWBinTableView::setActionDelegate(TableActionSource* delegate)
{
    m_actionDelegate = delegate;
    // The cast crosses from the interface to the delegate's QObject base. It gives null for a null
    // delegate or one that is no QObject, and the raw pointer is then dropped too, since its
    // lifetime could not be followed.
    m_actionDelegateObject = dynamic_cast<QObject*>(delegate);
    if (!m_actionDelegateObject)
        m_actionDelegate = nullptr;
}

void TWBinTableView::setRowCount(int rows)
{
    m_items->setRowCount(rows);
}

int TWBinTableView::gapAt(const QPoint& position) const
{
    // With a row 1 that starts at 80 and is 80 high, y 119 gives gap 1 and y 120 gives gap 2. An
    // empty table gives 0 everywhere.
    const int row = rowAt(position.y());
    if (row < 0)
        return position.y() < 0 ? 0 : m_items->rowCount();
    const int top = rowViewportPosition(row);
    return position.y() < top + rowHeight(row) / 2 ? row : row + 1;
}

Qt::DropAction TWBinTableView::dropActionFor(Qt::DropActions possible, Qt::DropAction proposed)
{
    return TableRowDrag::dropActionFor(possible, proposed);
}

void TWBinTableView::removeDraggedRow()
{
    if (TableActionSource* delegate = actionDelegate())
        delegate->removeDraggedRow();
}

void TWBinTableView::startDrag(Qt::DropActions)
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || !m_rowWriter)
        return;
    const std::optional<QString> text = m_rowWriter(rows.first().row());
    if (!text)
        return;
    auto* dragged = new QMimeData();
    Pasteboard(dragged).setString(*text);
    // The mark has to be on the data before exec(), because receivers look for it while the drag
    // runs.
    TableRowDrag::mark(*dragged);
    // The drag takes ownership of the mime data, and Qt deletes the drag object when it is done,
    // so nothing is freed here.
    auto* drag = new QDrag(this);
    drag->setMimeData(dragged);
    // What became of the card is settled by the drop's receiver (the bin itself, or the editor
    // through the action delegate), never here.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

// Serves enter and move events alike, since QDragEnterEvent derives from QDragMoveEvent. It uses
// accept() because acceptProposedAction() would put the proposed action back over the one chosen
// here.
bool TWBinTableView::acceptsDrag(QDragMoveEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasText())
        return false;
    event->setDropAction(dropActionFor(event->possibleActions(), event->proposedAction()));
    event->accept();
    return true;
}

void TWBinTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event))
        event->ignore();
}

void TWBinTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    const int gap = gapAt(event->position().toPoint());
    // Move events come far more often than the gap changes, so the viewport is repainted only when
    // the line has to move.
    if (gap != m_indicatorGap) {
        m_indicatorGap = gap;
        viewport()->update();
    }
}

void TWBinTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_indicatorGap = -1;
    viewport()->update();
    QTableView::dragLeaveEvent(event);
}

void TWBinTableView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the line is cleared here as well.
    m_indicatorGap = -1;
    viewport()->update();
    Drop drop;
    if (event->mimeData() && event->mimeData()->hasText())
        drop.string = event->mimeData()->text();
    // The gap is taken before the handler runs, as the handler may add or remove rows under the
    // pointer.
    drop.gap = gapAt(event->position().toPoint());
    drop.source = event->source();
    drop.copyOnly = dropActionFor(event->possibleActions(), event->proposedAction()) == Qt::CopyAction;
    if (m_dropHandler)
        m_dropHandler(drop);
    // The bin has taken whatever a move needed from the source itself (a reorder, or the cut of
    // an editor's selection inside the bin's undo step): the source is told it was a copy, so
    // it removes nothing a second time.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TWBinTableView::keyPressEvent(QKeyEvent* event)
{
    if (m_keyHandler && m_keyHandler(event))
        return;
    QTableView::keyPressEvent(event);
}

void TWBinTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double click below the last row sends -1, so receivers must check the row.
    Q_EMIT rowDoubleClicked(rowAt(event->position().toPoint().y()));
}

void TWBinTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_indicatorGap < 0)
        return;
    const int rows = m_items->rowCount();
    int y = 0;
    // The gap after the last row has no row to ask for its position, so the last row's bottom edge
    // is used: with three unscrolled rows of 80, gap 1 is drawn at 80 and gap 3 at 160 + 80 = 240.
    if (rows > 0)
        y = m_indicatorGap < rows ? rowViewportPosition(m_indicatorGap)
                                  : rowViewportPosition(rows - 1) + rowHeight(rows - 1);
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Link), 2));
    painter.drawLine(QPoint(10, y), QPoint(viewport()->width() - 10, y));
}

} // namespace tw
