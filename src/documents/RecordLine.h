#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tw {

// The tab-separated fields of one line of a sprint or milestone record file; none for an empty
// line or one with other than `count` fields. A file written with CR LF line ends leaves the CR
// on each line: it belongs to the line end, not to the last field.
inline std::optional<QStringList> recordFields(const QString& text, qsizetype count)
{
    const QString line = text.endsWith(u'\r') ? text.chopped(1) : text;
    if (line.isEmpty())
        return std::nullopt;
    QStringList fields = line.split(u'\t');
    if (fields.size() != count)
        return std::nullopt;
    return fields;
}

} // namespace tw
