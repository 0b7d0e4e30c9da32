#pragma once

#include <QColor>

namespace tw {

// The two looks of a rounded text action button: filled (blue, white caption) and outlined
// (grey outline and caption). The caption colour shows only on filled buttons; an outlined one
// writes its caption in the drawing colour.
struct ActionButtonStyle {
    QColor inactiveColor;
    QColor activeColor;
    QColor textColor;

    static ActionButtonStyle forFilled(bool filled);
};

} // namespace tw
