#pragma once

#include <QList>
#include <QString>

namespace tw {

// One printed line of a page: the words on one baseline, left to right, in runs ("segments")
// that stand apart by more than a few characters' width (a scene number beside a heading, two
// speeches side by side, contact and date on the last line of a title page). Points from the
// page's top-left corner.
struct ScreenplayPDFLine {
    // A word as printed, with the emphasis of its face.
    struct Word {
        QString text;
        bool bold = false;
        bool italic = false;
        bool spaceBefore = false; // a blank separates it from the word before in its segment
    };

    // Words close together on the baseline.
    struct Segment {
        double left = 0;
        double right = 0;
        QString text; // the words joined with the blanks the page shows
        QList<Word> words;
    };

    int page = 0;
    double left = 0; // of the first segment
    double right = 0; // of the last segment
    double top = 0;
    double bottom = 0;
    double fontSize = 0;
    bool bold = false; // every word bold
    QString text; // the segments' texts joined with one blank
    QList<Segment> segments;
};

} // namespace tw
