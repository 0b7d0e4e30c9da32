/*
 * Pins the built-in settings that the factory functions of PageMetrics give their templates, from
 * class and summary through fonts, spacing and section headers to page headers, footers and
 * indents. Three of the tests walk a table with one row per template: they call the row's factory,
 * compare the new object with the row, and use SCOPED_TRACE to name the template a failure belongs
 * to. The remaining checks call a factory directly and pick out values in which a template differs
 * from its siblings. Tests that compare many fonts first make sure the expected families exist.
 * The last test registers or stores font preferences and hands them over through applySettings,
 * because a fresh template holds just its built-in fonts.
 */
#include "PaginationTestSupport.h"

#include "documents/PaginationPreferences.h"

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

using Factory = std::shared_ptr<PageMetrics> (*)();

// Takes the family as a UTF-16 literal so that table rows stay short; fromUtf16 reads up to the
// terminating zero.
FontSpec font(const char16_t* family, qreal size)
{
    return FontSpec(QString::fromUtf16(family), size);
}

// The fonts these tests expect are resolved through the stand-in table; check that first so a
// machine without the stand-ins fails here and not with puzzling sizes.
void expectStandInsInstalled()
{
    // A fatal assertion may stand only in a function that returns void, hence the return type of
    // this helper. It leaves the loop at the first missing family and prints that name.
    for (const char* family : { "Ledgerline Mono", "Courier", "Times New Roman", "Helvetica Neue", "Lato" })
        ASSERT_TRUE(FontResolver::familyExists(QString::fromLatin1(family))) << family;
}

} // namespace

TEST(PageMetricsTemplatesTest, NamesClassesAndSummaries)
{
    // Rows are filled by position, so a new member here needs a matching value at the same place
    // in the table below.
    struct Entry {
        Factory factory;
        const char16_t* name;
        // Names the expected class: "screenplay" and "stageplay" stand for the two derived
        // classes, "base" for a template that is neither. Multi-Cam and Graphic Novel count as
        // "screenplay", since they are built on that class too.
        const char* kind;
        const char16_t* summaryStart;
    };
    const QList<Entry> entries = {
        { &PageMetrics::Screenplay, u"Screenplay", "screenplay",
            u"The industry standard format for feature films." },
        { &PageMetrics::ManuscriptCourier, u"Manuscript", "base",
            u"A format for book submissions in Courier." },
        { &PageMetrics::Novel, u"Novel", "base", u"Features right-aligned #Headings" },
        { &PageMetrics::Treatment, u"Treatment", "base", u"A format for writing film pitches" },
        { &PageMetrics::PlainText, u"Raw", "base", u"Just the text." },
        { &PageMetrics::Modern, u"Modern", "base", u"A clean format good for most documents" },
        { &PageMetrics::MLA, u"MLA", "base", u"For book reports, essays, or college-level writing." },
        { &PageMetrics::ManuscriptTimes, u"Manuscript (Times)", "base",
            u"A format for book submissions in Times." },
        { &PageMetrics::Guidebook, u"Guidebook", "base", u"Versatile format with high-readibiliy" },
        { &PageMetrics::Article, u"Article", "base", u"Typeface contrast and large blockquotes" },
        { &PageMetrics::Journal, u"Journal", "base", u"Set in Merriweather this clean format" },
        { &PageMetrics::Bulletin, u"Bulletin", "base",
            u"Very large #Headings perfect for signs or notices." },
        { &PageMetrics::StagePlay, u"Stage Play", "stageplay", u"A format for stage plays with underlined" },
        { &PageMetrics::MultiCam, u"Multi-Cam", "screenplay",
            u"The industry standard format for multi-cam sitcoms." },
        { &PageMetrics::GraphicNovel, u"Graphic Novel", "screenplay",
            u"The industry standard format graphic novels." },
    };
    for (const Entry& entry : entries) {
        const std::shared_ptr<PageMetrics> first = entry.factory();
        // Both objects are held at once on purpose. Had the first been released already, the
        // second could land at the same address and the comparison below would prove nothing.
        const std::shared_ptr<PageMetrics> second = entry.factory();
        SCOPED_TRACE(first->name.toStdString());
        // Compares the pointers, not the contents: a factory has to make a new object per call, or
        // settings applied to one document's template would show up in another's.
        EXPECT_NE(first, second);
        EXPECT_EQ(first->name, QString::fromUtf16(entry.name));
        // The table holds just the opening words, enough to tell the summaries apart; the Bulletin
        // text is compared in full after the loop.
        EXPECT_TRUE(first->summary.startsWith(QString::fromUtf16(entry.summaryStart)));
        const bool screenplay = dynamic_cast<PageMetricsScreenplay*>(first.get()) != nullptr;
        const bool stageplay = dynamic_cast<PageMetricsStageplay*>(first.get()) != nullptr;
        // The two casts are checked independently, so a "base" row passes only when both give
        // null. A template moved to another class fails here, and its geometry would change with
        // it.
        EXPECT_EQ(screenplay, std::string(entry.kind) == "screenplay");
        EXPECT_EQ(stageplay, std::string(entry.kind) == "stageplay");
        EXPECT_FALSE(first->breakBeforeSectionHeaders);
        // US Letter in points: 8.5 × 72 = 612 and 11 × 72 = 792. Another paper size has to be set
        // on the template after the factory has made it.
        EXPECT_EQ(first->pageSize, QSizeF(612, 792));
    }
    EXPECT_EQ(PageMetrics::Bulletin()->summary,
        u"Very large #Headings perfect for signs or notices. Set in Apple's San Fransisco typeface.");
}

TEST(PageMetricsTemplatesTest, BodyTextSettings)
{
    expectStandInsInstalled();
    // Rows are filled by position and several bool members stand side by side, so swapping two of
    // them or two values in a row still compiles. Keep this order and the rows in step.
    struct Entry {
        Factory factory;
        FontSpec font;
        qreal lineHeightMultiple;
        bool firstLineIndent;
        bool printParagraphBreaks;
        bool printSectionHeaders;
        bool smartBreaking;
        // Expected cheatPageBreakByAmount, in points. It is independent of smartBreaking:
        // Treatment has smart breaking off and still carries 24.
        qreal cheat;
        bool footnotes;
        bool links;
        bool hyphenate;
    };
    const FontSpec mono = font(u"Ledgerline Mono", 12);
    // Some patterns hold through the rows and help when adding one. Exactly one of firstLineIndent
    // and printParagraphBreaks is true, so paragraphs are set off either by an indent or by a
    // break. Footnotes and links are switched on together or not at all. Novel is the one template
    // that hyphenates.
    const QList<Entry> entries = {
        { &PageMetrics::Screenplay, mono, 1.0, false, true, false, true, 24, false, false, false },
        { &PageMetrics::ManuscriptCourier, mono, 2.0, true, false, true, false, 0, true, true, false },
        { &PageMetrics::Novel, font(u"Times New Roman", 11), 1.6, true, false, true, false, 0, true, true,
            true },
        { &PageMetrics::Treatment, mono, 1.0, false, true, true, false, 24, false, false, false },
        { &PageMetrics::PlainText, mono, 1.0, false, true, false, false, 0, false, false, false },
        { &PageMetrics::Modern, font(u"Helvetica Neue", 11), 1.5, false, true, true, false, 0, true, true,
            false },
        { &PageMetrics::MLA, font(u"Times New Roman", 12), 2.0, true, false, true, false, 0, true, true,
            false },
        { &PageMetrics::ManuscriptTimes, font(u"Times New Roman", 13), 2.0, true, false, true, false, 0, true,
            true, false },
        { &PageMetrics::Guidebook, font(u"Times New Roman", 10), 1.6, false, true, true, false, 0, true, true,
            false },
        { &PageMetrics::Article, font(u"Times New Roman", 12), 1.5, false, true, true, false, 0, true, true,
            false },
        { &PageMetrics::Journal, font(u"Times New Roman", 10), 1.5, false, true, true, false, 0, true, true,
            false },
        { &PageMetrics::Bulletin, font(u"SF UI Display", 10), 1.5, false, true, true, false, 0, true, true,
            false },
        { &PageMetrics::StagePlay, mono, 1.0, false, true, false, true, 24, false, false, false },
        { &PageMetrics::MultiCam, mono, 1.0, false, true, false, true, 24, false, false, false },
        { &PageMetrics::GraphicNovel, mono, 1.0, false, true, true, true, 24, false, false, false },
    };
    for (const Entry& e : entries) {
        const std::shared_ptr<PageMetrics> m = e.factory();
        SCOPED_TRACE(m->name.toStdString());
        EXPECT_EQ(m->font, e.font);
        // Without a custom-font preference body and headings are set in the template's font.
        EXPECT_EQ(m->bodyFont, e.font);
        // Section headers without a font of their own fall back to headingFont, so a wrong value
        // here would spread to those levels as well.
        EXPECT_EQ(m->headingFont, e.font);
        // An exact comparison of floating-point values, which holds as long as the template
        // assigns the same literal as the row and doesn't compute it.
        EXPECT_EQ(m->lineHeightMultiple, e.lineHeightMultiple);
        EXPECT_EQ(m->firstLineIndent, e.firstLineIndent);
        EXPECT_EQ(m->printParagraphBreaks, e.printParagraphBreaks);
        EXPECT_EQ(m->printSectionHeaders, e.printSectionHeaders);
        EXPECT_EQ(m->smartBreakingAcrossPages, e.smartBreaking);
        EXPECT_EQ(m->cheatPageBreakByAmount, e.cheat);
        EXPECT_EQ(m->allowFootnotes, e.footnotes);
        EXPECT_EQ(m->shouldConvertLinks, e.links);
        EXPECT_EQ(m->hyphenate, e.hyphenate);
    }
}

TEST(PageMetricsTemplatesTest, ScreenplayStyleSettingsAndFontChoices)
{
    const auto stage = PageMetrics::StagePlay();
    EXPECT_EQ(stage->sceneHeaderStyles, Styles(Styles::Underline));
    // A plain PageMetrics sets lyrics in italics. The stage play turns that off and marks them by
    // capitals instead, so the two flags have to be checked as a pair.
    EXPECT_FALSE(stage->italicizeLyrics);
    EXPECT_TRUE(stage->uppercaseLyrics);
    EXPECT_EQ(stage->codeBackgroundColor, u"#f0f0f0");

    const auto multiCam = PageMetrics::MultiCam();
    // Affects dialogue alone: the template's general lineHeightMultiple stays at 1.0, as its row
    // in BodyTextSettings shows.
    EXPECT_EQ(multiCam->dialogueLineHeightMultiple, 2.0);
    EXPECT_EQ(multiCam->actionStyles, Styles(Styles::AllCaps));
    EXPECT_EQ(multiCam->sceneHeaderStyles, Styles(Styles::Underline));
    EXPECT_TRUE(multiCam->keepParentheticalsWithDialogueLines);

    // The three templates of the screenplay class share these colours. The stage play above has
    // #f0f0f0 for code, the same as a plain PageMetrics.
    for (const auto& m : { PageMetrics::Screenplay(), multiCam, PageMetrics::GraphicNovel() }) {
        EXPECT_EQ(m->codeBackgroundColor, u"#f5eed5");
        EXPECT_EQ(m->highlightBackgroundColor, u"#fff973");
    }

    const auto screenplay = PageMetrics::Screenplay();
    // List equality includes the order, so moving a family within the options fails the test even
    // if none is added or dropped.
    EXPECT_EQ(screenplay->bodyFontOptions,
        QStringList({ QStringLiteral("Ledgerline Mono"), QStringLiteral("Courier"),
            QStringLiteral("Tarnwick Sans") }));
    // An empty list means that the template offers no choice of heading font, unlike the
    // manuscript below, which offers the same families for headings as for body text.
    EXPECT_TRUE(screenplay->headingFontOptions.isEmpty());
    const auto manuscript = PageMetrics::ManuscriptCourier();
    EXPECT_EQ(manuscript->headingFontOptions, manuscript->bodyFontOptions);
    EXPECT_EQ(manuscript->bodyFontOptions.last(), u"Times New Roman");
    const auto graphicNovel = PageMetrics::GraphicNovel();
    EXPECT_EQ(graphicNovel->bodyFontOptions,
        QStringList({ QStringLiteral("Ledgerline Mono"), QStringLiteral("Helvetica Neue"),
            QStringLiteral("Times New Roman") }));
    // Graphic Novel is the one screenplay-class template that prints section headers, so it has
    // styles for them where Screenplay and Multi-Cam have none.
    EXPECT_EQ(graphicNovel->sectionHeaderStyles.value(1),
        Styles({ Styles::Bold, Styles::Underline, Styles::AllCaps }));
    EXPECT_TRUE(PageMetrics::Modern()->bodyFontOptions.isEmpty());
}

TEST(PageMetricsTemplatesTest, SectionHeaders)
{
    expectStandInsInstalled();
    const Styles boldItalic = Styles::Bold | Styles::Italic;

    const auto novel = PageMetrics::Novel();
    EXPECT_EQ(novel->sectionHeaderFont(1), font(u"Times New Roman", 15));
    EXPECT_EQ(novel->sectionHeaderFont(2), font(u"Times New Roman", 22));
    // headingFont is what sectionHeaderFont returns for a level without an entry, so level 3 looks
    // like the rest of the template's headings.
    EXPECT_EQ(novel->sectionHeaderFont(3), novel->headingFont);
    EXPECT_EQ(novel->sectionHeaderAlignments.value(1), Alignment::Right);
    EXPECT_EQ(novel->sectionHeaderAlignments.value(6), Alignment::Center);
    // Absence has to be tested with contains(): value() returns a default for a missing level,
    // which can't be told from a stored one.
    EXPECT_FALSE(novel->sectionHeaderAlignments.contains(3));
    EXPECT_EQ(novel->sectionHeaderStyles.value(5), boldItalic);
    EXPECT_FALSE(novel->sectionHeaderStyles.contains(2));
    // Top padding of a level-1 header: 10 × the 11-point base font.
    EXPECT_EQ(novel->sectionHeaderPadding.value(1), (Padding { 10, 0 }));
    EXPECT_EQ(novel->sectionHeaderPadding.value(1).top * novel->font.pointSize(), 110);
    // A multiple for this level's own line height; the template's body text uses 1.6.
    EXPECT_EQ(novel->sectionHeaderLineHeightMultiples.value(2), 1.63);

    const auto article = PageMetrics::Article();
    // Level 1 goes without a style entry and stands out by its 22-point Lato; the loop below makes
    // sure that levels 2 to 6 do have one.
    EXPECT_FALSE(article->sectionHeaderStyles.contains(1));
    for (qint64 level = 2; level <= 6; ++level)
        EXPECT_TRUE(article->sectionHeaderStyles.contains(level)) << level;
    EXPECT_EQ(article->sectionHeaderFont(1), font(u"Lato", 22));
    EXPECT_EQ(article->sectionHeaderColors.value(3), u"#959595");

    // Levels 3 and 4 name "SF UI Display " with a trailing blank, which matches no font.
    const auto bulletin = PageMetrics::Bulletin();
    EXPECT_EQ(bulletin->sectionHeaderFont(1), font(u"SF UI Display", 60));
    EXPECT_EQ(bulletin->sectionHeaderFont(3), font(u"Helvetica Neue", 14));
    EXPECT_EQ(bulletin->sectionHeaderFont(4), font(u"Helvetica Neue", 14));
    EXPECT_EQ(bulletin->sectionHeaderFont(5), bulletin->headingFont);
    EXPECT_EQ(bulletin->sectionHeaderAlignments.value(1), Alignment::Center);

    const auto timesManuscript = PageMetrics::ManuscriptTimes();
    EXPECT_EQ(timesManuscript->defaultSectionHeaderAlignment, Alignment::Center);
    // Paddings count in multiples of the base font size, not in points. With this template's
    // 13-point font the 2 on top comes to 26 points, and the 1 of level 6 to 13.
    EXPECT_EQ(timesManuscript->sectionHeaderPadding.value(1), (Padding { 2, 2 }));
    EXPECT_EQ(timesManuscript->sectionHeaderPadding.value(6), (Padding { 1, 1 }));
    // Checks just the number of entries, not the paddings themselves.
    EXPECT_EQ(PageMetrics::MLA()->sectionHeaderPadding.size(), 6);
    EXPECT_EQ(PageMetrics::Treatment()->sectionHeaderStyles.value(5), Styles(Styles::Italic));

    const auto guidebook = PageMetrics::Guidebook();
    EXPECT_EQ(guidebook->sectionHeaderFont(1), font(u"Avenir Next Condensed", 21));
    // Slightly tighter than the 1.6 this template uses for body text.
    EXPECT_EQ(guidebook->sectionHeaderLineHeightMultiples.value(1), 1.52);

    // Templates that don't print section headers carry no fonts or styles for them either. Graphic
    // Novel is left out because it prints them and styles them.
    for (const auto& m : { PageMetrics::Screenplay(), PageMetrics::StagePlay(), PageMetrics::MultiCam() }) {
        EXPECT_TRUE(m->sectionHeaderFonts.isEmpty());
        EXPECT_TRUE(m->sectionHeaderStyles.isEmpty());
        EXPECT_FALSE(m->printSectionHeaders);
    }
}

TEST(PageMetricsTemplatesTest, HeadersFootersAndBlocks)
{
    expectStandInsInstalled();
    // Filled by position like the other tables. Header and footer alignment share a type, as do
    // the two style sets, so a swap between them compiles without complaint.
    struct Entry {
        Factory factory;
        const char16_t* header;
        const char16_t* footer;
        // Empty when the template names no font of its own for headers and footers. Comparing two
        // optionals also compares whether they hold a value, so a font set by mistake fails as
        // well.
        std::optional<FontSpec> headerFooterFont;
        Alignment headerAlignment;
        Alignment footerAlignment;
        Styles headerStyles;
        Styles footerStyles;
    };
    // In every row exactly one of the two texts is filled, so the page number stands either at the
    // top or at the bottom. The alignment and styles of the empty one are pinned all the same,
    // since they apply once a text is put there. An empty pair of braces stands for no styles.
    const QList<Entry> entries = {
        { &PageMetrics::Screenplay, u"%p.", u"", std::nullopt, Alignment::Right, Alignment::Center, {}, {} },
        { &PageMetrics::ManuscriptCourier, u"%p", u"", std::nullopt, Alignment::Right, Alignment::Center, {},
            {} },
        { &PageMetrics::Novel, u"%p.", u"", font(u"Times New Roman", 9), Alignment::Right, Alignment::Center,
            Styles::AllCaps, {} },
        { &PageMetrics::Modern, u"", u"%p", FontSpec::systemFont(8), Alignment::Right, Alignment::Center,
            Styles::AllCaps | Styles::Bold, Styles::Bold },
        { &PageMetrics::Guidebook, u"", u"%p", font(u"Avenir Next Condensed", 7), Alignment::Right,
            Alignment::Center, Styles::Bold, Styles::Bold },
        { &PageMetrics::Article, u"%p.", u"", font(u"Lato", 8), Alignment::Right, Alignment::Center,
            Styles::AllCaps, Styles::Bold },
        { &PageMetrics::Journal, u"%p", u"", font(u"Times New Roman", 8), Alignment::Right, Alignment::Right,
            Styles::AllCaps, Styles::Bold },
        { &PageMetrics::Bulletin, u"", u"%p", font(u"SF UI Display", 8), Alignment::Center, Alignment::Center,
            Styles::AllCaps | Styles::Bold, Styles::Bold },
        { &PageMetrics::StagePlay, u"%p.", u"", std::nullopt, Alignment::Right, Alignment::Center, {}, {} },
    };
    for (const Entry& e : entries) {
        const std::shared_ptr<PageMetrics> m = e.factory();
        SCOPED_TRACE(m->name.toStdString());
        EXPECT_EQ(m->defaultHeader, QString::fromUtf16(e.header));
        EXPECT_EQ(m->defaultFooter, QString::fromUtf16(e.footer));
        EXPECT_EQ(m->headerFooterFont, e.headerFooterFont);
        EXPECT_EQ(m->headerAlignment, e.headerAlignment);
        EXPECT_EQ(m->footerAlignment, e.footerAlignment);
        EXPECT_EQ(m->headerStyles, e.headerStyles);
        EXPECT_EQ(m->footerStyles, e.footerStyles);
    }
    // With this flag the page index decides between left and right, so the Right in Novel's row is
    // the stored setting and not where the header ends up on each page.
    EXPECT_TRUE(PageMetrics::Novel()->alternatePageNumberingAlignmentBasedOnPageNumber);
    // The colour is an optional, and an empty optional never equals a plain value, so this also
    // proves that one is set. Article leaves its header colour unset.
    EXPECT_EQ(PageMetrics::Journal()->headerColor, QStringLiteral("#000"));
    EXPECT_EQ(PageMetrics::Bulletin()->footerColor, QStringLiteral("#000"));
    EXPECT_FALSE(PageMetrics::Article()->headerColor.has_value());

    const auto guidebook = PageMetrics::Guidebook();
    // Replaces the grey 0xbcbec0 that a plain PageMetrics starts with.
    EXPECT_EQ(guidebook->tableBorderColor, QColor(0x00, 0x57, 0xA0));
    EXPECT_EQ(guidebook->tableCellPadding, 10);
    EXPECT_EQ(guidebook->blockquoteFont, font(u"Times New Roman", 10));
    const auto article = PageMetrics::Article();
    EXPECT_EQ(article->blockquoteColor, QStringLiteral("#959595"));
    EXPECT_TRUE(article->italicizeBlockquotes);
    const auto bulletin = PageMetrics::Bulletin();
    // Zero keeps blockquotes at the left edge of the text, so the template sets them apart by
    // other means than position.
    EXPECT_EQ(bulletin->blockquoteIndent, 0);
    EXPECT_EQ(bulletin->blockquoteFont, font(u"SF UI Display", 10));
    const auto novel = PageMetrics::Novel();
    // Indents are in points: 72 is one inch and 36 half an inch. The blockquote indent grows with
    // the nesting level, so a second-level quote in Novel moves in by 2 × 72 = 144 points.
    EXPECT_EQ(novel->blockquoteIndent, 72);
    EXPECT_EQ(novel->listIndent, 36);
    EXPECT_EQ(PageMetrics::MLA()->blockquoteIndent, 72);
    EXPECT_EQ(PageMetrics::ManuscriptCourier()->listIndent, 36);
    EXPECT_FALSE(PageMetrics::Screenplay()->italicizeBlockquotes);
}

TEST(PageMetricsTemplatesTest, CustomFontsTakeTheTemplateSize)
{
    PreferencesGuard guard;
    // The registered choice of the application: Ledgerline Mono for both.
    const QVariantMap mono { { QStringLiteral("heading"), QStringLiteral("Ledgerline Mono") },
        { QStringLiteral("body"), QStringLiteral("Ledgerline Mono") } };
    // The key is "CustomFonts" followed by the template's name. The value maps "heading" and
    // "body" to family names and holds no size, so the size has to come from the template, here 12
    // points.
    guard.registerValue(QStringLiteral("CustomFontsScreenplay"), mono);
    const auto screenplay = PageMetrics::Screenplay();
    // Needed before the checks: the factory reads no preferences, and the fonts would otherwise
    // stay at their built-in values.
    screenplay->applySettings(PaginationPreferences::read());
    EXPECT_EQ(screenplay->bodyFont, font(u"Ledgerline Mono", 12));
    EXPECT_EQ(screenplay->headingFont, font(u"Ledgerline Mono", 12));

    // Every template reads its own key, also those the chooser offers no fonts for.
    guard.set(QStringLiteral("CustomFontsNovel"),
        QVariantMap { { QStringLiteral("body"), QStringLiteral("Lato") } });
    const auto novel = PageMetrics::Novel();
    novel->applySettings(PaginationPreferences::read());
    // Lato comes from the preference, the 11 points from Novel's own font.
    EXPECT_EQ(novel->bodyFont, font(u"Lato", 11));
    // The stored map has no "heading" entry, so headings keep the template's 11-point Times New
    // Roman; one entry doesn't stand in for the other.
    EXPECT_EQ(novel->headingFont, novel->font);
}
