/*
 * Maps the flag to one of two fixed colour sets, listed in the field order inactive, active, text,
 * which the brace initialisers depend on.
 */
#include "ui/model/ActionButtonStyle.h"

#include "common/ColorHex.h"

namespace tw {

ActionButtonStyle ActionButtonStyle::forFilled(bool filled)
{
    if (filled)
        return { colorFromHex(QStringLiteral("2faad1"), 1), colorFromHex(QStringLiteral("59bbda"), 1),
            QColor::fromRgbF(1, 1, 1) };
    const qreal lightGrey = 2.0 / 3.0;
    return { colorFromHex(QStringLiteral("58595b"), 1), QColor::fromRgbF(lightGrey, lightGrey, lightGrey),
        QColor::fromRgbF(0, 0, 0) };
}

} // namespace tw
