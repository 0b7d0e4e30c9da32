#pragma once

#include "platform/AttributedString.h"

#include <QRectF>

namespace tw {

// One laid-out cell of a table row: its frame (points, as the row-height computation lays it
// out) and its formatted content.
struct PaginatedTableRowCell {
    QRectF frame;
    AttributedString attributedString;
};

} // namespace tw
