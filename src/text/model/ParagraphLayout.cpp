#include "text/model/ParagraphLayout.h"

#include "text/model/EditorFormats.h"

#include <QTextOption>
#include <algorithm>

namespace tw {

namespace {

// Whether `text` holds a character of a right-to-left script (Hebrew, Arabic, Syriac, Thaana,
// N'Ko and their presentation forms; the right-to-left planes beyond the first by their
// surrogates): a scan of code units, far cheaper than asking for the paragraph's direction.
bool mayRunRightToLeft(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF)
            || u == 0xD802 || u == 0xD803 || u == 0xD83A || u == 0xD83B;
    });
}

} // namespace

Qt::LayoutDirection ParagraphLayout::direction(const QString& text)
{
    return mayRunRightToLeft(text) && text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

qreal ParagraphLayout::indentScale(qreal containerWidth, qreal designWidth)
{
    if (!(designWidth > 0) || !(containerWidth > 0) || containerWidth >= designWidth)
        return 1;
    return containerWidth / designWidth;
}

qreal ParagraphLayout::layout(QTextLayout& layout, const QTextBlockFormat& format, qreal left,
    qreal containerWidth, qreal extraTop, qreal designWidth, Qt::LayoutDirection direction)
{
    const ParagraphStyle style = EditorFormats::paragraphStyle(format);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    option.setAlignment(format.hasProperty(QTextFormat::BlockAlignment)
            ? format.alignment()
            : (Qt::AlignLeft | Qt::AlignAbsolute));
    option.setTabs(format.tabPositions());
    if (style.defaultTabInterval() > 0)
        option.setTabStopDistance(style.defaultTabInterval());
    // The marker isOurs() looks for; design metrics also keep widths equal to the ones the
    // formatters measure.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    // The shaped glyphs are kept with the lines: drawing and caret geometry use them rather than
    // shaping the paragraph again on every paint. New formats drop them (the paragraph is then
    // laid out again anyway).
    layout.setCacheEnabled(true);

    const qreal scale = indentScale(containerWidth, designWidth);
    const qreal tail = style.tailIndent() * scale;
    const qreal trailing = tail > 0 ? tail : containerWidth + tail;
    const qreal multiple = style.lineHeightMultiple() > 0 ? style.lineHeightMultiple() : 1.0;
    qreal y = extraTop + style.paragraphSpacingBefore();
    layout.beginLayout();
    bool first = true;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const qreal indent = (first ? style.firstLineHeadIndent() : style.headIndent()) * scale;
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max<qreal>(1, trailing - indent));
        const qreal natural = line.height();
        const qreal height = natural * multiple;
        line.setPosition(QPointF(left + indent, y + (height - natural)));
        y += height + style.lineSpacing();
        first = false;
    }
    layout.endLayout();
    return y + style.paragraphSpacing();
}

qreal ParagraphLayout::height(const QTextLayout& layout, const QTextBlockFormat& format, qreal extraTop)
{
    // Read straight from the format: this runs for every paragraph a view stacks up.
    const qreal lineSpacing = format.doubleProperty(EditorFormats::LineSpacing);
    qreal bottom = extraTop + format.topMargin();
    if (layout.lineCount() > 0) {
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        bottom = last.y() + last.height() + lineSpacing;
    }
    return bottom + format.doubleProperty(EditorFormats::ParagraphSpacingAfter);
}

bool ParagraphLayout::isOurs(const QTextLayout& layout)
{
    return layout.lineCount() > 0 && layout.textOption().useDesignMetrics();
}

qreal ParagraphLayout::spacingAfter(const QTextBlockFormat& format)
{
    return format.hasProperty(EditorFormats::ParagraphSpacingAfter)
        ? format.doubleProperty(EditorFormats::ParagraphSpacingAfter)
        : 0;
}

} // namespace tw
