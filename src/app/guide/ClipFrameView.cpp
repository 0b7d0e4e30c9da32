/*
 * Keeps the latest picture of a clip and paints it to fit the widget. An invalid frame leaves the
 * last picture up, while a null image given to showImage leaves just the dark ground.
 */
#include "app/guide/ClipFrameView.h"

#include <QPainter>
#include <QVideoFrame>

namespace tw {

ClipFrameView::ClipFrameView(QWidget* parent)
    : QWidget(parent)
{
    // Qt then skips erasing the background, so paintEvent must go on filling the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClipFrameView::showFrame(const QVideoFrame& frame)
{
    if (!frame.isValid())
        return;
    m_image = frame.toImage();
    update();
}

void ClipFrameView::showImage(const QImage& image)
{
    m_image = image;
    update();
}

void ClipFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(20, 22, 28));
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF size = m_image.size();
    // A 1920 by 1080 picture in an 800 by 600 widget becomes 800 by 450, with 75 points of ground
    // above and below.
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, m_image);
}

} // namespace tw
