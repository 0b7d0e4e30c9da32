#include "window/TWPDFView.h"

#include "common/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/Window.h"
#include "window/model/PreviewModel.h"

#include <QPointer>
#include <QWheelEvent>

namespace tw {

TWPDFView::TWPDFView(QWidget* parent)
    : QPdfView(parent)
{
}

void TWPDFView::wheelEvent(QWheelEvent* event)
{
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

} // namespace tw
