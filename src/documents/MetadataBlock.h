#pragma once

#include "documents/WordCountUnits.h"
#include "platform/Range.h"

#include <QList>
#include <QString>
#include <functional>

namespace tw {

// The metadata blocks that plain-text documents append to their text to keep side data (scratch
// pad, bin cards, goal, highlight colours, cursor). A block of name N with content C is
//
//     opener "[" N "-Start]\n" C "\n[" N "-End]" closer
//
// where opener and closer depend on the style: Fountain comments ("\n/*", "*/\n"), Markdown
// comments ("\n<!--", "-->\n") or, for any other style name, blank lines ("\n\n", "\n").
//
// Pure functions on strings; callable from any thread. Positions are UTF-16 code units.
class MetadataBlock {
public:
    MetadataBlock() = delete;

    // Style names: "Fountain", "Markdown"; any other string (conventionally "Raw") is the raw
    // style. Compared exactly.
    static QString startTagForType(const QString& typeName);
    static QString endTagForType(const QString& typeName);

    static QString wrappedContentString(
        const QString& typeName, const QString& contentName, const QString& content);

    // The style for a file: by the extension of `path` (exact, case-sensitive): "fountain" gives
    // "Fountain"; "md", "markdown" and "mdown" give "Markdown"; "txt" and "text" give "Raw";
    // anything else (no path, another extension, another case) gives `typeName`.
    static QString styleTypeForPath(const QString& path, const QString& typeName);

    // Finds every block named `contentName` in the style `typeName`, in text order, calls
    // `handler` with each one's content and returns the ranges of the whole blocks.
    //
    // The content is what stands between the start tag and the end tag with its trailing line
    // feeds removed, but it always keeps its first character: an empty block (nothing between
    // the tags but the two line feeds of the layout) reads as a single line feed. The end tag
    // found is the first one after the start tag's line feed; a block with no matching end tag
    // is not a block and stays ordinary text.
    //
    // Runs in time linear in the text, whatever it holds.
    static QList<Range> readWrappedContentAndReturnRanges(const QString& text, const QString& contentName,
        const QString& typeName, const std::function<void(const QString& content)>& handler);

    // The blocks named `contentName` in every comment style ("Fountain", "Markdown", "Raw"), in
    // that order, as readWrappedContentAndReturnRanges reads them: a file may carry blocks
    // written in another style than its own.
    static QList<Range> readWrappedContentOfEveryStyle(const QString& text, const QString& contentName,
        const std::function<void(const QString& content)>& handler);

    // False when `text` holds no block of any name in any style: every end tag holds "-End]". One
    // scan, so a reader of several block names can pass over a text without blocks (most texts)
    // instead of looking for each name in it.
    static bool mayHoldBlocks(const QString& text);

    // `text` without the given ranges. Ranges are clamped to the text and overlapping ones are
    // merged first, so blocks of mixed styles that nest never cut outside the text.
    static QString removeRangesFromString(const QString& text, QList<Range> ranges);

    // The goal block's content: the goal in decimal digits, followed by "pages" for a page goal.
    static QString goalContent(int goal, WordCountUnits units);
    // The cursor block's content: "{" location "," scroll "}" with the scroll position as the
    // shortest decimal that reads back to the same double, always with a fractional part.
    static QString cursorContent(qsizetype location, double scrollPosition);
    static QString formatScrollPosition(double scrollPosition);
};

} // namespace tw
