#pragma once

#include "documents/Milestone.h"
#include "documents/SprintRecord.h"

#include <QList>
#include <functional>

namespace tw {

// What the writing report shows: the application-wide milestone list in its stored order and
// the sprint history in any order (the report lists sprints newest first itself). A snapshot,
// taken on the main thread when a report is rendered.
struct ReportData {
    QList<Milestone> milestones;
    QList<SprintRecord> sprints;
};

// Where a report reads its data, called on the main thread each time the report is rendered.
using ReportDataSource = std::function<ReportData()>;

} // namespace tw
