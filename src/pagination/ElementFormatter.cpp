/*
 * Turns script elements into attributed strings ready for layout. Most element kinds follow one
 * path: a base font and paragraph style are built from the page metrics, the plain text goes
 * through the inline mark-up passes, and whole-text traits, colours or capitals are laid over the
 * result. The passes edit one string in place, so each sees the text as the earlier ones left it,
 * and their order matters. Code blocks and pictures start from the element's own attributed text
 * and skip those passes. Const methods still update shared state: the pool of attribute sets, the
 * measured parenthesis width and the record of picture problems.
 */
#include "pagination/ElementFormatter.h"

#include "Parsers/AttributedStringHelpers.h"
#include "Parsers/MarkupMatcher.h"
#include "Parsers/StringRegex.h"
#include "common/ColorHex.h"
#include "pagination/ImageLoader.h"
#include "pagination/PaginationLog.h"
#include "platform/Regex.h"
#include "platform/TextMeasurer.h"

#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <limits>

namespace tw {

using Attributes = AttributedString::Attributes;
using Alignment = ParagraphStyle::Alignment;

namespace {

// The delimited spans (bold, italic, underline, strikethrough, highlight, notes) are found by
// MarkupMatcher, which gives the matches of their expressions in linear time; the expressions
// themselves are MarkupMatcher::pattern().

const QString& linkPattern()
{
    // The look-behind leaves image mark-up alone, since "![a](b)" differs from a link only by its
    // "!". Group 1 is the title and group 2 the target, which ends at the first blank, so
    // [site](x.org "tip") gives the target x.org and drops the tip.
    static const QString pattern = QStringLiteral(R"((?<!\!)\[([^\[\]\n]+)\]\(([^ \t\n\)]+)[ ]*[^\)\n]*\))");
    return pattern;
}

const QString& escapePattern()
{
    // Group 1 is the backslash alone, so deleting it leaves the character it protects. A pair of
    // backslashes is consumed as one match: two backslashes and a star become one backslash and a
    // star.
    static const QString pattern = QStringLiteral(R"((\\)[\\*_$#+@\.\[\]\!=><~])");
    return pattern;
}

// The alt text may be empty, as the tokenizers allow: an image line that no pattern here matched
// would keep its mark-up as text and print it in the picture's empty box.
const QString& imagePattern()
{
    // Group 2 is the path, taken up to the closing parenthesis. Blanks are part of it, unlike in a
    // link's target.
    static const QString pattern = QStringLiteral(R"(!\[([^\]]*)\]\(([^)]+)\))");
    return pattern;
}

const QString& headingMarkPattern()
{
    // Group 1 is the number signs with the blanks after them, group 2 the signs alone, whose count
    // is the level: "## Act" gives "## " and "##", hence level 2. The match runs to the end of the
    // line so that its range covers the heading's text too.
    static const QString pattern = QStringLiteral(R"(^((#+)[ ]*).*$)");
    return pattern;
}

// The list markers: digits and a full stop, or a bullet after blanks or TABs (a literal TAB in
// the brackets), each followed by one blank.
const QString& orderedMarkerPattern()
{
    // Group 1 keeps the blank after the full stop, "12. " in "12. Milk", because that blank is
    // part of the width the marker takes.
    static const QString pattern = QStringLiteral(R"(^(\d+\.[ ])(.*))");
    return pattern;
}

const QString& unorderedMarkerPattern()
{
    // This literal is not raw, unlike its neighbours: the TAB and the bullet have to reach the
    // expression as real characters. Blanks before the bullet belong to group 1 and so count in
    // the marker's width.
    static const QString pattern = QStringLiteral("^([ \t]*[-*\u2022+][ ]).*");
    return pattern;
}

// Matches found in the current text, last first. A pattern that does not compile finds none.
QList<Regex::Match> matchesLastFirst(const QString& pattern, Regex::Options options, const QString& text)
{
    const Regex regex = Regex::cached(pattern, options);
    QList<Regex::Match> matches = regex.isValid() ? regex.matches(text) : QList<Regex::Match>();
    // Replacing from the end keeps the ranges still to be handled valid. With matches at 0 to 5
    // and 10 to 15, changing the length of the second does not move the first.
    std::reverse(matches.begin(), matches.end());
    return matches;
}

Range wholeRange(const AttributedString& text)
{
    return Range(0, text.length());
}

// Font traits go on text only; there is nothing to apply them to in an empty string.
void applyTraits(AttributedString& text, unsigned traits)
{
    if (!text.isEmpty())
        text.applyFontTraits(traits, wholeRange(text));
}

void setParagraphStyle(AttributedString& text, const ParagraphStyle& style)
{
    Attributes attributes;
    attributes.setParagraphStyle(style);
    text.addAttributes(attributes, wholeRange(text));
}

void setFont(AttributedString& text, const FontSpec& font, Range range)
{
    Attributes attributes;
    attributes.setFont(font);
    text.addAttributes(attributes, range);
}

// Width of `string` set in `font`, as a bounding rectangle at `maximumWidth` measures it.
qreal textWidth(const QString& string, const FontSpec& font, qreal maximumWidth)
{
    Attributes attributes;
    attributes.setFont(font);
    return TextMeasurer::boundingSize(AttributedString(string, attributes), maximumWidth).width();
}

// The platform's light grey: two thirds white.
QColor lightGrayColor()
{
    return QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
}

QColor blueColor()
{
    return QColor::fromRgbF(0, 0, 1);
}

// Percent-decoding that fails, as the platform's does, on a "%" without two hex digits and on
// bytes that are not UTF-8.
std::optional<QString> removingPercentEncoding(const QString& text)
{
    // The check works on bytes and comes before the decoding, because fromPercentEncoding reports
    // no failure on malformed input. "a%20b" passes and becomes "a b"; "100%" and "%4" are refused
    // for want of two digits.
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) != '%')
            continue;
        // The cast is needed since isxdigit is undefined for negative values, which bytes outside
        // ASCII have where char is signed.
        if (i + 2 >= utf8.size() || !std::isxdigit(static_cast<unsigned char>(utf8.at(i + 1)))
            || !std::isxdigit(static_cast<unsigned char>(utf8.at(i + 2))))
            return std::nullopt;
        // Skips the two digits just checked; the loop's own increment skips the percent sign.
        i += 2;
    }
    const QByteArray decoded = QByteArray::fromPercentEncoding(utf8);
    // Stateless makes a sequence cut short at the end count as an error instead of being held over
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type must be QString, not auto: decode() returns a lazy object, and the decoding, with
    // its error flag, happens on this conversion. Only then does hasError() tell anything.
    QString result = decoder.decode(decoded);
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

QString plainText(const Element& element)
{
    // An element without an attributed string is treated as empty text, so the formatters need no
    // null check of their own.
    return element.attributedString ? element.attributedString->string() : QString();
}

AttributedString attributedTextOf(const Element& element)
{
    return element.attributedString ? *element.attributedString : AttributedString();
}

// A hash of what tells sets of attributes apart most often; other values count by their type
// alone, so equal sets always hash alike.
size_t attributesHash(const Attributes& attributes)
{
    size_t hash = 0;
    // The map is walked in key order, so equal sets are mixed in the same order and the
    // order-dependent sum below gives them the same hash.
    const QMap<QString, QVariant>& values = attributes.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant& value = it.value();
        size_t part = ::qHash(it.key()) ^ size_t(value.metaType().id());
        // The type is compared before each cast, as constData() is an untyped pointer. Values of
        // other types, such as paragraph styles, add only their key and type, so two sets that
        // differ just there share a bucket and are told apart by the full comparison in
        // shareAttributes.
        if (value.metaType() == QMetaType::fromType<FontSpec>()) {
            const FontSpec* font = static_cast<const FontSpec*>(value.constData());
            part ^= ::qHash(font->family()) ^ ::qHash(font->pointSize()) ^ size_t(font->traits());
        } else if (value.metaType() == QMetaType::fromType<QColor>()) {
            part ^= ::qHash(static_cast<const QColor*>(value.constData())->rgba64());
        } else if (value.metaType() == QMetaType::fromType<int>()) {
            part ^= ::qHash(*static_cast<const int*>(value.constData()));
        }
        hash = hash * 31 + part;
    }
    return hash;
}

} // namespace

void ElementFormatter::shareAttributes(AttributedString& text) const
{
    // Past this many sets the pool holds one-off values (links, say): it starts again.
    constexpr qsizetype Limit = 1024;
    // The callback is given a set and answers with the one to use in its place: an equal set
    // already in the pool if there is one, else the set itself, which is then remembered for later
    // runs and later texts.
    text.shareAttributes([this](const Attributes& attributes) {
        // A picture is one of a kind, and comparing two reads their pixels.
        if (attributes.contains(Attributes::AttachmentKey))
            return attributes;
        // The test comes before the insertion and is strict, so the pool can reach 1025 sets
        // before it is emptied. Emptying it costs only some sharing.
        if (m_sharedAttributeCount > Limit) {
            m_sharedAttributes.clear();
            m_sharedAttributeCount = 0;
        }
        // The reference is taken after the possible clear() above; taken before it, it would
        // dangle.
        QList<Attributes>& bucket = m_sharedAttributes[attributesHash(attributes)];
        for (const Attributes& known : bucket) {
            if (known == attributes)
                return known;
        }
        bucket.append(attributes);
        // Counts sets, not buckets, since sets with the same hash share one bucket.
        ++m_sharedAttributeCount;
        return attributes;
    });
}

// Null metrics are replaced by default ones, so m_pageMetrics can be dereferenced throughout
// without a check.
ElementFormatter::ElementFormatter(std::shared_ptr<const PageMetrics> pageMetrics)
    : m_pageMetrics(pageMetrics ? std::move(pageMetrics) : std::make_shared<const PageMetrics>())
{
}

// --- Element styles -------------------------------------------------------------------------

ParagraphStyle ElementFormatter::defaultParagraphStyle(bool isContinuous) const
{
    // Equal minimum and maximum heights fix the height of the line whatever fonts its runs use: a
    // 12-point body at a multiple of 1.5 gives lines of 18 points. Most element styles start from
    // this one and change what differs, so a change here reaches nearly all of them.
    const PageMetrics& metrics = *m_pageMetrics;
    ParagraphStyle style;
    const qreal lineHeight = metrics.bodyFont.pointSize() * metrics.lineHeightMultiple;
    style.setMinimumLineHeight(lineHeight);
    style.setMaximumLineHeight(lineHeight);
    style.setLineBreakMode(ParagraphStyle::LineBreakMode::ByWordWrapping);
    // Hyphenation and justification go together: the one setting turns on both, and kinds that
    // need another alignment set it afterwards.
    if (metrics.hyphenate) {
        style.setHyphenationFactor(0.8f);
        style.setAlignment(Alignment::Justified);
    }
    // A continuous paragraph starts flush even when the template indents first lines.
    style.setFirstLineHeadIndent(metrics.firstLineIndent && !isContinuous ? 36 : 0);
    return style;
}

// Starts again from the plain characters: attributes already on the element's string are dropped,
// and those in `base` take their place before the mark-up is read.
AttributedString ElementFormatter::pipelineOfElementText(const Element& element, const Attributes& base) const
{
    return attributedString(plainText(element), base, m_pageMetrics->shouldConvertLinks, *m_pageMetrics);
}

AttributedString ElementFormatter::defaultAttributedString(const Element& element, bool isContinuous) const
{
    Attributes base;
    base.setFont(m_pageMetrics->bodyFont);
    base.setParagraphStyle(defaultParagraphStyle(isContinuous));
    return pipelineOfElementText(element, base);
}

void ElementFormatter::applyStyles(Styles styles, AttributedString& text) const
{
    if (styles.contains(Styles::Italic))
        applyTraits(text, FontSpec::Italic);
    if (styles.contains(Styles::Bold))
        applyTraits(text, FontSpec::Bold);
    if (styles.contains(Styles::Underline))
        text.addAttribute(Attributes::UnderlineStyleKey, 1, wholeRange(text));
    // Upper-casing can change the length, as "ß" becomes "SS", so a range taken before this step
    // may no longer fit the text. The empty text is skipped, having nothing to replace.
    if (styles.contains(Styles::AllCaps) && !text.isEmpty())
        text.replaceCharacters(wholeRange(text), text.string().toUpper());
}

// Bold can come from the flag or from the style set. Both act after the mark-up pass, when the
// delimiters are gone.
AttributedString ElementFormatter::attributedStringForSceneHeader(const Element& element) const
{
    AttributedString result = defaultAttributedString(element, false);
    if (m_pageMetrics->boldSceneHeaders)
        applyTraits(result, FontSpec::Bold);
    applyStyles(m_pageMetrics->sceneHeaderStyles, result);
    return result;
}

ParagraphStyle ElementFormatter::paragraphStyleForSectionHeader(const Element& element) const
{
    const PageMetrics& metrics = *m_pageMetrics;
    ParagraphStyle style = defaultParagraphStyle(false);
    // Line heights follow the heading's own size, not the body's: 24 points at a multiple of 1.2
    // give 28.8. A level without a multiple of its own uses the body's.
    const qreal multiple
        = metrics.sectionHeaderLineHeightMultiples.value(element.level, metrics.lineHeightMultiple);
    const qreal size = metrics.sectionHeaderFont(element.level).pointSize();
    style.setMinimumLineHeight(size * multiple);
    style.setMaximumLineHeight(size * multiple);
    style.setFirstLineHeadIndent(0);
    style.setAlignment(
        metrics.sectionHeaderAlignments.value(element.level, metrics.defaultSectionHeaderAlignment));
    return style;
}

AttributedString ElementFormatter::attributedStringForSectionHeader(const Element& element) const
{
    const PageMetrics& metrics = *m_pageMetrics;
    Attributes base;
    base.setFont(metrics.sectionHeaderFonts.value(element.level, metrics.headingFont));
    base.setParagraphStyle(paragraphStyleForSectionHeader(element));
    const auto color = metrics.sectionHeaderColors.constFind(element.level);
    // The colour goes into the base, before the mark-up is read, so a converted link inside a
    // heading still turns blue. Added afterwards over the whole range, it would cover the link's
    // colour.
    if (color != metrics.sectionHeaderColors.constEnd())
        base.setForegroundColor(colorFromHex(color.value(), 1));
    AttributedString result = pipelineOfElementText(element, base);
    const auto styles = metrics.sectionHeaderStyles.constFind(element.level);
    if (styles != metrics.sectionHeaderStyles.constEnd())
        applyStyles(styles.value(), result);
    return result;
}

AttributedString ElementFormatter::attributedStringForSynopsis(const Element& element) const
{
    AttributedString result = defaultAttributedString(element, false);
    // Built afresh and laid over the whole text after the mark-up pass, so it replaces the
    // paragraph style set there, including an alignment asked for by ">" marks. The grey covers
    // link colours in the same way.
    ParagraphStyle style = defaultParagraphStyle(false);
    style.setHeadIndent(36);
    style.setFirstLineHeadIndent(36);
    style.setTailIndent(-36);
    Attributes attributes;
    attributes.setParagraphStyle(style);
    attributes.setForegroundColor(lightGrayColor());
    result.addAttributes(attributes, wholeRange(result));
    applyTraits(result, FontSpec::Italic);
    return result;
}

ParagraphStyle ElementFormatter::paragraphStyleForParenthetical(const Element& /*element*/) const
{
    ParagraphStyle style = defaultParagraphStyle(false);
    const FontSpec& font = m_pageMetrics->bodyFont;
    // The width is measured once and kept with the font it was measured in; it is measured again
    // only when the body font differs from that one.
    if (!m_parenthesisWidth || !(m_parenthesisWidth->first == font))
        m_parenthesisWidth = std::make_pair(font, textWidth(QStringLiteral("("), font, 100));
    // Wrapped lines start under the first letter after the parenthesis: if "(" is 7 points wide,
    // they begin 7 points in.
    style.setHeadIndent(m_parenthesisWidth->second);
    return style;
}

AttributedString ElementFormatter::attributedStringForBlockquote(const Element& element) const
{
    const PageMetrics& metrics = *m_pageMetrics;
    AttributedString result = defaultAttributedString(element, false);
    // The quote's font replaces the body font run by run, keeping the bold and italic of
    // emphasised words.
    const FontSpec quoteFont = metrics.blockquoteFont.value_or(metrics.bodyFont);
    for (const AttributedString::Run& run : result.runs()) {
        const std::optional<FontSpec> current = run.attributes.font();
        // Each run's traits are carried over to the quote's font. Setting that font over the whole
        // text at once would lose the emphasis that the mark-up pass has just applied.
        setFont(result, current ? quoteFont.withTraits(current->traits()) : quoteFont, run.range);
    }
    ParagraphStyle style = defaultParagraphStyle(false);
    style.setFirstLineHeadIndent(0);
    Attributes attributes;
    attributes.setParagraphStyle(style);
    if (metrics.blockquoteColor)
        attributes.setForegroundColor(colorFromHex(*metrics.blockquoteColor, 1));
    // Colour and style are added over the runs once their fonts are settled; the set holds no
    // font, so it leaves those alone.
    result.addAttributes(attributes, wholeRange(result));
    if (metrics.italicizeBlockquotes)
        applyTraits(result, FontSpec::Italic);
    return result;
}

AttributedString ElementFormatter::attributedStringForCodeBlock(const Element& element) const
{
    const PageMetrics& metrics = *m_pageMetrics;
    // Only the type shrinks: a 12-point body gives code at 10.8 points, while the line height
    // below still comes from the body font.
    const qreal size = metrics.bodyFont.pointSize() * 0.9;
    Attributes attributes;
    attributes.setFont(FontSpec::firstExisting(
        { QStringLiteral("Menlo"), QStringLiteral("Courier New"), QStringLiteral("Courier") }, size));
    attributes.setParagraphStyle(defaultParagraphStyle(false));
    attributes.setBackgroundColor(colorFromHex(metrics.codeBackgroundColor, 1));
    // The text skips the mark-up passes, so stars, underscores and backslashes in code print as
    // typed.
    AttributedString result = attributedTextOf(element);
    result.addAttributes(attributes, wholeRange(result));
    return result;
}

ParagraphStyle ElementFormatter::paragraphStyleForHorizontalRule(const Element& /*element*/) const
{
    const PageMetrics& metrics = *m_pageMetrics;
    ParagraphStyle style = defaultParagraphStyle(false);
    // These are the same heights as in the default style, so a rule takes up one body line.
    style.setMinimumLineHeight(metrics.bodyFont.pointSize() * metrics.lineHeightMultiple);
    style.setMaximumLineHeight(metrics.bodyFont.pointSize() * metrics.lineHeightMultiple);
    style.setFirstLineHeadIndent(0);
    style.setAlignment(Alignment::Center);
    return style;
}

// Takes the element by non-const reference because it records the picture's size there, which is
// empty when there is no picture.
AttributedString ElementFormatter::attributedStringForInlineImage(Element& element) const
{
    ParagraphStyle style = defaultParagraphStyle(false);
    style.setAlignment(Alignment::Center);
    Attributes attributes;
    attributes.setFont(m_pageMetrics->bodyFont);
    attributes.setParagraphStyle(style);
    AttributedString result = attributedTextOf(element);
    result.addAttributes(attributes, wholeRange(result));
    // Replaces the mark-up in `result` by the picture and returns its size. With no parent URL
    // given, relative paths are resolved against the document's own.
    const QSizeF size = processMarkdownImages(result, std::nullopt);
    element.imageSize = size;
    // Without a picture (an asset that is missing) the element has no box to draw in: its
    // mark-up would print as a column of characters over what follows. It prints nothing.
    if (size.isEmpty())
        return AttributedString();
    // The picture came in without attributes.
    setParagraphStyle(result, style);
    return result;
}

AttributedString ElementFormatter::attributedStringForDialogue(const Element& element) const
{
    const PageMetrics& metrics = *m_pageMetrics;
    ParagraphStyle style = defaultParagraphStyle(false);
    // Dialogue has a line height multiple of its own, so both bounds of the default style are
    // replaced together; changing one alone would let the line height vary between them.
    style.setMinimumLineHeight(metrics.bodyFont.pointSize() * metrics.dialogueLineHeightMultiple);
    style.setMaximumLineHeight(metrics.bodyFont.pointSize() * metrics.dialogueLineHeightMultiple);
    style.setFirstLineHeadIndent(0);
    Attributes base;
    base.setFont(metrics.bodyFont);
    base.setParagraphStyle(style);
    return pipelineOfElementText(element, base);
}

AttributedString ElementFormatter::attributedStringForLyric(const Element& element) const
{
    AttributedString result = defaultAttributedString(element, false);
    // Capitals come after the mark-up pass: the target of a converted link is by then an attribute
    // and keeps its case.
    if (m_pageMetrics->uppercaseLyrics)
        AttributedStringHelpers::uppercaseCharactersInRange(result, wholeRange(result));
    if (m_pageMetrics->italicizeLyrics)
        applyTraits(result, FontSpec::Italic);
    return result;
}

ParagraphStyle ElementFormatter::listParagraphStyle(
    const Element& element, const QString& markerPattern) const
{
    const PageMetrics& metrics = *m_pageMetrics;
    ParagraphStyle style = defaultParagraphStyle(false);
    style.setAlignment(Alignment::Left);
    const qreal unlimited = std::numeric_limits<qreal>::max();
    // Each level is one column wide, sized for a four-digit number, and the measurement has no
    // width limit so that the sample cannot wrap.
    const qreal columnWidth = textWidth(QStringLiteral("9999. "), metrics.bodyFont, unlimited);
    const qreal column = columnWidth * qreal(element.level + 1);
    // The text of an item starts here on every line. With a list indent of 10 and a column of 36,
    // level 0 starts at 46 and level 1 at 82.
    style.setHeadIndent(metrics.listIndent + column);
    // The marker alone is measured: a first-line indent of the template must not widen it.
    const QString marker = stringByMatching(element.text, markerPattern, 1);
    const qreal markerWidth = marker.isEmpty() ? 0 : textWidth(marker, metrics.bodyFont, unlimited);
    // What is left of the column once the marker is set, so that markers end where the text
    // begins. In a column of 36 with an indent of 10, a marker 18 wide starts at 28 and ends at
    // 46, the head indent.
    const qreal offset = column - markerWidth;
    // A marker as wide as its column or wider starts at the list indent, not to the left of it.
    // Without a marker the width is 0, and the first line starts level with the others.
    style.setFirstLineHeadIndent(offset <= 0 ? metrics.listIndent : metrics.listIndent + offset);
    style.setTailIndent(0);
    return style;
}

ParagraphStyle ElementFormatter::paragraphStyleForOrderedList(const Element& element) const
{
    return listParagraphStyle(element, orderedMarkerPattern());
}

ParagraphStyle ElementFormatter::paragraphStyleForUnorderedList(const Element& element) const
{
    return listParagraphStyle(element, unorderedMarkerPattern());
}

AttributedString ElementFormatter::attributedStringForList(const Element& element) const
{
    ParagraphStyle style;
    // The kind decides which marker pattern is measured. Other element types have no list style
    // and give an empty string.
    if (element.type == ElementType::orderedListItem)
        style = paragraphStyleForOrderedList(element);
    else if (element.type == ElementType::unorderedListItem)
        style = paragraphStyleForUnorderedList(element);
    else
        return AttributedString();
    Attributes base;
    base.setFont(m_pageMetrics->bodyFont);
    base.setParagraphStyle(style);
    AttributedString result = pipelineOfElementText(element, base);
    if (m_pageMetrics->boldLists)
        applyTraits(result, FontSpec::Bold);
    return result;
}

AttributedString ElementFormatter::attributedStringForTableRowString(
    const QString& cellText, bool isHeader) const
{
    ParagraphStyle style = defaultParagraphStyle(false);
    style.setHeadIndent(0);
    style.setFirstLineHeadIndent(0);
    style.setTailIndent(0);
    Attributes base;
    base.setFont(m_pageMetrics->bodyFont);
    base.setParagraphStyle(style);
    AttributedString result
        = attributedString(cellText, base, m_pageMetrics->shouldConvertLinks, *m_pageMetrics);
    // The header's style is set after the mark-up pass and replaces any alignment the cell's own
    // marks asked for. Body cells keep theirs.
    if (isHeader) {
        style.setAlignment(Alignment::Center);
        setParagraphStyle(result, style);
        applyTraits(result, FontSpec::Bold);
    }
    return result;
}

// --- Inline mark-up -------------------------------------------------------------------------

AttributedString ElementFormatter::attributedString(const QString& string,
    const std::optional<Attributes>& baseAttributes, bool convertMarkdownLinks,
    const PageMetrics& pageMetrics) const
{
    // Only the highlight colour comes from the `pageMetrics` argument; the fallback paragraph
    // style used for alignment comes from the formatter's own metrics.
    AttributedString result(string, baseAttributes.value_or(Attributes()));

    // Links go first: their target moves into an attribute, out of reach of the passes below.
    // Otherwise the underscores in [a](b_c_d) could be read as underline marks and removed from
    // the address.
    if (convertMarkdownLinks && result.string().contains(QLatin1Char('[')))
        processMarkdownLinks(result);
    if (result.string().contains(QLatin1Char('*'))) {
        // Double stars go before single ones: "**a** *b*" becomes "a *b*" with a bold "a", and the
        // italic pass then finds only its own marks.
        if (result.string().contains(QLatin1String("**")))
            applyFontTraitsToAttributedString(MarkupMatcher::Kind::Bold, result, FontSpec::Bold);
        applyFontTraitsToAttributedString(MarkupMatcher::Kind::Italic, result, FontSpec::Italic);
    }
    if (result.string().contains(QLatin1Char('_')))
        applyUnderline(result);
    if (result.string().contains(QLatin1String("[[")))
        applyNote(result);
    if (result.string().contains(QLatin1String("~~")))
        applyStrikethrough(result);

    // Changes the alignment alone and keeps the indents and line height of the first character's
    // style. It reads the attributes at 0, so the text must not be empty; the tests before both
    // calls ensure that.
    const auto alignWhole = [this, &result](Alignment alignment) {
        const std::optional<ParagraphStyle> current = result.attributesAt(0).paragraphStyle();
        ParagraphStyle style = current ? *current : defaultParagraphStyle(false);
        style.setAlignment(alignment);
        setParagraphStyle(result, style);
    };
    // ">THE END<" becomes a centred "THE END". The text has at least two characters here, as one
    // cannot be both marks, so both deletions are in range.
    if (result.string().startsWith(QLatin1Char('>')) && result.string().endsWith(QLatin1Char('<'))) {
        alignWhole(Alignment::Center);
        result.deleteCharacters(Range(result.length() - 1, 1));
        result.deleteCharacters(Range(0, 1));
    }
    // "CUT TO:>" becomes a right-aligned "CUT TO:". This is a separate test on the text as it now
    // stands, so ">a><", centred and stripped to "a>", ends up aligned right.
    if (result.string().endsWith(QLatin1Char('>'))) {
        alignWhole(Alignment::Right);
        result.deleteCharacters(Range(result.length() - 1, 1));
    }

    if (result.string().contains(HighlightMarkup))
        applyHighlight(result, pageMetrics);
    // Escapes go last. Taken out earlier, the backslashes in "\*a\*" would leave "*a*" for the
    // italic pass to read as emphasis.
    const QString& text = result.string();
    // The pattern needs a backslash, so text that has only the other signs passes through
    // unchanged.
    if (text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('#'))
        || text.contains(QLatin1Char('$')) || text.contains(QLatin1Char('_')))
        removeEscapedSpecialCharacters(result);
    return result;
}

AttributedString ElementFormatter::attributedString(const QString& string, Alignment alignment) const
{
    ParagraphStyle style = defaultParagraphStyle(false);
    style.setAlignment(alignment);
    Attributes base;
    base.setFont(m_pageMetrics->bodyFont);
    base.setParagraphStyle(style);
    // Links are converted here whatever the template's setting. The given alignment is only the
    // starting one: ">" marks in the string can still replace it.
    AttributedString result = attributedString(string, base, true, *m_pageMetrics);
    processMarkdownImages(result, std::nullopt);
    return result;
}

// Handles emphasis, underline and headings only; links, notes, pictures and escapes stay as typed.
// There is no base font or style: fonts come from the traits and from the heading pass.
AttributedString ElementFormatter::attributedStringForCopy(const QString& stringToCopy) const
{
    AttributedString result(stringToCopy);
    if (result.string().contains(QLatin1Char('*'))) {
        applyFontTraitsToAttributedString(MarkupMatcher::Kind::Bold, result, FontSpec::Bold);
        applyFontTraitsToAttributedString(MarkupMatcher::Kind::Italic, result, FontSpec::Italic);
    }
    if (result.string().contains(QLatin1Char('_')))
        applyUnderline(result);
    processSectionHeaders(result);
    return result;
}

void ElementFormatter::processMarkdownLinks(AttributedString& text) const
{
    // The replacements are collected first and applied together, because their ranges all refer to
    // the text as it is before any of them.
    QList<AttributedString::Replacement> replacements;
    for (const Regex::Match& match :
        matchesLastFirst(linkPattern(), Regex::AnchorsMatchLines, text.string())) {
        const QString title = match.captured(text.string(), 1);
        const QString target = match.captured(text.string(), 2);
        // The title takes the attributes found at the opening bracket, so it keeps the font and
        // paragraph style around it, and the link's own are added to those.
        Attributes attributes = text.attributesAt(match.range().location);
        attributes.setValue(CustomLinkAttribute, target);
        attributes.setUnderlineStyle(1);
        attributes.setUnderlineColor(blueColor());
        attributes.setForegroundColor(blueColor());
        replacements.append({ match.range(), AttributedString(title, attributes) });
    }
    text.replaceCharacters(std::move(replacements));
}

void ElementFormatter::applyDelimitedSpans(MarkupMatcher::Kind kind, AttributedString& text,
    const std::function<void(AttributedString&, const QList<Range>&)>& effect) const
{
    const QList<Regex::Match> matches = MarkupMatcher::matches(kind, text.string());
    if (matches.isEmpty())
        return;
    // Spans never overlap, so marking them all and then taking out all their delimiters gives
    // what marking and stripping them one by one would.
    QList<Range> spans;
    QList<Range> delimiters;
    spans.reserve(matches.size());
    delimiters.reserve(2 * matches.size());
    // Group 1 is the opening delimiter and group 3 the closing one. In "a **b** c" the span is 2
    // to 7 and the delimiters are 2 to 4 and 5 to 7, which leaves "a b c" with the effect on "b".
    for (const Regex::Match& match : matches) {
        spans.append(match.range());
        delimiters.append(match.range(1));
        delimiters.append(match.range(3));
    }
    // The effect runs while the delimiters are still in place, since the spans count them. It must
    // not change the text's length, or the deletion below would take the wrong characters.
    effect(text, spans);
    text.deleteCharacters(delimiters);
}

void ElementFormatter::applyFontTraitsToAttributedString(
    MarkupMatcher::Kind kind, AttributedString& text, unsigned traits) const
{
    applyDelimitedSpans(kind, text, [traits](AttributedString& target, const QList<Range>& spans) {
        target.applyFontTraits(traits, spans);
    });
}

void ElementFormatter::applyUnderline(AttributedString& text) const
{
    applyDelimitedSpans(
        MarkupMatcher::Kind::Underline, text, [](AttributedString& target, const QList<Range>& spans) {
            // Edits the attributes already on the span instead of replacing them, so fonts and
            // colours set by earlier passes stay.
            target.changeAttributes(spans, [](Attributes& a) { a.setUnderlineStyle(1); });
        });
}

void ElementFormatter::applyStrikethrough(AttributedString& text) const
{
    applyDelimitedSpans(
        MarkupMatcher::Kind::Strikethrough, text, [](AttributedString& target, const QList<Range>& spans) {
            target.changeAttributes(spans, [](Attributes& a) { a.setStrikethroughStyle(1); });
        });
}

void ElementFormatter::applyHighlight(AttributedString& text, const PageMetrics& pageMetrics) const
{
    const QColor color = colorFromHex(pageMetrics.highlightBackgroundColor, 1);
    applyDelimitedSpans(
        MarkupMatcher::Kind::Highlight, text, [&color](AttributedString& target, const QList<Range>& spans) {
            target.changeAttributes(spans, [&color](Attributes& a) { a.setBackgroundColor(color); });
        });
}

void ElementFormatter::applyNote(AttributedString& text) const
{
    QList<Range> notes;
    // The whole match goes, the note's words as well as its brackets, where the other kinds of
    // span lose only their delimiters.
    for (const Regex::Match& match : MarkupMatcher::matches(MarkupMatcher::Kind::Note, text.string()))
        notes.append(match.range());
    text.deleteCharacters(notes);
}

void ElementFormatter::removeEscapedSpecialCharacters(AttributedString& text) const
{
    QList<Range> escapes;
    for (const Regex::Match& match :
        matchesLastFirst(escapePattern(), Regex::AnchorsMatchLines, text.string()))
        escapes.append(match.range(1));
    text.deleteCharacters(escapes);
}

QSizeF ElementFormatter::processMarkdownImages(
    AttributedString& text, const std::optional<QUrl>& parentFileURL) const
{
    // The size is in device-independent units, so a picture of 200 pixels at a pixel ratio of 2
    // counts as 100 wide.
    const auto embed = [&text](const Range& range, const QImage& image) {
        text.replaceCharacters(range, AttributedString::fromAttachment(image));
        return image.deviceIndependentSize();
    };

    // The search ends with the first picture embedded, so one call replaces at most one, starting
    // from the end of the text.
    for (const Regex::Match& match :
        matchesLastFirst(imagePattern(), Regex::AnchorsMatchLines, text.string())) {
        const QString path = match.captured(text.string(), 2);
        std::optional<QUrl> url;
        if (path.startsWith(QLatin1String("file://")) || path.startsWith(QLatin1String("http://"))
            || path.startsWith(QLatin1String("https://"))) {
            const QUrl candidate(path);
            if (candidate.isValid())
                url = candidate;
        } else if (path.startsWith(QLatin1String("assets/"))) {
            // Only the leaf name is looked up, and only among the document's assets.
            const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            if (!m_assets)
                return QSizeF(0, 0);
            const FileWrapper child = m_assets->fileWrapper(name);
            if (!child.isRegularFile())
                return QSizeF(0, 0);
            const QImage image = ImageLoader::imageFromData(child.regularFileContents());
            if (image.isNull())
                return QSizeF(0, 0);
            return embed(match.range(), image);
        } else if (path.startsWith(QLatin1Char('/'))) {
            const QUrl candidate(QStringLiteral("file://") + path);
            if (candidate.isValid())
                url = candidate;
        } else if (const QUrl document = parentFileURL ? *parentFileURL : m_imageSources.documentURL;
                   !document.isEmpty()) {
            // setPath() below expects decoded text, so a "%20" left in would be looked up as those
            // three characters. A path that cannot be decoded leaves `url` unset and is reported
            // as not found.
            const std::optional<QString> decoded = removingPercentEncoding(path);
            if (decoded) {
                // Relative paths start from the document's folder: beside "/x/film.txt",
                // "pics/a%20b.png" gives "/x/pics/a b.png".
                QUrl candidate = document.adjusted(QUrl::RemoveFilename);
                candidate.setPath(candidate.path() + *decoded);
                if (candidate.isValid())
                    url = candidate;
            }
        }

        // This reason stands when no URL could be formed; the loader is given the string to put
        // its own reason in.
        QString problem = QStringLiteral("it cannot be found");
        if (url) {
            // A copy, so that the parent URL applies to this lookup only and the formatter's own
            // sources stay as they are.
            ImageSources sources = m_imageSources;
            if (parentFileURL)
                sources.documentURL = *parentFileURL;
            const QImage image = ImageLoader::imageFromURL(*url, sources, &problem);
            if (!image.isNull())
                return embed(match.range(), image);
        }
        // Elements can be formatted many times, so each path is reported once per formatter. The
        // key is the path as written: two spellings of the same file give two warnings.
        if (!m_warnedPictures.contains(path)) {
            m_warnedPictures.insert(path);
            const QString warning = QStringLiteral("The picture \"%1\" is not shown: %2.").arg(path, problem);
            // Web pictures left out because the user turned remote loading off are the user's
            // choice, not a problem with the document: they are only logged.
            const bool remoteOff
                = url && url->scheme() == QLatin1String("https") && !m_imageSources.loadRemoteImages;
            if (!remoteOff)
                m_pictureProblems.append(warning);
            qCWarning(paginationLog).noquote() << warning;
        }
        const QImage broken = ImageLoader::brokenImage();
        if (!broken.isNull())
            return embed(match.range(), broken);
    }
    return QSizeF(0, 0);
}

void ElementFormatter::processSectionHeaders(AttributedString& text) const
{
    QList<Range> marks;
    for (const Regex::Match& match :
        matchesLastFirst(headingMarkPattern(), Regex::AnchorsMatchLines, text.string())) {
        // The level is the count of number signs: "#" gives 24 points, "##" 18, "###" 14, and
        // deeper levels 12.
        const qsizetype level = match.range(2).length;
        const qreal size = level == 1 ? 24 : level == 2 ? 18 : level == 3 ? 14 : 12;
        // Setting a font does not change the length, so the ranges of the other matches stay
        // valid; the marks are removed together once every heading has its font.
        setFont(text, FontSpec::firstExisting({ QStringLiteral("Helvetica") }, size), match.range());
        marks.append(match.range(1));
    }
    text.deleteCharacters(marks);
}

} // namespace tw
