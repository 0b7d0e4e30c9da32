#pragma once

#include "platform/Range.h"

#include <QList>
#include <QRectF>
#include <functional>

class QTextDocument;
class QTextBlock;
class QTextLine;

namespace tw {

// Where the characters of an editor's text lie once its paragraphs are laid out, in the
// coordinates of the text container: x from the container's left edge (the view's horizontal
// inset is taken off), y from the top of the text. Paragraph layouts must exist (the editor's
// document layout or ParagraphLayout made them); a paragraph without one has no fragments.
class LineGeometry {
public:
    struct Fragment {
        Range characters; // the line's characters, the paragraph separator included on its last line
        QRectF rect; // the line's rectangle
    };

    // `blockTop` gives the top of a paragraph in container coordinates; `horizontalInset` is the
    // x at which the container starts in the paragraph layouts.
    LineGeometry(const QTextDocument& document, std::function<qreal(const QTextBlock&)> blockTop,
        qreal horizontalInset);

    // The line fragments from the one holding `range.location` through the one holding the
    // range's last character (the fragment at `range.location` for an empty range), in order.
    QList<Fragment> fragments(Range range) const;
    // The characters of `range` on the lines that reach from `top` to `bottom` (container y),
    // and on one line more on each side, so that a mark a line's end cuts (a highlight running
    // on past it) is cut only outside those bounds; `range` itself when no line reaches them.
    Range charactersReaching(Range range, qreal top, qreal bottom) const;
    // The bounding rectangle of the glyphs of `range`; for an empty range a zero-width rectangle
    // at the position, as tall as its line. An empty rectangle where nothing is laid out.
    QRectF boundingRect(Range range) const;
    // The top and height of boundingRect(range) without measuring along the lines, which is
    // much cheaper: x and width are 0. For backgrounds that span the whole width anyway.
    QRectF verticalBounds(Range range) const;

private:
    // Calls `piece(line, localFrom, localTo, top)` for each laid-out line boundingRect() takes
    // a piece of, with the piece's ends as positions in the paragraph; stops when it returns
    // false.
    void forEachPiece(Range range,
        const std::function<bool(const QTextLine&, int localFrom, int localTo, qreal top)>& piece) const;

    const QTextDocument& m_document;
    std::function<qreal(const QTextBlock&)> m_blockTop;
    qreal m_inset;
};

} // namespace tw
