#pragma once

#include "glyphery/GraphicsContext.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace ControlTest {

// `widget` rendered over a white canvas, as it paints over what lies behind it.
inline QImage renderOverWhite(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A drawing routine painted directly over white into an image of `size`, in a y-up context
// (or a top-down one when `flipped`), at `opacity`.
inline QImage paintOverWhite(
    QSize size, const std::function<void()>& routine, qreal opacity = 1, bool flipped = false)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setOpacity(opacity);
    if (flipped) {
        tw::GraphicsContext context(painter);
        tw::GraphicsContext::Scope scope(context);
        routine();
    } else {
        tw::GraphicsContext context(painter, size.height());
        tw::GraphicsContext::Scope scope(context);
        routine();
    }
    return image;
}

inline bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace ControlTest
