#pragma once

#include "ui/model/DataSource.h"

namespace tw {

// A data source with nothing of its own, for an outline of formats that a scene may want: its
// root never gets children, so such an outline shows no rows.
class FormatsDataSource : public DataSource {
public:
    FormatsDataSource() = default;
};

} // namespace tw
