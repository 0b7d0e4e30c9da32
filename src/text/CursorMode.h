#pragma once

#include <QString>

namespace tw {

// Which I-beam the editor shows over its text: one drawn for light themes, one for dark ones.
enum class CursorMode { light = 0, dark = 1 };

// The name of the mode's I-beam image.
inline QString cursorImageName(CursorMode mode)
{
    return mode == CursorMode::light ? QStringLiteral("Tarnwick-Custom-iBeam-Light")
                                     : QStringLiteral("Tarnwick-Custom-iBeam-Dark");
}

} // namespace tw
