#pragma once

#include "text/CursorMode.h"

#include <QCursor>
#include <QPixmap>

namespace tw {

// The editor's I-beam mouse cursors, drawn here rather than loaded: 16 × 16 points with the hot
// spot at the centre. The light theme's beam is dark with a light outline, the dark theme's the
// other way round, so both stand out on their backgrounds.
class IBeamCursor {
public:
    IBeamCursor() = delete;

    static QPixmap image(CursorMode mode);
    static QCursor cursor(CursorMode mode);
};

} // namespace tw
