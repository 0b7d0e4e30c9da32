/*
 * Clips the launch window to a rounded outline, rebuilt from the current size on each resize.
 */
#include "app/launch/LaunchWindow.h"

#include "app/launch/LaunchWindowContentView.h"

#include <QPainterPath>
#include <QRegion>

namespace tw {

LaunchWindow::LaunchWindow(QWidget* parent, Qt::WindowFlags ignoredFlags)
    : ResizableBorderlessWindow(parent, ignoredFlags)
{
}

void LaunchWindow::resizeEvent(QResizeEvent* event)
{
    ResizableBorderlessWindow::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(
        QRectF(rect()), LaunchWindowContentView::cornerRadius, LaunchWindowContentView::cornerRadius);
    // QRegion takes integer points, so the curve is rounded to whole pixels.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace tw
