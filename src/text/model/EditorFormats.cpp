#include "text/model/EditorFormats.h"

#include <QHash>

namespace tw {

namespace {

// What a character format is made from; formats are cached by it, since a text uses few.
struct CharFormatKey {
    FontSpec font;
    QRgb foreground = 0;
    bool hasForeground = false;
    QRgb background = 0;
    bool hasBackground = false;
    int underline = 0;
    QRgb underlineColor = 0;
    bool hasUnderlineColor = false;
    int strikethrough = 0;

    bool operator==(const CharFormatKey&) const = default;
};

size_t hashFont(const FontSpec& font, size_t seed = 0)
{
    return qHashMulti(seed, font.family(), font.pointSize(), font.traits());
}

// Screen fonts by what they are made from.
struct FontKey {
    FontSpec font;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& key, size_t seed = 0)
{
    return hashFont(key.font, seed);
}

size_t qHash(const CharFormatKey& key, size_t seed = 0)
{
    return qHashMulti(seed, hashFont(key.font), key.foreground, key.hasForeground, key.background,
        key.hasBackground, key.underline, key.underlineColor, key.strikethrough);
}

QTextCharFormat makeCharFormat(const CharFormatKey& key)
{
    QTextCharFormat format;
    format.setFont(EditorFormats::screenFont(key.font), QTextCharFormat::FontPropertiesAll);
    if (key.hasForeground)
        format.setForeground(QColor::fromRgba(key.foreground));
    if (key.hasBackground)
        format.setBackground(QColor::fromRgba(key.background));
    if (key.underline != 0) {
        format.setFontUnderline(true);
        if (key.hasUnderlineColor)
            format.setUnderlineColor(QColor::fromRgba(key.underlineColor));
    }
    if (key.strikethrough != 0)
        format.setFontStrikeOut(true);
    return format;
}

} // namespace

QFont EditorFormats::screenFont(const FontSpec& font)
{
    static QHash<FontKey, QFont> cache;
    const auto found = cache.constFind(FontKey { font });
    if (found != cache.constEnd())
        return *found;
    const QFont screen = font.screenFont();
    cache.insert(FontKey { font }, screen);
    return screen;
}

QTextCharFormat EditorFormats::charFormat(
    const AttributedString::Attributes& attributes, const FontSpec& baseFont)
{
    static QHash<CharFormatKey, QTextCharFormat> cache;
    CharFormatKey key;
    key.font = attributes.font().value_or(baseFont);
    if (const std::optional<QColor> color = attributes.foregroundColor()) {
        key.foreground = color->rgba();
        key.hasForeground = true;
    }
    if (const std::optional<QColor> color = attributes.backgroundColor()) {
        key.background = color->rgba();
        key.hasBackground = true;
    }
    key.underline = attributes.underlineStyle();
    if (key.underline != 0) {
        if (const std::optional<QColor> color = attributes.underlineColor()) {
            key.underlineColor = color->rgba();
            key.hasUnderlineColor = true;
        }
    }
    key.strikethrough = attributes.strikethroughStyle();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const QTextCharFormat format = makeCharFormat(key);
    if (cache.size() > 4096)
        cache.clear();
    cache.insert(key, format);
    return format;
}

QList<QTextLayout::FormatRange> EditorFormats::formatRanges(
    const AttributedString& paragraph, const FontSpec& baseFont)
{
    QList<QTextLayout::FormatRange> ranges;
    const qsizetype textLength = paragraph.length() - 1;
    if (textLength <= 0)
        return ranges;
    paragraph.enumerateAttributes(
        Range(0, textLength), [&](const AttributedString::Attributes& attributes, Range range, bool&) {
            QTextCharFormat format = charFormat(attributes, baseFont);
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
    // A text uses a handful of paragraph styles: the most recent ones are kept.
    static QList<std::pair<ParagraphStyle, QTextBlockFormat>> recent;
    for (const auto& [known, format] : std::as_const(recent)) {
        if (known == style)
            return format;
    }
    QTextBlockFormat format = makeBlockFormat(style);
    if (recent.size() >= 32)
        recent.removeLast();
    recent.prepend({ style, format });
    return format;
}

QTextBlockFormat EditorFormats::makeBlockFormat(const ParagraphStyle& style)
{
    QTextBlockFormat format;
    format.setProperty(HeadIndent, style.headIndent());
    format.setProperty(FirstLineHeadIndent, style.firstLineHeadIndent());
    format.setProperty(TailIndent, style.tailIndent());
    format.setProperty(LineHeightMultiple, style.lineHeightMultiple());
    format.setProperty(LineSpacing, style.lineSpacing());
    format.setProperty(DefaultTabInterval, style.defaultTabInterval());
    format.setProperty(ParagraphSpacingAfter, style.paragraphSpacing());
    format.setProperty(StyleAlignment, int(style.alignment()));
    format.setLeftMargin(style.headIndent());
    format.setTextIndent(style.firstLineHeadIndent() - style.headIndent());
    format.setTopMargin(style.paragraphSpacingBefore());
    switch (style.alignment()) {
    case ParagraphStyle::Alignment::Right:
        format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case ParagraphStyle::Alignment::Center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case ParagraphStyle::Alignment::Justified:
        format.setAlignment(Qt::AlignJustify);
        break;
    case ParagraphStyle::Alignment::Left:
    case ParagraphStyle::Alignment::Natural:
        format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    }
    QList<QTextOption::Tab> tabs;
    for (const ParagraphStyle::TabStop& stop : style.tabStops()) {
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
