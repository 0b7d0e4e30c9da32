/*
 * Replaces Qt's selection with a one-row list that presses and arrow keys both change through
 * selectRow(), where shouldSelectRow can refuse and selectionDidChange is told. A press selects at
 * once and records its row and position; moving past the drag distance turns it into a drag, and a
 * release ends it.
 */
#include "sideboard/LinksTableView.h"

#include "sideboard/LinksViewController.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tw {

LinksTableView::LinksTableView(QWidget* parent)
    : QTableWidget(parent)
{
    setColumnCount(1);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets rows be lower than the minimum height the style would otherwise impose.
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableWidget { background: transparent; border: none; }"));
}

// Doesn't call selectionDidChange, so a handler of that callback can deselect without re-entering
// itself.
void LinksTableView::deselectRow(int row)
{
    m_selectedRows.removeAll(row);
}

void LinksTableView::clickRow(int row, bool withCommand)
{
    // Set before selecting, so that the callbacks already see this press's flag.
    m_commandClicked = withCommand;
    selectRow(row);
}

void LinksTableView::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (shouldSelectRow && !shouldSelectRow(row))
        return;
    // Choosing the row that is already selected still notifies, so a second press on it acts
    // again.
    m_selectedRows = { row };
    if (selectionDidChange)
        selectionDidChange();
}

void LinksTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    m_pressPosition = event->position().toPoint();
    // rowAt() gives -1 below the last row; selectRow() then refuses it and no drag can start.
    m_pressedRow = rowAt(m_pressPosition.y());
    clickRow(m_pressedRow, event->modifiers().testFlag(Qt::ControlModifier));
}

void LinksTableView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton) || m_pressedRow < 0 || !writeRowToPasteboard)
        return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = m_pressedRow;
    // Cleared before the drag, whose exec() runs its own event loop, so one press starts at most
    // one drag, even when the callback refuses.
    m_pressedRow = -1;
    auto* mime = new QMimeData;
    if (!writeRowToPasteboard(row, mime)) {
        // The data belongs to this function until setMimeData() hands it to the drag.
        delete mime;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

void LinksTableView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    m_pressedRow = -1;
}

void LinksTableView::keyPressEvent(QKeyEvent* event)
{
    const QString characters = event->text();
    if (characters.isEmpty() && event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    // Backspace, the key labelled Delete on the original keyboards, gives character 127 there.
    const bool deleteKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
        || (!characters.isEmpty() && characters.front() == QChar(127));
    if (deleteKey) {
        if (auto* panel = qobject_cast<LinksViewController*>(m_delegate.data())) {
            panel->deleteSelectedRow();
            event->accept();
            return;
        }
    }
    // Arrows move the selection and keep the last press's Ctrl flag.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // With nothing selected both arrows lead to row 0. Down on row 4 of 5 gives 5, which
        // selectRow() refuses, so the selection stays.
        const int current = m_selectedRows.isEmpty() ? -1 : m_selectedRows.constFirst();
        const int next = event->key() == Qt::Key_Up ? std::max(0, current - 1) : current + 1;
        event->accept();
        selectRow(next);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace tw
