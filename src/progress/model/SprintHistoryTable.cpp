/*
 * Turns a sprint record into the dictionary for one row of the history table.
 */
#include "progress/model/SprintHistoryTable.h"

#include <cmath>

namespace tw {

QVariantMap SprintHistoryTable::rowObject(const SprintRecord& record)
{
    const double minutes = std::trunc(record.duration / 60);
    // A NaN or infinite duration becomes 0; 119 s truncates to 1 and takes "minute".
    const qint64 whole = std::isfinite(minutes) ? qint64(minutes) : 0;
    return {
        { QStringLiteral("date"), record.date },
        { QStringLiteral("duration"), whole },
        { QStringLiteral("units"), whole == 1 ? QStringLiteral("minute") : QStringLiteral("minutes") },
    };
}

} // namespace tw
