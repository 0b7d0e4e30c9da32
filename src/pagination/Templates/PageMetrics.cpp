/*
 * Turns a template's settings into fonts, header and footer attributes, and the horizontal
 * placement of elements. The constructor sets up the default fonts; applySettings() later copies
 * the user's choices in and makes the body and heading fonts again through customFontFor(). Header
 * and footer attributes, left margins and widths are worked out from the current fields on each
 * call, so a new paper size takes effect without any refresh.
 */
#include "pagination/Templates/PageMetrics.h"

#include "common/ColorHex.h"

#include <QVariant>
#include <QVariantMap>
#include <algorithm>

namespace tw {

namespace {

// The default fonts and the fallbacks of a custom font, in the order they are tried.
const QStringList& defaultFamilies()
{
    static const QStringList families { QStringLiteral("Ledgerline Mono"), QStringLiteral("Courier") };
    return families;
}

// Geometry constants: multiples of the column unit (pageSize's width / 18).
constexpr qreal columnUnitFactor = 0.0555555556;
// On a 612-point page the unit is 34, so this gives 468 points, the width left between two
// 72-point margins.
constexpr qreal fullWidthFactor = 13.7647058824;
constexpr qreal sceneHeaderWidthFactor = 11.7647058824;
// With a unit of 34, dialogue starts 71 points in and is 249 wide, ending at 320.
constexpr qreal dialogueLeftFactor = 2.0882352941;
constexpr qreal dialogueWidthFactor = 7.3235294118;
// 141 points in on the same page. A character cue takes the dialogue width, so its frame ends at
// 141 + 249 = 390, further right than the dialogue.
constexpr qreal cueLeftFactor = 4.1470588235;
// 99 points in and 211 wide, ending at 310: parentheticals sit inside the dialogue column on both
// sides.
constexpr qreal parentheticalLeftFactor = 2.9117647059;
constexpr qreal parentheticalWidthFactor = 6.2058823529;
constexpr qreal termListWidthFactor = 5.705882353;

} // namespace

PageMetrics::PageMetrics()
    : font(FontSpec::firstExisting(defaultFamilies(), 12))
    , bodyFont(font)
    , headingFont(font)
    , tableBorderColor(colorFromHex(QStringLiteral("bcbec0"), 1))
{
    // customFontChoice is still invalid here, so both calls return `font`.
    bodyFont = customFontFor(QStringLiteral("body"));
    headingFont = customFontFor(QStringLiteral("heading"));
}

PageMetrics::~PageMetrics() = default;

const QStringList& PageMetrics::templateNames()
{
    static const QStringList names { QStringLiteral("Default"), QStringLiteral("Screenplay"),
        QStringLiteral("Manuscript"), QStringLiteral("Novel"), QStringLiteral("Treatment"),
        QStringLiteral("Raw"), QStringLiteral("Modern"), QStringLiteral("MLA"),
        QStringLiteral("Manuscript (Times)"), QStringLiteral("Guidebook"), QStringLiteral("Article"),
        QStringLiteral("Journal"), QStringLiteral("Bulletin"), QStringLiteral("Stage Play"),
        QStringLiteral("Multi-Cam"), QStringLiteral("Graphic Novel") };
    return names;
}

void PageMetrics::applySettings(const PaginationSettings& settings)
{
    doubleSpaceSceneHeaders = settings.doubleSpaceSceneHeaders;
    boldSceneHeaders = settings.boldSceneHeaders;
    automaticMoreAndContd = settings.automaticMoreAndContd;
    // Must be set before the two customFontFor() calls, which read it. Without an entry for this
    // name both fonts go back to `font`.
    customFontChoice = settings.customFonts.value(name);
    headingFont = customFontFor(QStringLiteral("heading"));
    bodyFont = customFontFor(QStringLiteral("body"));
}

FontSpec PageMetrics::customFontFor(const QString& type) const
{
    const QVariant& stored = customFontChoice;
    // The stored choice can hold a value of another type, so its shape is checked first: only a
    // map or hash whose entry for `type` is a string gets past these tests.
    const auto metaType = stored.metaType().id();
    if (metaType != QMetaType::QVariantMap && metaType != QMetaType::QVariantHash)
        return font;
    const QVariantMap choices = stored.toMap();
    if (choices.isEmpty())
        return font;
    const QVariant family = choices.value(type);
    if (family.metaType().id() != QMetaType::QString)
        return font;
    // The chosen family leads the list: a choice of "Georgia" tries "Georgia", "Ledgerline Mono",
    // then "Courier", at the size of `font`.
    return FontSpec::firstExisting(QStringList { family.toString() } + defaultFamilies(), font.pointSize());
}

FontSpec PageMetrics::sectionHeaderFont(qint64 level) const
{
    return sectionHeaderFonts.value(level, headingFont);
}

ParagraphStyle PageMetrics::headerFooterParagraphStyle(int pageIndex, bool header) const
{
    ParagraphStyle style;
    style.setMinimumLineHeight(font.pointSize() * lineHeightMultiple);
    style.setMaximumLineHeight(font.pointSize() * lineHeightMultiple);
    style.setLineSpacing(0);
    style.setLineBreakMode(ParagraphStyle::LineBreakMode::ByWordWrapping);
    // Only the header hyphenates; either way the alignment below wins.
    if (header && hyphenate) {
        style.setHyphenationFactor(0.8f);
        style.setAlignment(Alignment::Justified);
    }
    style.setTailIndent(0);
    style.setHeadIndent(0);

    const FontSpec& f = headerFooterFont ? *headerFooterFont : font;
    // Replaces the heights set from `font` above. Equal minimum and maximum fix the line height: a
    // 10-point headerFooterFont with a multiple of 1.5 gives lines of exactly 15 points.
    style.setMinimumLineHeight(f.pointSize() * lineHeightMultiple);
    style.setMaximumLineHeight(f.pointSize() * lineHeightMultiple);
    style.setFirstLineHeadIndent(0);
    style.setTailIndent(0);
    style.setHeadIndent(0);

    // Even indexes align right and odd ones left, for header and footer alike, so index 0 is on
    // the right; headerAlignment and footerAlignment then have no effect.
    if (alternatePageNumberingAlignmentBasedOnPageNumber)
        style.setAlignment(pageIndex % 2 == 0 ? Alignment::Right : Alignment::Left);
    else
        style.setAlignment(header ? headerAlignment : footerAlignment);
    return style;
}

ParagraphStyle PageMetrics::paragraphStyleForHeader(int pageIndex) const
{
    return headerFooterParagraphStyle(pageIndex, true);
}

ParagraphStyle PageMetrics::paragraphStyleForFooter(int pageIndex) const
{
    return headerFooterParagraphStyle(pageIndex, false);
}

AttributedString::Attributes PageMetrics::attributesForHeaders(int pageIndex) const
{
    AttributedString::Attributes attributes;
    attributes.setFont(headerFooterFont ? *headerFooterFont : font);
    // Goes through the virtual method, so a subclass that overrides only the paragraph style
    // changes these attributes too.
    attributes.setParagraphStyle(paragraphStyleForHeader(pageIndex));
    if (headerColor)
        attributes.setForegroundColor(colorFromHex(*headerColor, 1));
    return attributes;
}

AttributedString::Attributes PageMetrics::attributesForFooters(int pageIndex) const
{
    AttributedString::Attributes attributes;
    attributes.setFont(headerFooterFont ? *headerFooterFont : font);
    attributes.setParagraphStyle(paragraphStyleForFooter(pageIndex));
    if (footerColor)
        attributes.setForegroundColor(colorFromHex(*footerColor, 1));
    return attributes;
}

qreal PageMetrics::columnUnit() const
{
    return pageSize.width() * columnUnitFactor;
}

qreal PageMetrics::leftMarginForElementType(ElementType type, qint64 level) const
{
    const qreal u = columnUnit();
    switch (type) {
    case ElementType::lyric:
    case ElementType::dialogue:
        return u * dialogueLeftFactor;
    case ElementType::characterCue:
    case ElementType::dualDialogueCharacterCue:
        return u * cueLeftFactor;
    case ElementType::parenthetical:
        return u * parentheticalLeftFactor;
    case ElementType::blockquote:
        return qreal(level) * blockquoteIndent;
    case ElementType::termList:
        return u - 10;
    case ElementType::toc:
        // Level 1 starts at the edge and level 3 at 2 * 18 = 36 points with the default indent;
        // the clamp keeps level 0 at the edge instead of left of it.
        return qreal(std::max<qint64>(level - 1, 0)) * tocIndent;
    default:
        return 0;
    }
}

qreal PageMetrics::widthForElementType(ElementType type, qint64 level) const
{
    const qreal u = columnUnit();
    const qreal fullWidth = u * fullWidthFactor;
    switch (type) {
    case ElementType::sceneHeader:
        return u * sceneHeaderWidthFactor;
    case ElementType::lyric:
    case ElementType::characterCue:
    case ElementType::dialogue:
        return u * dialogueWidthFactor;
    case ElementType::parenthetical:
        return u * parentheticalWidthFactor;
    case ElementType::blockquote:
        // Takes off what the left margin adds, so the right edge stays put: level 2 with an indent
        // of 36 starts 72 points in and is 468 - 72 = 396 wide.
        return fullWidth - qreal(level) * blockquoteIndent;
    case ElementType::termList:
        return u * termListWidthFactor;
    case ElementType::toc:
        // 468 - 68 = 400 points on a 612-point page, whatever the level: a deeper entry keeps its
        // width and shifts right.
        return fullWidth - 2 * u;
    default:
        return fullWidth;
    }
}

} // namespace tw
