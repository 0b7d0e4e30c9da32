#include "sideboard/NavigatorTableView.h"

#include <QMouseEvent>
#include <QResizeEvent>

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

// The column follows the viewport, which also narrows when the vertical scroll bar appears
// without the table itself changing size; the scroll area hands the viewport's resize to its own
// resize handler, where the viewport already has its new width, so it is caught here.
bool NavigatorTableView::viewportEvent(QEvent* event)
{
    int oldWidth = -1;
    int newWidth = -1;
    if (event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        oldWidth = resize->oldSize().width();
        newWidth = resize->size().width();
    }
    const bool handled = SideboardTableView::viewportEvent(event);
    if (oldWidth != newWidth)
        Q_EMIT columnResized();
    return handled;
}

} // namespace tw
