#include "sideboard/NavigatorTableView.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace tw {

NavigatorTableView::NavigatorTableView(QWidget* parent)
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
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableWidget { background: transparent; border: none; }"));
}

void NavigatorTableView::deselectRow(int row)
{
    m_selectedRows.removeAll(row);
}

void NavigatorTableView::clickRow(int row, bool withCommand)
{
    m_commandClicked = withCommand;
    if (row < 0 || row >= rowCount())
        return;
    if (shouldSelectRow && !shouldSelectRow(row))
        return;
    m_selectedRows = { row };
    if (selectionDidChange)
        selectionDidChange();
}

void NavigatorTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    clickRow(rowAt(event->position().toPoint().y()), event->modifiers().testFlag(Qt::ControlModifier));
}

void NavigatorTableView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void NavigatorTableView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void NavigatorTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void NavigatorTableView::keyPressEvent(QKeyEvent* event)
{
    QAbstractScrollArea::keyPressEvent(event);
}

void NavigatorTableView::resizeEvent(QResizeEvent* event)
{
    const int before = viewport()->width();
    QTableWidget::resizeEvent(event);
    if (viewport()->width() != before)
        Q_EMIT columnResized();
}

} // namespace tw
