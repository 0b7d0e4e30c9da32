#pragma once

#include <QString>

namespace tw {

// One word of a PDF page as poppler reports it, in points from the page's top-left corner
// (y grows downwards). `bold` and `italic` come from the font's name, so they are false for
// fonts whose names do not tell.
struct ScreenplayPDFWord {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    double fontSize = 0;
    bool spaceAfter = false;
    bool bold = false;
    bool italic = false;
    QString text;
};

} // namespace tw
