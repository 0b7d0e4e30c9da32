#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tw {

// One finished writing sprint, as a document keeps it in its sprint list.
//
// Text form, one line without its line end: the date (RecordDateFormat: short date, medium
// time), TAB, the duration in whole minutes (truncated), TAB, the word count.
struct SprintRecord {
    QDateTime date;
    double duration = 0; // seconds
    int wordCount = 0;

    QString toTabDelimitedString() const;
    // None unless `line` has exactly three TAB-separated fields, the first a date (short time,
    // else medium time) and the second a number of minutes; a third field that is not a decimal
    // integer counts as 0 words. A trailing CR (a CR LF line end) is ignored.
    static std::optional<SprintRecord> fromTabDelimitedLine(const QString& line);

    friend bool operator==(const SprintRecord&, const SprintRecord&) = default;
};

} // namespace tw
