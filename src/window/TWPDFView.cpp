#include "window/TWPDFView.h"

#include "common/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/Window.h"
#include "window/model/PreviewModel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPdfDocument>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

constexpr qreal zoomStep = 1.25;

} // namespace

TWPDFView::TWPDFView(QWidget* parent)
    : QPdfView(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Fitting the width makes the page height depend on the viewport width. With scroll bars
    // shown as needed, a page whose fitted height is near the viewport height brings the
    // vertical bar in, which narrows the viewport, which shortens the page, which takes the bar
    // away again: an endless relayout. While the width is fitted the vertical bar therefore
    // always shows and the horizontal one never does.
    connect(this, &QPdfView::zoomModeChanged, this, &TWPDFView::followZoomMode);
    followZoomMode(zoomMode());
}

void TWPDFView::followZoomMode(ZoomMode mode)
{
    const bool fitted = mode == ZoomMode::FitToWidth;
    setVerticalScrollBarPolicy(fitted ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(fitted ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

qreal TWPDFView::effectiveZoomFactor() const
{
    if (zoomMode() != ZoomMode::FitToWidth)
        return zoomFactor();
    QPdfDocument* pdf = document();
    qreal widest = 0;
    for (int page = 0; pdf && page < pdf->pageCount(); ++page)
        widest = std::max(widest, pdf->pagePointSize(page).width());
    // The view draws a point as logicalDotsPerInch / 72 pixels at zoom 1.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal pixelsPerPoint = (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
    const qreal available = viewport()->width() - documentMargins().left() - documentMargins().right();
    if (widest <= 0 || available <= 0)
        return zoomFactor();
    return available / (widest * pixelsPerPoint);
}

void TWPDFView::zoomBy(qreal factor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const qreal zoom = std::clamp(effectiveZoomFactor() * factor, minZoom, maxZoom);
    keepingThePlace([this, zoom] {
        setZoomMode(ZoomMode::Custom);
        setZoomFactor(zoom);
    });
    Q_EMIT userZoomed(zoom);
}

void TWPDFView::fitPageWidth()
{
    keepingThePlace([this] { setZoomMode(ZoomMode::FitToWidth); });
    Q_EMIT userFitWidth();
}

void TWPDFView::keepingThePlace(const std::function<void()>& zoomChange)
{
    // The scroll position is kept in pixels, which a new zoom puts elsewhere in the pages (at
    // the top when the range shrinks): the point at the middle of the view is kept instead, as
    // a share of the whole height.
    QScrollBar* bar = verticalScrollBar();
    const auto total = [bar] { return qreal(bar->maximum() + bar->pageStep()); };
    const qreal middle = total() > 0 ? (bar->value() + bar->pageStep() * 0.5) / total() : 0;
    zoomChange();
    bar->setValue(qRound(middle * total() - bar->pageStep() * 0.5));
}

bool TWPDFView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomBy(1 + gesture->value());
            event->accept();
            return true;
        }
    }
    return QPdfView::event(event);
}

void TWPDFView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        const int steps = event->angleDelta().y();
        if (steps != 0)
            zoomBy(std::pow(zoomStep, steps / 120.0));
        return;
    }
    const QPointF delta
        = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 8.0 : QPointF(event->pixelDelta());
    switch (PreviewModel::wheelAction(delta.x(), delta.y())) {
    case PreviewModel::WheelAction::Scroll:
        QPdfView::wheelEvent(event);
        return;
    case PreviewModel::WheelAction::SwitchToEditor: {
        event->accept();
        const QPointer<Window> own = qobject_cast<Window*>(window());
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.post(NotificationName::activateEditorButton(), own.data());
        center.post(NotificationName::switchToEditor(), own.data());
        return;
    }
    case PreviewModel::WheelAction::Swallow:
        event->accept();
        return;
    }
}

void TWPDFView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomBy(zoomStep);
            event->accept();
            return;
        case Qt::Key_Minus:
            zoomBy(1 / zoomStep);
            event->accept();
            return;
        case Qt::Key_0:
            fitPageWidth();
            event->accept();
            return;
        default:
            break;
        }
    }
    QPdfView::keyPressEvent(event);
}

} // namespace tw
