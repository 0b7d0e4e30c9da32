#pragma once

#include "interchange/ScreenplayPDFWord.h"

#include <QList>

namespace tw {

// The words of one page and the page's size in points.
struct ScreenplayPDFPageWords {
    double width = 0;
    double height = 0;
    QList<ScreenplayPDFWord> words;
};

} // namespace tw
