/*
 * Stores a sprint as a line of date, whole minutes and word count, and reads it back. The date and
 * the minutes must be readable, or the whole line is refused.
 */
#include "documents/SprintRecord.h"

#include "documents/RecordDateFormat.h"
#include "documents/RecordLine.h"

#include <QStringList>

#include <cmath>

namespace tw {

QString SprintRecord::toTabDelimitedString() const
{
    // Leftover seconds are cut off, not rounded: a duration of 150 is written as 2 and comes back
    // as 120.
    const double minutes = std::isfinite(duration) ? std::trunc(duration / 60) : 0;
    return RecordDateFormat::format(date) + u'\t' + QString::number(static_cast<qlonglong>(minutes)) + u'\t'
        + QString::number(wordCount);
}

std::optional<SprintRecord> SprintRecord::fromTabDelimitedLine(const QString& text)
{
    const std::optional<QStringList> read = recordFields(text, 3);
    if (!read)
        return std::nullopt;
    const QStringList& fields = *read;
    std::optional<QDateTime> date = RecordDateFormat::parse(fields.at(0), RecordDateFormat::TimeStyle::Short);
    if (!date)
        date = RecordDateFormat::parse(fields.at(0), RecordDateFormat::TimeStyle::Medium);
    if (!date)
        return std::nullopt;
    bool ok = false;
    const double minutes = fields.at(1).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(minutes))
        return std::nullopt;
    SprintRecord record;
    record.date = *date;
    record.duration = minutes * 60;
    record.wordCount = fields.at(2).trimmed().toInt(&ok);
    // An unreadable word count becomes 0 and the record is kept.
    if (!ok)
        record.wordCount = 0;
    return record;
}

} // namespace tw
