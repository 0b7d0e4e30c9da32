/*
 * Writes a milestone as one tab-separated line and reads it back. Both directions depend on the
 * same field order: date, name, goal, count, units. Reading splits the line first, then converts
 * the fields, and a failure at any step gives none instead of a half-filled milestone.
 */
#include "documents/Milestone.h"

#include "documents/RecordDateFormat.h"
#include "documents/RecordLine.h"

#include <QStringList>

namespace tw {

QString Milestone::toTabDelimitedString() const
{
    // A tab left in the name would make a sixth field, and reading would refuse the line.
    QString name = filename;
    for (QChar& c : name) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return QStringList { RecordDateFormat::format(date), name, QString::number(goal), QString::number(count),
        units == Units::pages ? QStringLiteral("pages") : QStringLiteral("words") }
        .join(u'\t');
}

std::optional<Milestone> Milestone::fromTabDelimitedLine(const QString& text)
{
    const std::optional<QStringList> read = recordFields(text, 5);
    if (!read)
        return std::nullopt;
    const QStringList& fields = *read;
    // Written with seconds; a date without them (the short time) is read as well.
    std::optional<QDateTime> date
        = RecordDateFormat::parse(fields.at(0), RecordDateFormat::TimeStyle::Medium);
    if (!date)
        date = RecordDateFormat::parse(fields.at(0), RecordDateFormat::TimeStyle::Short);
    if (!date)
        return std::nullopt;
    Milestone milestone;
    milestone.date = *date;
    milestone.filename = fields.at(1);
    bool goalOk = false;
    bool countOk = false;
    // The goal stands before the count in the text, though the struct declares them the other way
    // round.
    milestone.goal = fields.at(2).toInt(&goalOk);
    milestone.count = fields.at(3).toInt(&countOk);
    if (!goalOk || !countOk)
        return std::nullopt;
    if (fields.at(4) == u"words")
        milestone.units = Units::words;
    else if (fields.at(4) == u"pages")
        milestone.units = Units::pages;
    else
        return std::nullopt;
    return milestone;
}

} // namespace tw
