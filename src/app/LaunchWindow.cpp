/*
 * Makes a frameless, translucent window that is dragged by its background and clipped to a rounded
 * outline. A left press hands its position to m_drag, each move with the button held asks it for a
 * new origin, and the release ends the drag.
 */
#include "app/LaunchWindow.h"

#include "app/LaunchWindowContentView.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>

namespace tw {

LaunchWindow::LaunchWindow(QWidget* parent, Qt::WindowFlags ignoredFlags)
    : Window(parent, Qt::Window | Qt::FramelessWindowHint)
{
    Q_UNUSED(ignoredFlags)
    setAttribute(Qt::WA_TranslucentBackground);
}

// Flips y: in a window 400 high, a press 30 below the top gives y 370.
QPointF LaunchWindow::windowLocation(const QPointF& widgetPosition) const
{
    // Window coordinates run up from the bottom of the frame, which here is the content.
    return QPointF(widgetPosition.x(), height() - widgetPosition.y());
}

void LaunchWindow::mousePressEvent(QMouseEvent* event)
{
    Window::mousePressEvent(event);
    m_dragging = event->button() == Qt::LeftButton;
    if (!m_dragging)
        return;
    m_drag.mouseDown(windowLocation(event->position()));
    event->accept();
}

void LaunchWindow::mouseMoveEvent(QMouseEvent* event)
{
    Window::mouseMoveEvent(event);
    // The button state is checked too, in case the release never reached this window.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QRectF visible = mainScreenVisibleFrame();
    const std::optional<QPointF> origin = m_drag.mouseDragged(windowLocation(event->position()), frame(),
        visible.isEmpty() ? std::nullopt : std::optional(visible));
    // No origin means the window stays put.
    if (origin)
        setFrameOrigin(*origin);
    event->accept();
}

void LaunchWindow::mouseReleaseEvent(QMouseEvent* event)
{
    Window::mouseReleaseEvent(event);
    m_dragging = false;
}

void LaunchWindow::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(
        QRectF(rect()), LaunchWindowContentView::cornerRadius, LaunchWindowContentView::cornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace tw
