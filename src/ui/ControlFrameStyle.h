#pragma once

#include <QProxyStyle>

class QWidget;

namespace tw {

// Check boxes and radio buttons whose frames read on a themed window. The toolkit draws a box's
// frame a shade darker than the window, which vanishes on a dark window (1.1:1); this style draws
// the box as the application style does, then its frame again in ThemePalette::controlFrame() and,
// with keyboard focus, its focus ring in ThemePalette::focusRing(). Everything else is the
// application style's.
class ControlFrameStyle : public QProxyStyle {
public:
    ControlFrameStyle();

    // Gives every check box, radio button and list or table (whose rows may hold check boxes)
    // inside `window` the shared style, which lives as long as the application. Controls added
    // later get it at the next call.
    static void apply(QWidget* window);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};

} // namespace tw
