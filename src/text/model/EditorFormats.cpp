#include "text/model/EditorFormats.h"

#include "platform/TextShaping.h"

#include <QHash>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <array>
#include <vector>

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
    // Laid out with the shaping engine even where the font is monospaced.
    bool shaped = false;
    // Laid out glyph by glyph, without shaping or kerning, whatever the font.
    bool plain = false;
    // The one face drawing the text, without fallback; empty for the font's own fallback order.
    QString face;
    // The font is the document's own (the base font, unshaped): the format names none.
    bool documentFont = false;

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
        key.hasBackground, key.underline, key.underlineColor, key.strikethrough, key.shaped, key.face,
        key.documentFont, key.plain);
}

// `font` laid out with the shaping engine, and in `face` alone when one is named.
QFont shapedFont(QFont font, const QString& face)
{
    QFont::StyleStrategy strategy = QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping);
    if (!face.isEmpty()) {
        font.setFamilies({ face });
        strategy = QFont::StyleStrategy(strategy | QFont::NoFontMerging);
    }
    font.setStyleStrategy(strategy);
    return font;
}

// The face of `family` in the weight and slant of `font`, for its character map. Main thread only.
QRawFont faceOf(const QFont& font, const QString& family)
{
    static QHash<QString, QRawFont> faces;
    const QString key = family + QChar(u'|') + QString::number(font.bold()) + QString::number(font.italic());
    const auto found = faces.constFind(key);
    if (found != faces.constEnd())
        return *found;
    QRawFont raw = QRawFont::fromFont(shapedFont(font, family));
    faces.insert(key, raw);
    return raw;
}

// A letter with its marks laid out in one face: `start` and `length` in the paragraph.
struct ClusterFace {
    qsizetype start;
    qsizetype length;
    QString face;
};

// The letters of `text` whose combining marks the font's fallback would draw in another face
// than the letter, each with the face that draws them together (TextShaping::clusterFamily());
// neighbours in one face merged. The font is that of each letter's attributes.
QList<ClusterFace> clusterFaces(
    const AttributedString& paragraph, const QString& text, const FontSpec& baseFont)
{
    QList<ClusterFace> faces;
    if (!TextShaping::hasMark(text))
        return faces;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; start = end, end = clusters.toNextBoundary()) {
        if (end - start < 2)
            continue;
        const QFont font = EditorFormats::screenFont(paragraph.attributesAt(start).font().value_or(baseFont));
        const QString face = TextShaping::clusterFamily(QStringView(text).mid(start, end - start),
            font.families(), [&](const QString& family) { return faceOf(font, family); });
        if (face.isEmpty())
            continue;
        if (!faces.isEmpty() && faces.last().start + faces.last().length == start
            && faces.last().face == face)
            faces.last().length += end - start;
        else
            faces.append({ start, end - start, face });
    }
    return faces;
}

QTextCharFormat makeCharFormat(const CharFormatKey& key)
{
    QTextCharFormat format;
    const QFont screen = EditorFormats::screenFont(key.font);
    if (key.plain) {
        const auto strategy = QFont::StyleStrategy(screen.styleStrategy() | QFont::PreferNoShaping);
        if (key.documentFont) {
            format.setFontStyleStrategy(strategy);
            format.setFontKerning(false);
        } else {
            QFont plain = screen;
            plain.setStyleStrategy(strategy);
            plain.setKerning(false);
            format.setFont(plain, QTextCharFormat::FontPropertiesAll);
        }
    } else if (!key.documentFont) {
        format.setFont(
            key.shaped ? shapedFont(screen, key.face) : screen, QTextCharFormat::FontPropertiesAll);
    }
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

QTextCharFormat EditorFormats::charFormat(const AttributedString::Attributes& attributes,
    const FontSpec& baseFont, Letters letters, const QString& face)
{
    static QHash<CharFormatKey, QTextCharFormat> cache;
    // The runs of a styled text share a handful of attribute sets (AttributeStore pools them):
    // a set met lately is recognised by its storage before its values are read and hashed.
    struct Recent {
        bool used = false;
        AttributedString::Attributes attributes;
        FontSpec baseFont;
        Letters letters = Letters::AsFont;
        QTextCharFormat format;
    };
    static std::array<Recent, 8> recent;
    static std::size_t nextRecent = 0;
    if (face.isEmpty()) {
        for (const Recent& seen : recent) {
            if (seen.used && seen.letters == letters
                && seen.attributes.values().isSharedWith(attributes.values()) && seen.baseFont == baseFont)
                return seen.format;
        }
    }
    const auto remember = [&](const QTextCharFormat& format) {
        if (!face.isEmpty())
            return;
        recent[nextRecent] = Recent { true, attributes, baseFont, letters, format };
        nextRecent = (nextRecent + 1) % recent.size();
    };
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
    key.shaped = letters == Letters::Shaped || !face.isEmpty();
    key.plain = !key.shaped && letters == Letters::Plain;
    key.face = face;
    key.documentFont = !key.shaped && key.font == baseFont;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) {
        remember(*found);
        return *found;
    }
    const QTextCharFormat format = makeCharFormat(key);
    if (cache.size() > 4096)
        cache.clear();
    cache.insert(key, format);
    remember(format);
    return format;
}

QList<QTextLayout::FormatRange> EditorFormats::formatRanges(
    const AttributedString& paragraph, const FontSpec& baseFont, std::optional<Range> colourWindow)
{
    QList<QTextLayout::FormatRange> ranges;
    const qsizetype textLength = paragraph.length() - 1;
    if (textLength <= 0)
        return ranges;
    const QStringView text = QStringView(paragraph.string()).left(textLength);
    const bool shaped = TextShaping::needsShaping(text);
    const bool windowed = colourWindow && !shaped;
    const Letters letters = shaped ? Letters::Shaped : windowed ? Letters::Plain : Letters::AsFont;
    // Where a long paragraph's left-out runs lie, its letters are still plain: one range of the
    // base font's plain format covers them.
    const QTextCharFormat plainText = windowed ? charFormat({}, baseFont, Letters::Plain) : QTextCharFormat();
    const QList<ClusterFace> faces
        = shaped ? clusterFaces(paragraph, text.toString(), baseFont) : QList<ClusterFace>();
    qsizetype nextFace = 0;
    const auto append = [&](const QTextCharFormat& format, qsizetype start, qsizetype length) {
        if (format.propertyCount() == 0)
            return;
        if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == start
            && ranges.last().format == format) {
            ranges.last().length += int(length);
            return;
        }
        ranges.append({ int(start), int(length), format });
    };
    // Whether a run's attributes name no font but the base font; a paragraph's runs share a
    // handful of attribute sets, recognised by their storage.
    std::vector<std::pair<QMap<QString, QVariant>, bool>> inBaseFont;
    const auto isInBaseFont = [&](const AttributedString::Attributes& attributes) {
        for (const auto& [values, answer] : inBaseFont) {
            if (values.isSharedWith(attributes.values()))
                return answer;
        }
        const bool answer = attributes.font().value_or(baseFont) == baseFont;
        if (inBaseFont.size() < 8)
            inBaseFont.emplace_back(attributes.values(), answer);
        return answer;
    };
    paragraph.enumerateAttributes(
        Range(0, textLength), [&](const AttributedString::Attributes& attributes, Range range, bool&) {
            if (windowed && !colourWindow->intersects(range) && isInBaseFont(attributes)) {
                append(plainText, range.location, range.length);
                return;
            }
            const QTextCharFormat format = charFormat(attributes, baseFont, letters);
            // Letters drawn with their marks in a face of their own split the run.
            qsizetype at = range.location;
            const qsizetype end = range.location + range.length;
            while (at < end) {
                while (nextFace < faces.size() && faces.at(nextFace).start + faces.at(nextFace).length <= at)
                    ++nextFace;
                if (nextFace == faces.size() || faces.at(nextFace).start >= end) {
                    append(format, at, end - at);
                    break;
                }
                const ClusterFace& face = faces.at(nextFace);
                if (face.start > at) {
                    append(format, at, face.start - at);
                    at = face.start;
                }
                const qsizetype faceEnd = std::min(end, face.start + face.length);
                append(charFormat(attributes, baseFont, Letters::Shaped, face.face), at, faceEnd - at);
                at = faceEnd;
            }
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
