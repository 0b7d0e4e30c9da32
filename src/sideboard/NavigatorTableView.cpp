#include "sideboard/NavigatorTableView.h"

#include <QMouseEvent>

namespace tw {

NavigatorTableView::NavigatorTableView(QWidget* parent)
    : SideboardTableView(parent)
{
    setFocusPolicy(Qt::NoFocus);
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
