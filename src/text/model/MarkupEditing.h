#pragma once

#include "platform/Range.h"

#include <QString>

namespace tw {

class TextEngine;

// Typing mark-up around text: the wrap, unwrap and match operations the formatting commands,
// the pairing keys and the list conversion share. Each wrap or unwrap is one undo step of the
// engine and ends the typing run.
class MarkupEditing {
public:
    // True when the text holds `string` (case-sensitive) at `index`.
    static bool matchStringAtIndex(const TextEngine& engine, qsizetype index, const QString& string);

    // Unwraps `range` when `removeIfPresent` and both marks are found (false); otherwise wraps
    // it (true). A non-empty range is wrapped paragraph by paragraph, last first, empty parts
    // skipped; the caret ends just behind the start mark of the first part. An empty range gets
    // both marks with the caret between them.
    static bool wrapRange(
        TextEngine& engine, Range range, const QString& start, const QString& end, bool removeIfPresent);

    // Removes `start` just outside or at the beginning of `range` and `end` just outside or at
    // the end of it, and selects what lay between them (the caret at the start mark's place when
    // nothing did). False, with nothing changed, when either mark is missing, or when the two
    // would share characters or the end mark would stand before the start mark: no removal ever
    // takes more than the marks' own characters.
    static bool removeStartString(TextEngine& engine, const QString& start, const QString& end, Range range);
};

} // namespace tw
