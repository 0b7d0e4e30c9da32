#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tw {

// Dates in the text form of the sprint and milestone records: the current locale's short date
// and medium time ("12/31/26, 9:05:07 PM" in English), in the local time zone. The form keeps
// whole seconds only. Each thread keeps its own formatters.
class RecordDateFormat {
public:
    enum class TimeStyle {
        Short, // hours and minutes
        Medium, // hours, minutes and seconds
    };

    RecordDateFormat() = delete;

    // Short date, medium time.
    static QString format(const QDateTime& date);
    // The date of `text` read with the short date style and `timeStyle`; none unless the whole
    // text (surrounding blanks aside) is one date.
    static std::optional<QDateTime> parse(const QString& text, TimeStyle timeStyle);
};

} // namespace tw
