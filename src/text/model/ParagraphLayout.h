#pragma once

#include <QTextBlockFormat>
#include <QTextLayout>

namespace tw {

// Lays one editor paragraph out the way the platform's text system places a paragraph style:
// head indent on every line but the first, first-line head indent on the first, a tail indent
// measured from the trailing edge when zero or negative and from the leading edge when
// positive, line heights multiplied by the line-height multiple (the extra space above the
// glyphs), line spacing below every line, paragraph spacing above the first line and after the
// last, and the style's alignment and tab stops. Text runs left to right unless the paragraph
// holds a right-to-left character; it then runs the way its first strong character does.
//
// Coordinates are the layout's own: x from the left edge of the view's text area (`left` is the
// container's left edge, the horizontal inset), y from the top of the paragraph. Used by the
// editor's document layout for the screen and by tests without a widget.
class ParagraphLayout {
public:
    ParagraphLayout() = delete;

    // Lays `layout` out for a container `containerWidth` wide starting at x = `left`, with
    // `extraTop` of space above the paragraph (the view's top inset for the first paragraph).
    // Returns the paragraph's height, spacing included.
    //
    // `designWidth` is the column the paragraph's indents were measured for. In a container
    // narrower than that, the indents shrink in proportion, so every line stays within the
    // container and the elements keep their places relative to one another; otherwise (and
    // with 0) they apply as they are.
    //
    // `direction` is the paragraph's (direction() of its text).
    static qreal layout(QTextLayout& layout, const QTextBlockFormat& format, qreal left, qreal containerWidth,
        qreal extraTop = 0, qreal designWidth = 0, Qt::LayoutDirection direction = Qt::LeftToRight);
    // The factor layout() applies to the indents: containerWidth / designWidth when the container
    // is the narrower, else 1.
    static qreal indentScale(qreal containerWidth, qreal designWidth);
    // The direction a paragraph of `text` runs: that of its first strong character (the
    // bidirectional algorithm's rules P2 and P3) when it holds a right-to-left character, else
    // left to right without looking further.
    static Qt::LayoutDirection direction(const QString& text);

    // True when `layout` was laid out by layout() (and not by a plain document layout).
    static bool isOurs(const QTextLayout& layout);

    // Space kept after the paragraph's last line.
    static qreal spacingAfter(const QTextBlockFormat& format);
    // The height layout() returned for a paragraph it laid out with `extraTop`.
    static qreal height(const QTextLayout& layout, const QTextBlockFormat& format, qreal extraTop = 0);
};

} // namespace tw
