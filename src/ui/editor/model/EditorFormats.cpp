/*
 * Translates document styling into the Qt formats a text layout consumes. Character attributes go
 * one way: formatRanges splits a paragraph into runs, and charFormat and screenFont style each
 * run. Paragraph styles go both ways, with blockFormat writing them and paragraphStyle reading
 * them back. The round trip depends on blockFormat storing the style's own numbers as custom
 * properties beside the margins and alignment that Qt acts on.
 */
#include "ui/editor/model/EditorFormats.h"

#include <QHash>

namespace tw {

namespace {

QString fontKey(const FontSpec& font)
{
    // The separator keeps neighbouring fields apart: without it, size 1 with traits 23 and size 12
    // with traits 3 would share a key.
    return font.family() + u'\x1f' + QString::number(font.pointSize()) + u'\x1f'
        + QString::number(font.traits());
}

} // namespace

QFont EditorFormats::screenFont(const FontSpec& font)
{
    // Entries stay until the program ends, and QHash has no locking, so calls must not overlap on
    // different threads.
    static QHash<QString, QFont> cache;
    const QString key = fontKey(font);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QFont screen = font.toQFont();
    // The point size is used as a pixel size, so one point is one pixel whatever the screen's DPI.
    // A size of 0.3 rounds to 0 and is raised to 1, because Qt rejects pixel sizes below 1.
    screen.setPixelSize(std::max(1, qRound(font.pointSize())));
    cache.insert(key, screen);
    return screen;
}

QTextCharFormat EditorFormats::charFormat(
    const AttributedString::Attributes& attributes, const FontSpec& baseFont)
{
    QTextCharFormat format;
    // This must come first: FontPropertiesAll also writes the font's own underline and strike-out,
    // which would overwrite the settings made below.
    format.setFont(screenFont(attributes.font().value_or(baseFont)), QTextCharFormat::FontPropertiesAll);
    if (const std::optional<QColor> color = attributes.foregroundColor())
        format.setForeground(*color);
    if (const std::optional<QColor> color = attributes.backgroundColor())
        format.setBackground(*color);
    // Each nonzero style gives the same plain underline, and an underline colour without a style
    // is ignored.
    if (attributes.underlineStyle() != 0) {
        format.setFontUnderline(true);
        if (const std::optional<QColor> color = attributes.underlineColor())
            format.setUnderlineColor(*color);
    }
    if (attributes.strikethroughStyle() != 0)
        format.setFontStrikeOut(true);
    return format;
}

QList<QTextLayout::FormatRange> EditorFormats::formatRanges(
    const AttributedString& paragraph, const FontSpec& baseFont)
{
    QList<QTextLayout::FormatRange> ranges;
    // The last character gets no format, so the paragraph is expected to carry its terminator:
    // length 4 formats 3 characters, and length 1 or 0 gives an empty list.
    const qsizetype textLength = paragraph.length() - 1;
    if (textLength <= 0)
        return ranges;
    paragraph.enumerateAttributes(
        Range(0, textLength), [&](const AttributedString::Attributes& attributes, Range range, bool&) {
            QTextCharFormat format = charFormat(attributes, baseFont);
            // Runs may differ only in ways charFormat drops, such as two nonzero underline styles.
            // Merging adds lengths alone, so it relies on runs arriving in order without gaps: 0
            // to 5 and 5 to 8 become one range of length 8.
            if (!ranges.isEmpty() && ranges.last().format == format) {
                ranges.last().length += int(range.length);
                return;
            }
            ranges.append({ int(range.location), int(range.length), format });
        });
    return ranges;
}

QTextBlockFormat EditorFormats::blockFormat(const ParagraphStyle& style)
{
    QTextBlockFormat format;
    // Written for every style, even when zero, because paragraphStyle takes this property as the
    // sign that the format was made here.
    format.setProperty(HeadIndent, style.headIndent());
    format.setProperty(FirstLineHeadIndent, style.firstLineHeadIndent());
    format.setProperty(TailIndent, style.tailIndent());
    format.setProperty(LineHeightMultiple, style.lineHeightMultiple());
    format.setProperty(LineSpacing, style.lineSpacing());
    format.setProperty(DefaultTabInterval, style.defaultTabInterval());
    format.setProperty(ParagraphSpacingAfter, style.paragraphSpacing());
    format.setProperty(StyleAlignment, int(style.alignment()));
    format.setLeftMargin(style.headIndent());
    // Qt measures the text indent from the left margin, while the style measures both indents from
    // the same edge. A head indent of 36 with a first line at 18 gives margin 36 and indent -18.
    format.setTextIndent(style.firstLineHeadIndent() - style.headIndent());
    // Spacing before has no custom property; paragraphStyle recovers it from this margin.
    format.setTopMargin(style.paragraphSpacingBefore());
    switch (style.alignment()) {
    case ParagraphStyle::Alignment::Right:
        // AlignAbsolute stops Qt from swapping left and right in right-to-left paragraphs.
        format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case ParagraphStyle::Alignment::Center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case ParagraphStyle::Alignment::Justified:
        format.setAlignment(Qt::AlignJustify);
        break;
    case ParagraphStyle::Alignment::Left:
    // Both lay out the same way; the StyleAlignment property is what tells them apart on reading
    // back.
    case ParagraphStyle::Alignment::Natural:
        format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    }
    QList<QTextOption::Tab> tabs;
    for (const ParagraphStyle::TabStop& stop : style.tabStops()) {
        // Stops that are neither right nor centre become left tabs, and so come back from
        // paragraphStyle as Left.
        QTextOption::TabType type = QTextOption::LeftTab;
        if (stop.alignment == ParagraphStyle::Alignment::Right)
            type = QTextOption::RightTab;
        else if (stop.alignment == ParagraphStyle::Alignment::Center)
            type = QTextOption::CenterTab;
        tabs.append(QTextOption::Tab(stop.location, type));
    }
    format.setTabPositions(tabs);
    return format;
}

ParagraphStyle EditorFormats::paragraphStyle(const QTextBlockFormat& format)
{
    ParagraphStyle style;
    if (!format.hasProperty(HeadIndent))
        return style;
    style.setHeadIndent(format.doubleProperty(HeadIndent));
    style.setFirstLineHeadIndent(format.doubleProperty(FirstLineHeadIndent));
    style.setTailIndent(format.doubleProperty(TailIndent));
    style.setLineHeightMultiple(format.doubleProperty(LineHeightMultiple));
    style.setLineSpacing(format.doubleProperty(LineSpacing));
    style.setDefaultTabInterval(format.doubleProperty(DefaultTabInterval));
    style.setParagraphSpacing(format.doubleProperty(ParagraphSpacingAfter));
    style.setParagraphSpacingBefore(format.topMargin());
    style.setAlignment(ParagraphStyle::Alignment(format.intProperty(StyleAlignment)));
    QList<ParagraphStyle::TabStop> stops;
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        ParagraphStyle::TabStop stop;
        stop.location = tab.position;
        stop.alignment = tab.type == QTextOption::RightTab ? ParagraphStyle::Alignment::Right
            : tab.type == QTextOption::CenterTab           ? ParagraphStyle::Alignment::Center
                                                           : ParagraphStyle::Alignment::Left;
        stops.append(stop);
    }
    style.setTabStops(stops);
    return style;
}

} // namespace tw
