#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tw {

// A reached step of a word-count or page-count goal: on `date`, the document `filename` had
// reached `count` (a whole multiple of `goal`) in `units`.
//
// Text form, one line without its line end: the date (RecordDateFormat: short date, medium
// time), the file name, the goal, the count and "words" or "pages", joined by TAB. A TAB or line
// break inside the file name is written as a blank, so the line always reads back.
struct Milestone {
    enum class Units {
        words,
        pages,
    };

    QDateTime date;
    QString filename;
    int count = 0;
    int goal = 0;
    Units units = Units::words;

    QString toTabDelimitedString() const;
    // None unless `line` has exactly five TAB-separated fields: a date, any file name, the goal
    // and the count as decimal integers, and "words" or "pages". A trailing CR (a CR LF line end)
    // is ignored.
    static std::optional<Milestone> fromTabDelimitedLine(const QString& line);

    friend bool operator==(const Milestone&, const Milestone&) = default;
};

} // namespace tw
