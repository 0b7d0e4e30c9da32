#pragma once

#include "platform/Range.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace tw {

class TextEngine;

// Wraps every selected range of an editor in a pair of marks (bold "**", italic "*", and the
// other formatting commands), or unwraps ranges already wrapped when removal is allowed. Made
// for one command: set `textView`, call wrapRanges once. A generator whose engine has gone does
// nothing. The whole command is one undo step.
class MarkupGenerator {
public:
    QPointer<TextEngine> textView;

    // The engine's selection.
    void wrapRanges(const QString& start, const QString& end, bool remove);
    // `ranges` ordered by position; they are handled from the last to the first, so the edits
    // never move a range still to come.
    void wrapRanges(const QList<Range>& ranges, const QString& start, const QString& end, bool remove);
};

} // namespace tw
