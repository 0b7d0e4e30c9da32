#pragma once

#include "ui/model/ModeType.h"

#include <QColor>

namespace tw {

// The state of an activatable button without its widget: colours, the enabled-to-alpha rule,
// the hover flag and the firing rule. The widget feeds it pointer events and paints `color()`
// at `alpha()`.
//
// After every refresh `color()` is the active colour when `active()` holds and the inactive
// colour otherwise, and `alpha()` is 1 when enabled and 0.5 when disabled. A press switches
// `color()` to the active colour until the next refresh (pointer leaving, or a change of a
// colour, `active`, `mode` or the enabled state).
//
// Firing rule: a release fires only while enabled, with a target, and with the pointer last
// reported inside the tracking rectangle. Entries and exits reported while disabled are
// ignored, so the hover flag keeps the value it had when the button was disabled.
class ActivatableButtonModel {
public:
    ActivatableButtonModel();

    ModeType mode() const { return m_mode; }
    void setMode(ModeType mode);
    QColor inactiveColor() const { return m_inactiveColor; }
    void setInactiveColor(const QColor& color);
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor& color);
    bool active() const { return m_active; }
    void setActive(bool active);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The current drawing colour. Subclasses with their own press handling set it directly.
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    qreal alpha() const { return m_alpha; }
    bool insideTarget() const { return m_insideTarget; }

    // Sets the colour by `active` and the alpha by the enabled state.
    void refresh();

    // Pointer events. Each returns whether the view needs to be repainted.
    bool pointerEntered();
    bool pointerExited();
    bool pressed();
    // Whether the release sends the action.
    bool released(bool hasTarget) const { return m_enabled && hasTarget && m_insideTarget; }

private:
    ModeType m_mode = ModeType::fountain;
    QColor m_inactiveColor;
    QColor m_activeColor;
    QColor m_color;
    bool m_active = false;
    bool m_enabled = true;
    bool m_insideTarget = false;
    qreal m_alpha = 1;
};

} // namespace tw
