#pragma once

#include "pagination/Templates/PageMetrics.h"

namespace tw {

// The geometry of screenplay-like templates: every kind except table-of-contents entries is
// moved 36 points right of the base geometry, and full-width kinds are narrower (the column
// unit × 13.4117647059, 456 points on a Letter page), so the text block's right edge is kept.
class PageMetricsScreenplay : public PageMetrics {
public:
    PageMetricsScreenplay() = default;

    qreal leftMarginForElementType(ElementType type, qint64 level) const override;
    qreal widthForElementType(ElementType type, qint64 level) const override;
};

} // namespace tw
