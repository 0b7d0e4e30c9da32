#pragma once

#include "Parsers/TWDOutlineObjectType.h"
#include "platform/Range.h"

#include <QString>
#include <QtGlobal>

namespace tw {

// One item of the navigator's outline: what the row shows (`text`), the matched text it came
// from (`rawText`), its kind, where the match lies in the outlined text (UTF-16 positions of
// the raw, uncleaned text), its nesting depth and whether it is the item at the cursor.
class TWDOutlineObject {
public:
    // An empty item of kind none at (0, 0).
    TWDOutlineObject();
    // `text` passes through textForType; level 0, not active.
    TWDOutlineObject(const QString& text, const QString& rawText, TWDOutlineObjectType type, Range range);
    TWDOutlineObject(
        const QString& text, const QString& rawText, TWDOutlineObjectType type, Range range, quint64 level);

    // A note's text loses every "[[" and "]]"; other kinds are returned unchanged.
    static QString textForType(TWDOutlineObjectType type, const QString& text);

    // Indent of the row in points: included files, links, reference links and images sit at 9
    // on level 0 and at 15 per level below it; every other kind at 15 per level plus 15.
    quint64 indent() const;

    // "<level> (<type>) <text>", for logs.
    QString description() const;

    bool operator==(const TWDOutlineObject&) const = default;

    bool active = false;
    QString text;
    QString rawText;
    TWDOutlineObjectType type = TWDOutlineObjectType::none;
    quint64 level = 0;
    Range range;
};

} // namespace tw
