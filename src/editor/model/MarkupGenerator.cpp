/*
 * Both overloads end in MarkupEditing::wrapRange: the first hands on the engine's selection as a
 * list of one range, the second walks its list backwards.
 */
#include "editor/model/MarkupGenerator.h"

#include "text/model/EditStep.h"
#include "text/model/MarkupEditing.h"
#include "text/model/TextEngine.h"

namespace tw {

void MarkupGenerator::wrapRanges(const QString& start, const QString& end, bool remove)
{
    if (!textView)
        return;
    wrapRanges(QList<Range> { textView->selectedRange() }, start, end, remove);
}

void MarkupGenerator::wrapRanges(
    const QList<Range>& ranges, const QString& start, const QString& end, bool remove)
{
    if (!textView)
        return;
    // Lives until the function returns, so it spans the whole loop.
    EditStep step(*textView);
    for (auto range = ranges.crbegin(); range != ranges.crend(); ++range)
        MarkupEditing::wrapRange(*textView, *range, start, end, remove);
}

} // namespace tw
