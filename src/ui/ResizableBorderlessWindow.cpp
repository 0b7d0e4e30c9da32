#include "ui/ResizableBorderlessWindow.h"

#include <QMouseEvent>
#include <QWindow>

namespace tw {

namespace {

// Presses this close to an edge resize the window instead of moving it.
constexpr int resizeMargin = 4;

Qt::Edges edgesAt(const QPoint& position, const QSize& size)
{
    Qt::Edges edges;
    if (position.x() < resizeMargin)
        edges |= Qt::LeftEdge;
    if (position.x() >= size.width() - resizeMargin)
        edges |= Qt::RightEdge;
    if (position.y() < resizeMargin)
        edges |= Qt::TopEdge;
    if (position.y() >= size.height() - resizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

} // namespace

ResizableBorderlessWindow::ResizableBorderlessWindow(QWidget* parent, Qt::WindowFlags ignoredFlags)
    : Window(parent, Qt::Window | Qt::FramelessWindowHint)
{
    Q_UNUSED(ignoredFlags)
    setAttribute(Qt::WA_TranslucentBackground);
}

QPointF ResizableBorderlessWindow::windowLocation(const QPointF& widgetPosition) const
{
    // Widget coordinates run down from the top of the content; the window's run up from the
    // bottom of its frame, which for a frameless window is the content.
    return QPointF(widgetPosition.x(), height() - widgetPosition.y());
}

void ResizableBorderlessWindow::mousePressEvent(QMouseEvent* event)
{
    Window::mousePressEvent(event);
    m_dragging = false;
    if (event->button() != Qt::LeftButton)
        return;
    const Qt::Edges edges
        = isResizableFromEdges() ? edgesAt(event->position().toPoint(), size()) : Qt::Edges();
    if (edges && windowHandle() && windowHandle()->startSystemResize(edges))
        return;
    m_drag.mouseDown(windowLocation(event->position()));
    m_dragging = true;
    event->accept();
}

void ResizableBorderlessWindow::mouseMoveEvent(QMouseEvent* event)
{
    Window::mouseMoveEvent(event);
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QRectF visible = mainScreenVisibleFrame();
    const std::optional<QPointF> origin = m_drag.mouseDragged(windowLocation(event->position()), frame(),
        visible.isEmpty() ? std::nullopt : std::optional(visible));
    if (origin)
        setFrameOrigin(*origin);
    event->accept();
}

void ResizableBorderlessWindow::mouseReleaseEvent(QMouseEvent* event)
{
    Window::mouseReleaseEvent(event);
    m_dragging = false;
}

} // namespace tw
