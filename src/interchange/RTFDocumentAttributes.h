#pragma once

#include <QMarginsF>
#include <QSizeF>

namespace tw {

// The page settings written at the head of an RTF file, in points.
struct RTFDocumentAttributes {
    QSizeF paperSize { 612, 792 };
    // Top, left, bottom and right page margins.
    QMarginsF margins { 72, 72, 72, 72 };
    // 1: page layout view.
    int viewKind = 1;
};

} // namespace tw
