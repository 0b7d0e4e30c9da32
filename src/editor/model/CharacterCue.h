#pragma once

#include <QString>

namespace tw {

// One distinct character name of a script as the completion list offers it: the name, how many
// cues carry it and where it first appeared among the distinct names (from 0).
class CharacterCue {
public:
    CharacterCue(const QString& cueName, int cueOrder)
        : name(cueName)
        , order(cueOrder)
    {
    }

    // "order>name>lineCount", for logs ("2>JOHN>12").
    QString description() const;

    QString name;
    int lineCount = 0;
    int order = 0;
    // Kept for the list's shape; nothing counts words of a cue.
    int wordCount = 0;

    friend bool operator==(const CharacterCue&, const CharacterCue&) = default;
};

} // namespace tw
