#pragma once

#include <QDateTime>
#include <QString>

// A reached step of a word-count or page-count goal: on `date`, the document `filename` had
// reached `count` (a whole multiple of `goal`) in `units`.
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

    friend bool operator==(const Milestone&, const Milestone&) = default;
};
