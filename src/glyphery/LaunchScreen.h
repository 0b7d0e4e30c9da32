#pragma once

#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QRectF>
#include <QString>

namespace tw {

// The rounded text buttons of the launch window, and a small diagonal cross. Called natively only
// (there is no message form). Nothing is drawn without a current graphics context.
//
// The two text buttons: a rounded rectangle (radius 3) inset 1 point at the left and top and a
// little more at the right and bottom as the frame grows, filled with `color` when the flag is
// set (the caption then in `textColor`, otherwise in `color`) and always stroked 1 point wide in
// `color`; over it the caption in the semibold system font (SystemFont), centred, wrapping at the
// width of its text rectangle and clipped to it. Leaves `color` as the stroke colour (and as the
// fill colour when filled); the clip is undone.
//
// The cross: two bars 2 points thick, 7.42 × 7.42 points overall whatever the frame, centred on
// the frame's centre; the context is translated inside a saved state, so nothing of it changes.
class GLYPHERY_EXPORT LaunchScreen {
public:
    LaunchScreen() = default;

    static QColor defaultColor() { return DrawingColor::calibratedRgb(1, 0, 0, 1); }
    static QColor defaultTextColor() { return DrawingColor::calibratedRgb(0.652, 0.8, 0.32, 1); }
    static QString defaultText() { return QStringLiteral("Getting Started"); }

    // The call-to-action button: caption 16 points; `hoverColor`, despite its name, fills it.
    static void drawCtaButton(const QRectF& frame = QRectF(0, 0, 168, 36),
        const QColor& color = defaultColor(), const QColor& textColor = defaultTextColor(),
        const QString& btnText = defaultText(), bool hoverColor = false);
    // The action button: caption `fontSize` points.
    static void drawActionButton(const QRectF& frame = QRectF(0, 0, 108, 27),
        const QColor& color = defaultColor(), const QColor& textColor = defaultTextColor(),
        const QString& btnText = defaultText(), bool fillBackground = false, double fontSize = 11);
    static void drawCloseButton(
        const QRectF& frame = QRectF(0, 0, 16, 16), const QColor& color = defaultColor());
    static void drawCloseButton(const QColor& color);
};

} // namespace tw
