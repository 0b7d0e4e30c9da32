#pragma once

#include "pagination/Templates/PageMetrics.h"

namespace tw {

// The geometry of stage plays: stage directions (action) in a narrow column on the right,
// dialogue and lyrics wide and near the left edge; every kind not named here keeps the base
// geometry.
class PageMetricsStageplay : public PageMetrics {
public:
    PageMetricsStageplay() = default;

    qreal leftMarginForElementType(ElementType type, qint64 level) const override;
    qreal widthForElementType(ElementType type, qint64 level) const override;
};

} // namespace tw
