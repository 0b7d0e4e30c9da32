#pragma once

#include <QDateTime>

// One finished writing sprint, as a document keeps it in its sprint list. The document only
// stores, copies and clears these; the sprint history gives them their text form.
struct SprintRecord {
    QDateTime date;
    double duration = 0; // seconds
    int wordCount = 0;

    friend bool operator==(const SprintRecord&, const SprintRecord&) = default;
};
