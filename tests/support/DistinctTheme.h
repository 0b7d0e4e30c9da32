#pragma once

#include "ui/model/Theme.h"

#include <QColor>

namespace TestSupport {

// A theme whose every colour field differs from every other (hues 12° apart), so that a view or
// formatter painted from the wrong field shows.
inline tw::Theme distinctTheme()
{
    tw::Theme theme;
    for (int field = 0; field < tw::Theme::colorCount; ++field)
        theme.setColor(
            tw::Theme::Color(field), QColor::fromHsv(field * 359 / tw::Theme::colorCount, 180, 200));
    return theme;
}

} // namespace TestSupport
