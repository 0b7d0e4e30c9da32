#pragma once

#include <QString>

namespace tw {

// One row of the Characters window: a name from the cues of the laid-out pages, how many cues
// carry it and the 1-based index of the first laid-out page with such a cue.
struct CharacterData {
    QString name;
    qint64 lineCount = 0;
    qint64 firstPage = 0;
    // The document gives the name a highlight colour.
    bool isHighlighted = false;

    friend bool operator==(const CharacterData&, const CharacterData&) = default;
};

} // namespace tw
