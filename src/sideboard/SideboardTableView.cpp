/*
 * Replaces Qt's own selection with a one-row list: a left press or clickRow() stores the Ctrl
 * flag, then runs the row through the bounds check and the two callbacks.
 */
#include "sideboard/SideboardTableView.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace tw {

SideboardTableView::SideboardTableView(QWidget* parent)
    : QTableWidget(parent)
{
    setColumnCount(1);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableWidget { background: transparent; border: none; }"));
}

void SideboardTableView::deselectRow(int row)
{
    m_selectedRows.removeAll(row);
}

// The flag is set before selectRow() because the callbacks may read commandClicked() during the
// selection.
void SideboardTableView::clickRow(int row, bool withCommand)
{
    m_commandClicked = withCommand;
    selectRow(row);
}

void SideboardTableView::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (shouldSelectRow && !shouldSelectRow(row))
        return;
    // Pressing the selected row again still runs selectionDidChange, since the old selection is
    // not compared.
    m_selectedRows = { row };
    if (selectionDidChange)
        selectionDidChange();
}

void SideboardTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Below the last row rowAt() gives -1, which selectRow() rejects, though the Ctrl flag has
    // already changed.
    clickRow(rowAt(event->position().toPoint().y()), event->modifiers().testFlag(Qt::ControlModifier));
}

} // namespace tw
