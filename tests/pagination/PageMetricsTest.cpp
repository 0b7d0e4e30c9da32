/*
 * Checks the parts the templates are built from: the Styles option set, the defaults of a plain
 * PageMetrics, the way user preferences reach it, and the column geometry. Preferences travel in
 * two steps, PaginationPreferences::read() collecting them into settings and applySettings()
 * copying these into one object, and the tests show that nothing changes without the second step.
 * The geometry tests keep one table per template class, with positions and widths as linear
 * functions of the page width, and run it on Letter and A4 through a shared helper. The same
 * helper is then applied to the templates from the factories, which ties each of them to the table
 * of its class.
 */
#include "PaginationTestSupport.h"

#include "common/Global.h"
#include "documents/PaginationPreferences.h"
#include "pagination/Styles.h"
#include "pagination/Templates/PageMetrics.h"
#include "pagination/Templates/PageMetricsScreenplay.h"
#include "pagination/Templates/PageMetricsStageplay.h"
#include "platform/FontResolver.h"

#include <gtest/gtest.h>

#include <QVariantMap>

using namespace tw;

using PaginationTestSupport::PreferencesGuard;
using Alignment = ParagraphStyle::Alignment;

namespace {

// Paper sizes in points, 72 to the inch: Letter is 8.5 × 11 inches, A4 is 210 × 297 mm rounded to
// two decimals.
const QSizeF letter(612, 792);
const QSizeF a4(595.28, 841.89);

} // namespace

TEST(StylesTest, SetOperations)
{
    const Styles boldItalic { Styles::Bold, Styles::Italic };
    // The raw values pin the bits: 6 = 2 + 4 and 18 = 2 + 16 share the 2, which is Bold, leaving 4
    // for Italic and 16 for Underline. AllCaps is the 8 checked at the end.
    EXPECT_EQ(boldItalic.rawValue(), 6);
    EXPECT_EQ((Styles::Bold | Styles::Underline).rawValue(), 18);
    EXPECT_TRUE(Styles().isEmpty());
    EXPECT_TRUE(boldItalic.contains(Styles::Bold));
    // contains() asks for the whole argument: Bold is present, but the missing AllCaps makes the
    // answer false.
    EXPECT_FALSE(boldItalic.contains(Styles::Bold | Styles::AllCaps));
    EXPECT_TRUE(Styles(Styles::Italic).isSubset(boldItalic));
    EXPECT_TRUE(boldItalic.isSuperset(Styles::Italic));
    EXPECT_EQ(boldItalic.intersected(Styles::Italic | Styles::AllCaps), Styles(Styles::Italic));
    EXPECT_EQ(boldItalic.subtracting(Styles::Bold), Styles(Styles::Italic));
    // Keeps what is in exactly one of the sets: Italic is in both and drops out, in raw values 6 ^
    // 12 = 10.
    EXPECT_EQ(boldItalic ^ (Styles::Italic | Styles::AllCaps), Styles({ Styles::Bold, Styles::AllCaps }));

    Styles styles;
    // Inserting a member twice and removing one that was never there both leave the set as it is,
    // so just the 8 of AllCaps remains.
    styles.insert(Styles::AllCaps);
    styles.insert(Styles::AllCaps);
    styles.remove(Styles::Bold);
    EXPECT_EQ(styles.rawValue(), 8);
}

TEST(PageMetricsTest, DefaultTemplate)
{
    const PageMetrics metrics;
    EXPECT_EQ(metrics.name, u"Default");
    EXPECT_EQ(metrics.pageSize, letter);
    EXPECT_EQ(metrics.margins, QMarginsF(72, 72, 72, 72));
    // Fatal on purpose: if the font resolves to another family on this machine, the font
    // comparisons that follow would fail for that one reason.
    ASSERT_EQ(metrics.font.resolvedFamily(), FontResolver::resolveFamily(QStringLiteral("Ledgerline Mono")));
    EXPECT_EQ(metrics.font, FontSpec(QStringLiteral("Ledgerline Mono"), 12));
    // Until settings are applied, body and heading fonts equal the template's base font.
    EXPECT_EQ(metrics.bodyFont, metrics.font);
    EXPECT_EQ(metrics.headingFont, metrics.font);
    EXPECT_EQ(metrics.defaultHeader, u"%p.");
    EXPECT_EQ(metrics.headerAlignment, Alignment::Right);
    EXPECT_EQ(metrics.footerAlignment, Alignment::Center);
    EXPECT_EQ(metrics.tableBorderColor, QColor(0xbc, 0xbe, 0xc0));
    EXPECT_EQ(metrics.codeBackgroundColor, u"#f0f0f0");
    EXPECT_EQ(metrics.highlightBackgroundColor, u"#fcff26");
    EXPECT_TRUE(metrics.italicizeLyrics);
    EXPECT_TRUE(metrics.smartBreakingAcrossPages);
    // In points, twice the 12-point size of the default font.
    EXPECT_EQ(metrics.cheatPageBreakByAmount, 24);
}

TEST(PageMetricsTest, UserChoicesArriveAsSettings)
{
    const QString doubleSpace = Global::UserDefaults::doubleSpaceSceneHeadings();
    const QString bold = Global::UserDefaults::boldSceneHeadings();
    const QString more = Global::UserDefaults::automaticMoreAndContinued();
    {
        // This guard lives in its own block, so it is gone before the one for the second half of
        // the test is made.
        PreferencesGuard guard;
        // An invalid QVariant takes the place of a registered default, so the read has to cope
        // with a key without a usable value and yields false.
        guard.registerValue(doubleSpace, QVariant());
        const PaginationSettings unset = PaginationPreferences::read();
        EXPECT_FALSE(unset.doubleSpaceSceneHeaders);
        EXPECT_FALSE(unset.boldSceneHeaders);
        EXPECT_FALSE(unset.automaticMoreAndContd);
        // Pictures on the web stay unloaded unless the user allows them.
        EXPECT_FALSE(unset.loadRemoteImages);
    }
    PreferencesGuard guard;
    guard.registerValue(doubleSpace, true);
    guard.registerValue(bold, true);
    guard.registerValue(more, true);
    // A template reads no preference: the choices reach it only as applied settings.
    const PageMetrics untouched;
    EXPECT_FALSE(untouched.doubleSpaceSceneHeaders);
    EXPECT_FALSE(untouched.boldSceneHeaders);
    EXPECT_FALSE(untouched.automaticMoreAndContd);
    PageMetrics registered;
    // Copies the choices into this object; the template created just before stays at false because
    // nothing was applied to it.
    registered.applySettings(PaginationPreferences::read());
    EXPECT_TRUE(registered.doubleSpaceSceneHeaders);
    EXPECT_TRUE(registered.boldSceneHeaders);
    EXPECT_TRUE(registered.automaticMoreAndContd);

    // A stored false wins over the registered true; templates given settings earlier keep
    // their values.
    guard.set(bold, false);
    // A fresh read sees the new value at once, while the object filled earlier keeps true. A
    // change of preference therefore reaches a template only through another applySettings().
    EXPECT_FALSE(PaginationPreferences::read().boldSceneHeaders);
    EXPECT_TRUE(registered.boldSceneHeaders);
}

TEST(PageMetricsTest, CustomFonts)
{
    PreferencesGuard guard;
    // "CustomFonts" plus the name of a plain PageMetrics, which is "Default".
    const QString key = QStringLiteral("CustomFontsDefault");
    const FontSpec base(QStringLiteral("Ledgerline Mono"), 12);

    // One stored preference and the two fonts it must lead to. The preference is a QVariant so
    // that values of a wrong type can be stored as well.
    struct Case {
        const char* what;
        QVariant stored;
        FontSpec body;
        FontSpec heading;
    };
    // Unusable input, whether a wrong type, an empty map or an entry that isn't text, leaves the
    // template's font in place. Body and heading are judged separately: in the last case the body
    // family is missing while Courier is still taken for headings. That body font is spelled out
    // because it comes from another rule than `base`, though both are 12-point Ledgerline Mono
    // here.
    const QList<Case> cases = {
        { "no preference", QVariant(), base, base },
        { "not a dictionary", QStringLiteral("Courier"), base, base },
        { "empty dictionary", QVariantMap(), base, base },
        { "entry that is not text", QVariantMap { { QStringLiteral("body"), 3 } }, base, base },
        { "entry only for headings",
            QVariantMap { { QStringLiteral("heading"), QStringLiteral("Times New Roman") } }, base,
            FontSpec(QStringLiteral("Times New Roman"), 12) },
        // A family that does not exist falls back to the first default family, not to `font`.
        { "missing family",
            QVariantMap { { QStringLiteral("body"), QStringLiteral("No Such Family 42") },
                { QStringLiteral("heading"), QStringLiteral("Courier") } },
            FontSpec(QStringLiteral("Ledgerline Mono"), 12), FontSpec(QStringLiteral("Courier"), 12) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guard.set(key, c.stored);
        // A new object for each case, so that fonts from the case before can't hide a setting that
        // wasn't applied.
        PageMetrics metrics;
        metrics.applySettings(PaginationPreferences::read());
        EXPECT_EQ(metrics.bodyFont, c.body);
        EXPECT_EQ(metrics.headingFont, c.heading);
    }

    // The key follows the name: a preference for "Default" does not reach a named template,
    // and a name with a blank keeps its blank in the key.
    guard.set(key, QVariantMap { { QStringLiteral("body"), QStringLiteral("Times New Roman") } });
    const auto treatment = PageMetrics::Treatment();
    treatment->applySettings(PaginationPreferences::read());
    // Treatment looks under its own name, finds nothing stored there, and keeps its built-in font.
    EXPECT_EQ(treatment->bodyFont, base);
    guard.set(QStringLiteral("CustomFontsGraphic Novel"),
        QVariantMap { { QStringLiteral("body"), QStringLiteral("Times New Roman") } });
    const auto graphicNovel = PageMetrics::GraphicNovel();
    graphicNovel->applySettings(PaginationPreferences::read());
    // The family is the stored one, the 12 points are the template's own.
    EXPECT_EQ(graphicNovel->bodyFont, FontSpec(QStringLiteral("Times New Roman"), 12));

    // Every template's name is one the preferences are read for.
    for (const auto& metrics :
        { PageMetrics::Screenplay(), PageMetrics::ManuscriptCourier(), PageMetrics::Novel(),
            PageMetrics::Treatment(), PageMetrics::PlainText(), PageMetrics::Modern(), PageMetrics::MLA(),
            PageMetrics::ManuscriptTimes(), PageMetrics::Guidebook(), PageMetrics::Article(),
            PageMetrics::Journal(), PageMetrics::Bulletin(), PageMetrics::StagePlay(),
            PageMetrics::MultiCam(), PageMetrics::GraphicNovel(), std::make_shared<PageMetrics>() })
        EXPECT_TRUE(PageMetrics::templateNames().contains(metrics->name)) << metrics->name.toStdString();
}

TEST(PageMetricsTest, HeaderAndFooterStyles)
{
    PageMetrics metrics;
    metrics.lineHeightMultiple = 1.5;
    metrics.headerFooterFont = FontSpec(QStringLiteral("Times New Roman"), 8);
    metrics.headerColor = QStringLiteral("#ff0000");

    const ParagraphStyle header = metrics.paragraphStyleForHeader(0);
    // Font size times line height multiple: 8 × 1.5 = 12. Equal minimum and maximum fix the line
    // height, whatever the text in the line.
    EXPECT_EQ(header.minimumLineHeight(), 12);
    EXPECT_EQ(header.maximumLineHeight(), 12);
    EXPECT_EQ(header.alignment(), Alignment::Right);
    EXPECT_EQ(metrics.paragraphStyleForFooter(0).alignment(), Alignment::Center);

    const AttributedString::Attributes headerAttributes = metrics.attributesForHeaders(3);
    EXPECT_EQ(headerAttributes.font(), metrics.headerFooterFont);
    EXPECT_EQ(headerAttributes.foregroundColor(), QColor(255, 0, 0));
    // The attributes carry the paragraph style of the same page index, which matters once
    // alignment alternates from page to page.
    EXPECT_EQ(headerAttributes.paragraphStyle(), metrics.paragraphStyleForHeader(3));
    const AttributedString::Attributes footerAttributes = metrics.attributesForFooters(3);
    // Only the header colour was set above. The footer gets no colour attribute at all, so the two
    // settings don't mix.
    EXPECT_FALSE(footerAttributes.foregroundColor().has_value());
    EXPECT_EQ(footerAttributes.paragraphStyle(), metrics.paragraphStyleForFooter(3));

    // Hyphenation touches the header only, and alternation decides the final alignment.
    metrics.hyphenate = true;
    metrics.alternatePageNumberingAlignmentBasedOnPageNumber = true;
    // Centred on purpose: neither result below is Center, so the test shows that alternation
    // overrides the header's own alignment, as it does for the footer, which is centred by
    // default.
    metrics.headerAlignment = Alignment::Center;
    // The factor is a float, so it is compared with a float literal and a small tolerance; 0.8 has
    // no exact binary form.
    EXPECT_FLOAT_EQ(metrics.paragraphStyleForHeader(0).hyphenationFactor(), 0.8f);
    EXPECT_FLOAT_EQ(metrics.paragraphStyleForFooter(0).hyphenationFactor(), 0.0f);
    // Page indexes start at zero, so even ones are the first, third and eleventh page: right-hand
    // pages in a bound book, with the number at the outer edge. Odd indexes go to the left.
    for (int pageIndex : { 0, 2, 10 }) {
        EXPECT_EQ(metrics.paragraphStyleForHeader(pageIndex).alignment(), Alignment::Right);
        EXPECT_EQ(metrics.paragraphStyleForFooter(pageIndex).alignment(), Alignment::Right);
    }
    for (int pageIndex : { 1, 3 }) {
        EXPECT_EQ(metrics.paragraphStyleForHeader(pageIndex).alignment(), Alignment::Left);
        EXPECT_EQ(metrics.paragraphStyleForFooter(pageIndex).alignment(), Alignment::Left);
    }
}

TEST(PageMetricsTest, SectionHeaderFontFallsBackToHeadingFont)
{
    PageMetrics metrics;
    // Differs from the default base font in family and size, so falling back to `font` instead of
    // `headingFont` would be noticed.
    metrics.headingFont = FontSpec(QStringLiteral("Times New Roman"), 14);
    metrics.sectionHeaderFonts.insert(2, FontSpec(QStringLiteral("Lato"), 20));
    EXPECT_EQ(metrics.sectionHeaderFont(2), FontSpec(QStringLiteral("Lato"), 20));
    EXPECT_EQ(metrics.sectionHeaderFont(1), metrics.headingFont);
}

// Geometry: value = u × factor + constant, with u = page width / 18.
struct Linear {
    qreal factor;
    qreal constant;
    // For dialogue in the base class on Letter, u = 612 / 18 = 34, so the left margin is
    // 2.0882352941 × 34 + 0 = 71 points.
    qreal at(qreal u) const { return u * factor + constant; }
};

// Expected left margin and width of one element type. The level matters to types that nest, such
// as blockquotes and table of contents entries; other rows pass 0.
struct GeometryCase {
    ElementType type;
    qint64 level;
    Linear left;
    Linear width;
};

// The tables of the three template classes, for blockquoteIndent 36 and tocIndent 18.
const QList<GeometryCase>& baseGeometry()
{
    // Most factors are whole point values on Letter divided by 34: 468 / 34 = 13.7647058824 is the
    // full text width, 249 / 34 = 7.3235294118 that of dialogue. The constants come from the
    // indents. A level 2 blockquote moves in by 2 × 36 = 72 and loses the same 72 in width.
    // Contents entries count from level 1, so level 3 moves in by (3 - 1) × 18 = 36, while levels
    // 0 and 1 stay at the edge.
    static const QList<GeometryCase> cases = {
        { ElementType::sceneHeader, 0, { 0, 0 }, { 11.7647058824, 0 } },
        { ElementType::lyric, 0, { 2.0882352941, 0 }, { 7.3235294118, 0 } },
        { ElementType::characterCue, 0, { 4.1470588235, 0 }, { 7.3235294118, 0 } },
        { ElementType::dialogue, 0, { 2.0882352941, 0 }, { 7.3235294118, 0 } },
        { ElementType::parenthetical, 0, { 2.9117647059, 0 }, { 6.2058823529, 0 } },
        { ElementType::dualDialogueCharacterCue, 0, { 4.1470588235, 0 }, { 13.7647058824, 0 } },
        { ElementType::blockquote, 2, { 0, 72 }, { 13.7647058824, -72 } },
        { ElementType::termList, 0, { 1, -10 }, { 5.705882353, 0 } },
        { ElementType::toc, 0, { 0, 0 }, { 11.7647058824, 0 } },
        { ElementType::toc, 1, { 0, 0 }, { 11.7647058824, 0 } },
        { ElementType::toc, 3, { 0, 36 }, { 11.7647058824, 0 } },
        { ElementType::action, 0, { 0, 0 }, { 13.7647058824, 0 } },
        { ElementType::transition, 0, { 0, 0 }, { 13.7647058824, 0 } },
        { ElementType::sectionHeader, 3, { 0, 0 }, { 13.7647058824, 0 } },
    };
    return cases;
}

const QList<GeometryCase>& screenplayGeometry()
{
    // The same columns as in the base class, mostly moved right by 36: a blockquote starts at 36 +
    // 72 = 108 and a term list at 36 - 10 = 26. Contents entries are not moved; the 36 at level 3
    // is their own indent. The full width is 456 points on Letter instead of 468, and a lyric
    // takes what is left of it: 456 - 71 - 36 = 349.
    static const QList<GeometryCase> cases = {
        { ElementType::sceneHeader, 0, { 0, 36 }, { 11.7647058824, 0 } },
        { ElementType::lyric, 0, { 2.0882352941, 36 }, { 13.4117647059 - 2.0882352941, -36 } },
        { ElementType::characterCue, 0, { 4.1470588235, 36 }, { 7.3235294118, 0 } },
        { ElementType::dialogue, 0, { 2.0882352941, 36 }, { 7.3235294118, 0 } },
        { ElementType::parenthetical, 0, { 2.9117647059, 36 }, { 6.2058823529, 0 } },
        { ElementType::dualDialogueCharacterCue, 0, { 4.1470588235, 36 }, { 13.4117647059, 0 } },
        { ElementType::blockquote, 2, { 0, 108 }, { 13.4117647059, -72 } },
        { ElementType::termList, 0, { 1, 26 }, { 5.705882353, 0 } },
        { ElementType::toc, 0, { 0, 0 }, { 13.4117647059, 0 } },
        { ElementType::toc, 3, { 0, 36 }, { 13.4117647059, 0 } },
        { ElementType::action, 0, { 0, 36 }, { 13.4117647059, 0 } },
        { ElementType::transition, 0, { 0, 36 }, { 13.4117647059, 0 } },
    };
    return cases;
}

const QList<GeometryCase>& stageplayGeometry()
{
    // Here the shift of 36 applies to action, lyrics, cues, dialogue and parentheticals, while
    // scene headers, transitions, blockquotes, term lists and contents entries stay where the base
    // class has them. Action becomes a narrow column far to the right, 180 + 36 = 216 points in
    // and 253 wide on Letter, and lyrics share the 331-point width of dialogue.
    static const QList<GeometryCase> cases = {
        { ElementType::action, 0, { 5.29411765, 36 }, { 7.441176471, 0 } },
        { ElementType::sceneHeader, 0, { 0, 0 }, { 11.7647058824, 0 } },
        { ElementType::lyric, 0, { 0, 36 }, { 9.73529412, 0 } },
        { ElementType::characterCue, 0, { 3.1470588235, 36 }, { 7.3235294118, 0 } },
        { ElementType::dialogue, 0, { 0.47887324, 36 }, { 9.73529412, 0 } },
        { ElementType::parenthetical, 0, { 3.1470588235, 36 }, { 7.05882353, 0 } },
        { ElementType::dualDialogueCharacterCue, 0, { 3.1470588235, 36 }, { 13.7647058824, 0 } },
        { ElementType::blockquote, 2, { 0, 72 }, { 13.7647058824, -72 } },
        { ElementType::termList, 0, { 1, -10 }, { 5.705882353, 0 } },
        { ElementType::toc, 3, { 0, 36 }, { 11.7647058824, 0 } },
        { ElementType::transition, 0, { 0, 0 }, { 13.7647058824, 0 } },
    };
    return cases;
}

// Selects the table in expectGeometry; the values match the three classes that compute geometry.
enum class GeometryClass { Base, Screenplay, Stageplay };

// Takes the object by reference to the base class, so the results of a derived class show up only
// through virtual calls. It changes the object: afterwards the indents are the ones set here and
// the page is A4, so anything about the original values has to be checked before the call.
void expectGeometry(PageMetrics& metrics, GeometryClass geometryClass)
{
    const QList<GeometryCase>& cases = geometryClass == GeometryClass::Screenplay ? screenplayGeometry()
        : geometryClass == GeometryClass::Stageplay                               ? stageplayGeometry()
                                                                                  : baseGeometry();
    // The tables assume these two indents. Setting them here lets templates with other values,
    // such as Novel with a blockquote indent of 72, share one table.
    metrics.blockquoteIndent = 36;
    metrics.tocIndent = 18;
    for (const QSizeF& size : { letter, a4 }) {
        metrics.pageSize = size;
        // One eighteenth of the page width: 34 points on Letter, about 33.07 on A4. It has to be
        // worked out again for each size.
        const qreal u = size.width() / 18;
        // Changing the page size must leave the margins alone; this also holds the templates from
        // the factories to one inch on each side.
        EXPECT_EQ(metrics.margins, QMarginsF(72, 72, 72, 72));
        for (const GeometryCase& c : cases) {
            SCOPED_TRACE(elementTypeRawValue(c.type).toStdString() + " level " + std::to_string(c.level)
                + " width " + std::to_string(size.width()));
            // The table factors have at least eight decimals, so their rounding moves a result by
            // at most about 34 × 0.000000005, or 0.0000002 points, well within the tolerance.
            EXPECT_NEAR(metrics.leftMarginForElementType(c.type, c.level), c.left.at(u), 1e-6);
            EXPECT_NEAR(metrics.widthForElementType(c.type, c.level), c.width.at(u), 1e-6);
        }
    }
}

TEST(PageMetricsTest, GeometryOfTheThreeClassesOnLetterAndA4)
{
    PageMetrics base;
    expectGeometry(base, GeometryClass::Base);
    PageMetricsScreenplay screenplay;
    expectGeometry(screenplay, GeometryClass::Screenplay);
    PageMetricsStageplay stageplay;
    expectGeometry(stageplay, GeometryClass::Stageplay);
}

TEST(PageMetricsTest, GeometryPointValuesOnLetter)
{
    // The rounded point values of a 612-point page.
    const PageMetrics base;
    // 612 / 18. The whole numbers below are factors from the tables multiplied by this unit, so
    // they can be read as points on paper.
    EXPECT_NEAR(base.columnUnit(), 34, 1e-6);
    EXPECT_NEAR(base.widthForElementType(ElementType::action, 0), 468, 1e-6);
    EXPECT_NEAR(base.leftMarginForElementType(ElementType::dialogue, 0), 71, 1e-6);
    EXPECT_NEAR(base.widthForElementType(ElementType::dialogue, 0), 249, 1e-6);
    EXPECT_NEAR(base.leftMarginForElementType(ElementType::characterCue, 0), 141, 1e-6);
    EXPECT_NEAR(base.widthForElementType(ElementType::termList, 0), 194, 1e-6);
    EXPECT_NEAR(base.widthForElementType(ElementType::toc, 0), 400, 1e-6);

    const PageMetricsScreenplay screenplay;
    // The base class's 71 plus the shift of 36.
    EXPECT_NEAR(screenplay.leftMarginForElementType(ElementType::lyric, 0), 107, 1e-6);
    // A lyric runs to the right edge of the text: 456 wide in full, less 71 for its column and 36
    // for the shift.
    EXPECT_NEAR(screenplay.widthForElementType(ElementType::lyric, 0), 349, 1e-6);
    EXPECT_NEAR(screenplay.leftMarginForElementType(ElementType::parenthetical, 0), 135, 1e-6);
    EXPECT_NEAR(screenplay.widthForElementType(ElementType::action, 0), 456, 1e-6);

    const PageMetricsStageplay stageplay;
    EXPECT_NEAR(stageplay.leftMarginForElementType(ElementType::action, 0), 216, 1e-6);
    EXPECT_NEAR(stageplay.widthForElementType(ElementType::action, 0), 253, 1e-6);
    EXPECT_NEAR(stageplay.leftMarginForElementType(ElementType::lyric, 0), 36, 1e-6);
    // 0.47887324 × 34 + 36 is about 52.2817. It is no whole number like its neighbours, so the
    // expected value is rounded and the tolerance wider.
    EXPECT_NEAR(stageplay.leftMarginForElementType(ElementType::dialogue, 0), 52.28, 0.01);
    EXPECT_NEAR(stageplay.widthForElementType(ElementType::dialogue, 0), 331, 1e-6);

    // A4: the unit shrinks with the paper width and the margins play no part.
    PageMetrics onA4;
    onA4.pageSize = a4;
    // Unusual margins, so that a width worked out from them would miss the values below: 595.28 /
    // 18 is about 33.07, and 7.3235294118 times that about 242.2.
    onA4.margins = QMarginsF(10, 10, 10, 10);
    EXPECT_NEAR(onA4.columnUnit(), 33.07, 0.01);
    EXPECT_NEAR(onA4.widthForElementType(ElementType::dialogue, 0), 242.2, 0.05);
}

// Every stylesheet's template, by the class its factory makes.
TEST(PageMetricsTest, EveryTemplateHasTheGeometryOfItsClass)
{
    struct Entry {
        std::shared_ptr<PageMetrics> (*factory)();
        GeometryClass geometry;
    };
    const QList<Entry> entries = {
        { &PageMetrics::Screenplay, GeometryClass::Screenplay },
        { &PageMetrics::ManuscriptCourier, GeometryClass::Base },
        { &PageMetrics::Novel, GeometryClass::Base },
        { &PageMetrics::Treatment, GeometryClass::Base },
        { &PageMetrics::PlainText, GeometryClass::Base },
        { &PageMetrics::Modern, GeometryClass::Base },
        { &PageMetrics::MLA, GeometryClass::Base },
        { &PageMetrics::ManuscriptTimes, GeometryClass::Base },
        { &PageMetrics::Guidebook, GeometryClass::Base },
        { &PageMetrics::Article, GeometryClass::Base },
        { &PageMetrics::Journal, GeometryClass::Base },
        { &PageMetrics::Bulletin, GeometryClass::Base },
        { &PageMetrics::StagePlay, GeometryClass::Stageplay },
        { &PageMetrics::MultiCam, GeometryClass::Screenplay },
        { &PageMetrics::GraphicNovel, GeometryClass::Screenplay },
    };
    for (const Entry& entry : entries) {
        const std::shared_ptr<PageMetrics> metrics = entry.factory();
        SCOPED_TRACE(metrics->name.toStdString());
        // Has to come before expectGeometry, which leaves the page at A4.
        EXPECT_EQ(metrics->pageSize, letter);
        expectGeometry(*metrics, entry.geometry);
    }
}
