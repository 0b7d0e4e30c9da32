#pragma once

#include <QColor>

namespace tw {

// How a bin card is drawn, from the theme's bin colours and the sidebar colour behind it.
//
// The selected card is opaque in the active colours. The others are the same card faded to
// alpha 0.6 while its faded text still reads on its faded fill (4.5:1); where it would not (a
// saturated fill with white text over a pale sidebar), they are drawn opaque in the theme's
// inactive bin colours instead. Text that would not read on its fill takes the other text
// colour, or black or white.
struct BinCardLook {
    QColor fill;
    QColor text;
    qreal opacity = 1;

    struct Colors {
        QColor activeBackground;
        QColor activeText;
        QColor inactiveBackground;
        QColor inactiveText;
        QColor surface;
    };
    static constexpr qreal fadedOpacity = 0.6;

    static BinCardLook forCard(const Colors& colors, bool selected);
};

} // namespace tw
