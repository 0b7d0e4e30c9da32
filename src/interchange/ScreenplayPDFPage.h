#pragma once

#include "interchange/ScreenplayPDFLine.h"

#include <QList>

namespace tw {

// The lines of one page, top to bottom, and the page's size in points.
struct ScreenplayPDFPage {
    double width = 0;
    double height = 0;
    QList<ScreenplayPDFLine> lines;
};

} // namespace tw
