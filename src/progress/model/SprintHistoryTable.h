#pragma once

#include "documents/SprintRecord.h"

#include <QList>
#include <QVariantMap>

namespace tw {

// The rows of the whole sprint history, newest first: one dictionary per record with "date"
// (the record's date), "duration" (whole minutes, truncated) and "units" ("minute" for exactly
// one, else "minutes").
class SprintHistoryTable {
public:
    SprintHistoryTable() = delete;

    static QVariantMap rowObject(const SprintRecord& record);
};

} // namespace tw
