/*
 * Turns mouse and key input on the table into row drags, a delete command and selection moves. A
 * press records its row and position, a move past the drag threshold uses them up to start a
 * single drag, and a release clears the row.
 */
#include "panels/LinksTableView.h"

#include "panels/LinksViewController.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tw {

LinksTableView::LinksTableView(QWidget* parent)
    : SideboardTableView(parent)
{
}

void LinksTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        m_pressPosition = event->position().toPoint();
        m_pressedRow = rowAt(m_pressPosition.y());
    }
    SideboardTableView::mousePressEvent(event);
}

void LinksTableView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton) || m_pressedRow < 0 || !writeRowToPasteboard)
        return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = m_pressedRow;
    // Cleared before the row is written, so later moves of the same press cannot start a second
    // drag, even when the row is refused.
    m_pressedRow = -1;
    auto* mime = new QMimeData;
    if (!writeRowToPasteboard(row, mime)) {
        // No QDrag owns the data yet; after setMimeData the drag does.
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
            // Accepted although deleteSelectedRow removes nothing, so the key goes no further.
            event->accept();
            return;
        }
    }
    // Arrows move the selection and keep the last press's Ctrl flag.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const QList<int> selected = selectedRowIndexes();
        const int current = selected.isEmpty() ? -1 : selected.constFirst();
        // With no selection current is -1, so Down gives row 0 and Up gives max(0, -2) = 0.
        const int next = event->key() == Qt::Key_Up ? std::max(0, current - 1) : current + 1;
        event->accept();
        selectRow(next);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace tw
