/*
 * Translates character ranges of a laid-out document into line rectangles and back into narrower
 * ranges. Blocks are walked from the one holding the range's start; each block's top comes from
 * the supplied function and is added to its lines' own coordinates, and the inset is taken off
 * horizontal positions. fragments reports whole lines and serves charactersReaching, while
 * forEachPiece clips each line to the range and serves the two bounds methods. Blocks without
 * laid-out lines are skipped, so the results cover only what has been laid out.
 */
#include "text/model/LineGeometry.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// The first of `layout`'s lines that can hold the paragraph position `position`: every line
// before it ends before the position. A binary search, as a paragraph can have thousands of lines.
int firstLineFor(const QTextLayout& layout, qsizetype position)
{
    int low = 0;
    int high = layout.lineCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (layout.lineAt(middle).textStart() < position)
            low = middle + 1;
        else
            high = middle;
    }
    return std::max(0, low - 1);
}

} // namespace

// The document is held by reference and must outlive this object.
LineGeometry::LineGeometry(
    const QTextDocument& document, std::function<qreal(const QTextBlock&)> blockTop, qreal horizontalInset)
    : m_document(document)
    , m_blockTop(std::move(blockTop))
    , m_inset(horizontalInset)
{
}

QList<LineGeometry::Fragment> LineGeometry::fragments(Range range) const
{
    QList<Fragment> result;
    if (range.isNotFound() || range.location < 0)
        return result;
    // The last position is inclusive: location 5 with length 3 gives 7. An empty range uses its
    // own location, so the line holding the caret is still found.
    const qsizetype last = range.length > 0 ? range.end() - 1 : range.location;
    for (QTextBlock block = m_document.findBlock(int(range.location)); block.isValid();
         block = block.next()) {
        if (block.position() > last)
            break;
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        const qreal top = m_blockTop(block);
        const int firstLine = firstLineFor(*layout, range.location - block.position());
        for (int index = firstLine; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            qsizetype start = block.position() + line.textStart();
            qsizetype length = line.textLength();
            if (index == layout->lineCount() - 1)
                length = block.position() + block.length() - start; // the separator belongs to the last line
            // Drops the line that firstLineFor may return too early, but keeps a line of no length
            // lying exactly at the range's start.
            if (start + length <= range.location && !(length == 0 && start == range.location))
                continue;
            if (start > last)
                break;
            const QRectF lineRect = line.rect();
            // The fragment is the full line, even where the range covers only part of it; callers
            // clip it themselves.
            result.append({ Range(start, length),
                QRectF(lineRect.x() - m_inset, top + lineRect.y(), lineRect.width(), lineRect.height()) });
        }
    }
    return result;
}

Range LineGeometry::charactersReaching(Range range, qreal top, qreal bottom) const
{
    const QList<Fragment> lines = fragments(range);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QRectF& rect = lines.at(index).rect;
        if (rect.bottom() >= top && rect.top() <= bottom) {
            if (first < 0)
                first = index;
            last = index;
        }
    }
    // When no line reaches the band, the range comes back whole, not empty.
    if (first < 0)
        return range;
    first = std::max<qsizetype>(0, first - 1);
    last = std::min(lines.size() - 1, last + 1);
    const qsizetype start = std::max(range.location, lines.at(first).characters.location);
    const qsizetype end = std::min(range.end(), lines.at(last).characters.end());
    return end > start ? Range(start, end - start) : range;
}

void LineGeometry::forEachPiece(
    Range range, const std::function<bool(const QTextLine&, int, int, qreal)>& piece) const
{
    if (range.isNotFound() || range.location < 0)
        return;
    const qsizetype end = range.end();
    for (QTextBlock block = m_document.findBlock(int(range.location)); block.isValid();
         block = block.next()) {
        // A block finds its position by walking the document's fragments: once per block.
        const qsizetype blockStart = block.position();
        // A non-empty range ends before a block starting at its end, whereas a caret at that
        // position belongs to the block.
        if (blockStart > end || (range.length > 0 && blockStart >= end))
            break;
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        const qreal top = m_blockTop(block);
        const int textLength = block.length() - 1;
        const int lineCount = layout->lineCount();
        for (int index = firstLineFor(*layout, range.location - blockStart); index < lineCount; ++index) {
            const QTextLine line = layout->lineAt(index);
            const qsizetype lineStart = blockStart + line.textStart();
            // No line after this one holds any of the range.
            if (lineStart > end || (range.length > 0 && lineStart >= end))
                return;
            qsizetype lineEnd = lineStart + line.textLength();
            if (index == lineCount - 1)
                lineEnd = blockStart + block.length();
            const qsizetype from = std::max(range.location, lineStart);
            const qsizetype to = std::min(end, lineEnd);
            // The line end is exclusive, so a caret at a soft wrap belongs to the line that starts
            // there, not the one that ends there.
            const bool emptyHere
                = range.length == 0 && range.location >= lineStart && range.location < lineEnd;
            if (to <= from && !emptyHere)
                continue;
            // Positions become relative to the block and stop before its separator. In "Hello" at
            // 100, the range 103 to 106 gives 3 to 5, and the separator alone gives a piece of no
            // width.
            const int localFrom = int(std::min<qsizetype>(from - blockStart, textLength));
            const int localTo = int(std::min<qsizetype>(std::max(to, from) - blockStart, textLength));
            // An empty range yields one piece at most; otherwise the callback can end the walk by
            // returning false.
            if (!piece(line, localFrom, localTo, top) || range.length == 0)
                return;
        }
    }
}

QRectF LineGeometry::boundingRect(Range range) const
{
    QRectF united;
    bool found = false;
    forEachPiece(range, [&](const QTextLine& line, int localFrom, int localTo, qreal top) {
        const qreal x0 = line.cursorToX(localFrom);
        const qreal x1 = line.cursorToX(localTo);
        // In right-to-left text the later position can lie further left, hence the minimum and the
        // absolute difference.
        const QRectF piece(std::min(x0, x1) - m_inset, top + line.y(), std::abs(x1 - x0), line.height());
        united = found ? united.united(piece) : piece;
        found = true;
        return true;
    });
    return united;
}

QRectF LineGeometry::verticalBounds(Range range) const
{
    qreal top = 0;
    qreal bottom = 0;
    bool found = false;
    forEachPiece(range, [&](const QTextLine& line, int, int, qreal blockTop) {
        const qreal lineTop = blockTop + line.y();
        top = found ? std::min(top, lineTop) : lineTop;
        bottom = found ? std::max(bottom, lineTop + line.height()) : lineTop + line.height();
        found = true;
        return true;
    });
    // Only top and height carry meaning. The width is 0, so isEmpty() is true even when lines were
    // found.
    return found ? QRectF(0, top, 0, bottom - top) : QRectF();
}

} // namespace tw
