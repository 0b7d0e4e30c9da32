#pragma once

#include "platform/FontSpec.h"
#include "platform/Range.h"
#include "platform/TextDrawing.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace tw {

class AttributedString;

// Lays attributed text out the way pages are printed, and answers the questions pagination and
// PDF output ask of it. Layout runs on QTextLayout at 72 dpi (one unit is one point) with design
// metrics and no hinting, so a PDF drawn at 72 dpi breaks lines exactly where these answers say.
//
// Layout rules:
// - Paragraphs end at LF, CR, CR LF, U+0085 and U+2029; U+2028 breaks a line inside a paragraph.
//   Text that ends with a paragraph separator gets one more, empty line.
// - A paragraph takes the paragraph style, and its empty lines the font, of its first character;
//   text without a font is set in FontSpec::defaultFont().
// - Lines break at word boundaries (or anywhere inside a word longer than the line) to the
//   width less the line-fragment padding at each end and the paragraph's indents.
// - A line's height is its ascent plus descent (plus the font's leading when asked), times the
//   line-height multiple, then held between the minimum and maximum line height; the baseline
//   sits the descent above the line's bottom. Line spacing is added below every line,
//   paragraph spacing below each paragraph but the last and spacing-before above each paragraph
//   but the first.
// - Object replacement characters (U+FFFC) are as wide as their attachment image and raise
//   their line to its height; without an attachment they take no space.
// - Characters with a baseline offset are drawn (and recorded) that far above the line's
//   baseline; the offset changes neither the line's height nor where its baseline sits.
//
// Widths at or above 1e6 points count as unlimited. Every function builds its own layout and
// may run on any thread.
class TextMeasurer {
public:
    struct Line {
        Range range; // characters of the line, its line or paragraph separator included
        QRectF rect; // the line fragment: text-area x, top y (downwards), width, height
        qreal baseline; // y of the baseline
    };

    // Height of the text laid out at `width`: the platform's bounding rectangle with the
    // line-fragment-origin option (and the font-leading option when `usesFontLeading`).
    static qreal boundingHeight(const AttributedString& text, qreal width, bool usesFontLeading = false);
    // Width (the longest line, indents and trailing blanks included) and height of the text.
    static QSizeF boundingSize(const AttributedString& text, qreal width, bool usesFontLeading = false);

    // Length, in UTF-16 units, of the longest leading part of the text whose lines lie wholly
    // inside a box of `size` (no line-fragment padding). Always ends at the end of a line, so it
    // never splits a character; 0 when the first line is taller than the box.
    static qsizetype fittingLength(const AttributedString& text, const QSizeF& size);

    // The lines of the text laid out at `width`.
    static QList<Line> lines(const AttributedString& text, qreal width, qreal lineFragmentPadding = 0);
    // The lines, and in `drawing` what each of them draws (one entry per line), so that the text
    // can be drawn later without laying it out again. `drawing` is left empty when the text
    // cannot be drawn from such a record: it holds attachments, needs a fallback font or a glyph
    // no font has, or underlines in a colour other than its text's.
    // `fonts`, when given, is the calling thread's cache of resolved fonts. `top` is where the
    // first line's top stands (0 for a text on its own): a text laid out as the last lines of a
    // longer one gets exactly the positions that layout would give them.
    static QList<Line> lines(const AttributedString& text, qreal width, qreal lineFragmentPadding,
        TextDrawing::LineList* drawing, TextDrawing::Fonts* fonts = nullptr, qreal top = 0);
    // As lines() without padding, but before each line that continues a paragraph (not its
    // first) asks `stopBefore` with the line's first character and, when it answers true, ends
    // the layout there: the lines before it are exactly those of the whole layout, and
    // `stopped` (when given) tells whether it ended early. `drawing` then holds what those
    // lines draw. Lets a caller that knows the rest of the lines stop laying them out.
    static QList<Line> linesUntil(const AttributedString& text, qreal width, TextDrawing::LineList* drawing,
        TextDrawing::Fonts* fonts, const std::function<bool(qsizetype)>& stopBefore, bool* stopped = nullptr);
    // The character range of every line.
    static QList<Range> lineRanges(const AttributedString& text, qreal width, qreal lineFragmentPadding = 0);

    // One rectangle per line that `range` touches, covering the range's characters on that line,
    // in text-area coordinates (origin top left, y downwards), full line height.
    static QList<QRectF> boundingRects(
        const AttributedString& text, Range range, qreal width, qreal lineFragmentPadding = 0);
    // The same for each of `ranges` (an empty list for an empty or not-found range), from one
    // layout of the text: a paragraph of many links is laid out once, not once a link.
    static QList<QList<QRectF>> boundingRects(
        const AttributedString& text, const QList<Range>& ranges, qreal width, qreal lineFragmentPadding = 0);

    // Draws the text laid out at `width` with its first line's top at `topLeft` (y downwards):
    // backgrounds, text in its colours, underlines, strikethroughs and attachment images. The
    // painter's device should be at 72 dpi (a QPdfWriter with resolution 72, or a scaled
    // painter); lines are where lines() puts them.
    static void draw(QPainter& painter, const AttributedString& text, const QPointF& topLeft, qreal width,
        qreal lineFragmentPadding = 0);

    // The font that text in `font` is laid out and drawn in: resolved for a 72-dpi device.
    static QFont layoutFont(const FontSpec& font);
};

} // namespace tw
