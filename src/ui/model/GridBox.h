#pragma once

#include <QRectF>
#include <QStringList>
#include <QVariantMap>

namespace tw {

// A frame holding lines of text with their attributes and alignment. Kept as a plain value;
// nothing in the application makes or reads one yet.
struct GridBox {
    enum class VerticalAlignment {
        Top,
        Bottom,
        Center,
    };

    QRectF frame;
    QStringList texts;
    QVariantMap textAttributes;
    Qt::Alignment horizontalAlignment = Qt::AlignLeft;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
};

} // namespace tw
