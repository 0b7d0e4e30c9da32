#pragma once

#include "glyphery/GlypheryExport.h"

#include <QFont>
#include <QString>

namespace tw {

// The system interface font of the drawings. The drawing library cannot reach the application's
// font resolver, so it keeps its own one-line lookup: "Inter" when installed, else "DejaVu Sans"
// (the stand-ins the project installs), so that labels measure the same on every machine.
//
// Sizes are in points (the text blocks lay text out at 72 dpi, so a point is a user unit). The
// family is looked up once per process; fonts registered later are not seen. Thread-safe.
class GLYPHERY_EXPORT SystemFont {
public:
    SystemFont() = delete;

    static QString family();
    // The standard and the small size of interface text.
    static constexpr qreal systemFontSize() { return 13; }
    static constexpr qreal smallSystemFontSize() { return 11; }

    static QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);
    static QFont boldSystemFont(qreal size) { return systemFont(size, QFont::Bold); }
};

} // namespace tw
