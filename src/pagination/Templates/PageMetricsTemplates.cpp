// The named page templates. Each factory starts from the default template of its class,
// takes its name (which selects its custom-font preference), its description and, for some,
// a base font of its own, and then changes the settings that set it apart.

#include "common/ColorHex.h"
#include "pagination/Templates/PageMetrics.h"
#include "pagination/Templates/PageMetricsScreenplay.h"
#include "pagination/Templates/PageMetricsStageplay.h"

#include <initializer_list>
#include <utility>

namespace tw {

namespace {

using Alignment = PageMetrics::Alignment;

// The keys customFontFor is asked with. Changing one makes the templates look up a different font
// preference.
const QString body = QStringLiteral("body");
const QString heading = QStringLiteral("heading");

// Builds a template of the given class and hands it back as the base type, so the factories share
// one return type while the virtual margin and width methods still come from the class chosen. The
// fonts read here follow the class's default base font; a factory that wants another one calls
// setBaseFont afterwards, which reads them again.
template <class Template = PageMetrics>
std::shared_ptr<PageMetrics> makeTemplate(const QString& name, const QString& summary)
{
    auto metrics = std::make_shared<Template>();
    // The name must be in place before the two font lookups, because it selects the preference
    // they read.
    metrics->name = name;
    metrics->headingFont = metrics->customFontFor(heading);
    metrics->bodyFont = metrics->customFontFor(body);
    metrics->summary = summary;
    return metrics;
}

// Keeps the order given, and that order is the preference: fontFrom takes the first family that
// exists, so the wanted font goes first and the fallbacks after it.
QStringList familyList(std::initializer_list<const char16_t*> families)
{
    QStringList names;
    for (const char16_t* family : families)
        names.append(QString::fromUtf16(family));
    return names;
}

// The first of `families` that exists at `pointSize`, else the system font of that size.
FontSpec fontFrom(std::initializer_list<const char16_t*> families, qreal pointSize)
{
    return FontSpec::firstExisting(familyList(families), pointSize);
}

// A new base font: the custom fonts are read again so they take its size, and a template
// without a custom-font preference sets body and headings in this font.
void setBaseFont(PageMetrics& metrics, const FontSpec& font)
{
    // The base font goes in before the lookups, since they take their size and their fallback from
    // it. In the other order the body and headings would keep the previous font.
    metrics.font = font;
    metrics.bodyFont = metrics.customFontFor(body);
    metrics.headingFont = metrics.customFontFor(heading);
}

// The body-text settings most prose templates share; the caller sets what differs.
struct BodySettings {
    // The callers fill this struct by position, so the order of the fields matters: { 2.0, true,
    // false } means double spacing, indented first lines and no paragraph breaks. In the settings
    // used here the two flags are opposites, so a new paragraph is marked either by its indent or
    // by a break, not by both.
    qreal lineHeightMultiple;
    bool firstLineIndent;
    bool printParagraphBreaks;
};

// Overwrites these fields whatever they held, so a factory must call it before giving one of them
// a value of its own. Fonts, alignments and the section-header maps are not touched, and their
// order relative to this call is free.
void applyProseDefaults(PageMetrics& metrics, BodySettings settings)
{
    metrics.lineHeightMultiple = settings.lineHeightMultiple;
    metrics.firstLineIndent = settings.firstLineIndent;
    metrics.printParagraphBreaks = settings.printParagraphBreaks;
    metrics.printSectionHeaders = true;
    metrics.smartBreakingAcrossPages = false;
    metrics.cheatPageBreakByAmount = 0;
    metrics.allowFootnotes = true;
    metrics.shouldConvertLinks = true;
    metrics.breakBeforeSectionHeaders = false;
}

// The section-header styles of the templates with a headline hierarchy: bold for levels 1 to
// 4 (from `firstBoldLevel`), bold italic for 5, bold for 6.
QMap<qint64, Styles> headlineStyles(qint64 firstBoldLevel)
{
    // With a first level of 1 the map has entries for 1 to 6; with 2 it has none for level 1, and
    // the loop starts at the second level. A first level above 4 would leave only the entries for
    // 5 and 6.
    QMap<qint64, Styles> styles;
    for (qint64 level = firstBoldLevel; level <= 4; ++level)
        styles.insert(level, Styles::Bold);
    styles.insert(5, Styles::Bold | Styles::Italic);
    styles.insert(6, Styles::Bold);
    return styles;
}

// Gives levels 1 to 6 the same padding. Inserting a level again replaces its entry, so a caller
// can start from this map and then change a single level.
QMap<qint64, Padding> uniformPadding(Padding padding)
{
    QMap<qint64, Padding> map;
    for (qint64 level = 1; level <= 6; ++level)
        map.insert(level, padding);
    return map;
}

// Shared by the factories that build on PageMetricsScreenplay, so that a change of colour reaches
// them together.
void applyScreenplayColours(PageMetrics& metrics)
{
    metrics.codeBackgroundColor = QStringLiteral("#f5eed5");
    metrics.highlightBackgroundColor = QStringLiteral("#fff973");
}

} // namespace

// Only the body font choices and two colours are set here; line heights, headers and the rest stay
// at the class defaults, and the geometry comes from PageMetricsScreenplay.
std::shared_ptr<PageMetrics> PageMetrics::Screenplay()
{
    auto metrics = makeTemplate<PageMetricsScreenplay>(
        QStringLiteral("Screenplay"), QStringLiteral("The industry standard format for feature films."));
    metrics->bodyFontOptions = familyList({ u"Ledgerline Mono", u"Courier", u"Tarnwick Sans" });
    applyScreenplayColours(*metrics);
    return metrics;
}

// Keeps the default base font, since there is no setBaseFont call. The Courier families appear
// only in the lists of font options, which do not change the fonts makeTemplate has already read.
std::shared_ptr<PageMetrics> PageMetrics::ManuscriptCourier()
{
    auto metrics = makeTemplate(
        QStringLiteral("Manuscript"), QStringLiteral("A format for book submissions in Courier."));
    applyProseDefaults(*metrics, { 2.0, true, false });
    metrics->hyphenate = false;
    metrics->headingFontOptions = familyList({ u"Ledgerline Mono", u"Courier", u"Times New Roman" });
    // Copied from the heading list, so one edit serves both. It has to stay below that assignment,
    // or it would copy the earlier options.
    metrics->bodyFontOptions = metrics->headingFontOptions;
    metrics->defaultSectionHeaderAlignment = Alignment::Center;
    metrics->sectionHeaderPadding = uniformPadding({ 0, 0 });
    metrics->defaultHeader = QStringLiteral("%p");
    // An empty string is assigned so that no footer text is left over from the class default.
    metrics->defaultFooter = QString();
    metrics->headerAlignment = Alignment::Right;
    metrics->footerAlignment = Alignment::Center;
    metrics->blockquoteIndent = 36;
    metrics->listIndent = 36;
    metrics->italicizeBlockquotes = true;
    return metrics;
}

std::shared_ptr<PageMetrics> PageMetrics::Novel()
{
    auto metrics = makeTemplate(QStringLiteral("Novel"),
        QStringLiteral("Features right-aligned #Headings and ##Headings great for chapter titles and "
                       "alternating header alignment for left and right facing pages. Set in Baskerville"));
    // Comes before the other settings because it replaces the body and heading fonts read by
    // makeTemplate, which were sized for the default base font.
    setBaseFont(*metrics, fontFrom({ u"Baskerville Regular", u"Times New Roman", u"Times" }, 11));
    applyProseDefaults(*metrics, { 1.6, true, false });
    metrics->hyphenate = true;
    metrics->defaultSectionHeaderAlignment = Alignment::Left;
    // Lists only the levels that differ from the left alignment set just above.
    metrics->sectionHeaderAlignments
        = { { 1, Alignment::Right }, { 2, Alignment::Right }, { 6, Alignment::Center } };
    // Written out instead of taken from headlineStyles because level 2 has no entry: it is set
    // apart by its 22-point font, the largest here, and not by bold.
    metrics->sectionHeaderStyles = { { 1, Styles::Bold }, { 3, Styles::Bold }, { 4, Styles::Bold },
        { 5, Styles::Bold | Styles::Italic }, { 6, Styles::Bold } };
    metrics->sectionHeaderFonts = {
        { 1, fontFrom({ u"Baskerville Regular", u"Times New Roman", u"Times" }, 15) },
        { 2, fontFrom({ u"Baskerville Regular", u"Times New Roman", u"Times" }, 22) },
    };
    metrics->sectionHeaderLineHeightMultiples = { { 1, 1.2 }, { 2, 1.63 } };
    metrics->sectionHeaderPadding = { { 1, { 10, 0 } }, { 2, { 0, 1 } } };
    // Two points below the 11-point body, from the same families, so that headers and footers
    // recede without changing typeface.
    metrics->headerFooterFont = fontFrom({ u"Baskerville Regular", u"Times New Roman", u"Times" }, 9);
    metrics->footerAlignment = Alignment::Center;
    metrics->headerStyles = Styles::AllCaps;
    // Goes with the alternating header alignment promised in the summary. The factory sets no
    // headerAlignment of its own, so that stays at the class default.
    metrics->alternatePageNumberingAlignmentBasedOnPageNumber = true;
    // 72 points are one inch, so quotations are set in twice as far as lists.
    metrics->blockquoteIndent = 72;
    metrics->listIndent = 36;
    metrics->italicizeBlockquotes = true;
    return metrics;
}

// Sets its fields one by one instead of calling applyProseDefaults. The footnote, link and
// page-break-cheating settings therefore stay at the class defaults, and a change to the shared
// prose settings does not reach this template.
std::shared_ptr<PageMetrics> PageMetrics::Treatment()
{
    auto metrics = makeTemplate(QStringLiteral("Treatment"),
        QStringLiteral("A format for writing film pitches set in Courier and featuring bold #Headings."));
    metrics->lineHeightMultiple = 1.0;
    metrics->firstLineIndent = false;
    metrics->printParagraphBreaks = true;
    metrics->printSectionHeaders = true;
    metrics->smartBreakingAcrossPages = false;
    metrics->breakBeforeSectionHeaders = false;
    metrics->defaultSectionHeaderAlignment = Alignment::Left;
    // Assigning the map replaces it as a whole, so only levels 1 and 5 have a style here, and
    // level 5 is plain italic, not the bold italic that headlineStyles gives.
    metrics->sectionHeaderStyles = { { 1, Styles::Bold }, { 5, Styles::Italic } };
    return metrics;
}

// The name passed on is "Raw", not the name of the factory, and the font preference is looked up
// under that name.
std::shared_ptr<PageMetrics> PageMetrics::PlainText()
{
    auto metrics = makeTemplate(QStringLiteral("Raw"), QStringLiteral("Just the text."));
    metrics->lineHeightMultiple = 1.0;
    metrics->firstLineIndent = false;
    metrics->printParagraphBreaks = true;
    // The other factories turn section headers on or leave the class default; this one turns them
    // off.
    metrics->printSectionHeaders = false;
    metrics->smartBreakingAcrossPages = false;
    metrics->cheatPageBreakByAmount = 0;
    metrics->breakBeforeSectionHeaders = false;
    metrics->defaultSectionHeaderAlignment = Alignment::Left;
    return metrics;
}

// The base font comes first, then the shared prose settings, then the headline hierarchy. The
// factories below that have large headlines follow the same order.
std::shared_ptr<PageMetrics> PageMetrics::Modern()
{
    auto metrics = makeTemplate(QStringLiteral("Modern"),
        QStringLiteral("A clean format good for most documents featuring headlines and body text set in "
                       "Avenir Next."));
    setBaseFont(*metrics, fontFrom({ u"Avenir Next", u"Helvetica Neue", u"Arial" }, 11));
    applyProseDefaults(*metrics, { 1.5, false, true });
    metrics->defaultSectionHeaderAlignment = Alignment::Left;
    metrics->sectionHeaderAlignments = { { 6, Alignment::Center } };
    metrics->sectionHeaderStyles = headlineStyles(1);
    // Sizes step down from 20 to 13 towards the 11-point body. Levels 4 to 6 have no font of their
    // own.
    metrics->sectionHeaderFonts = {
        { 1, fontFrom({ u"Avenir Next", u"Helvetica Neue", u"Arial" }, 20) },
        { 2, fontFrom({ u"Avenir Next", u"Helvetica Neue", u"Arial" }, 16) },
        { 3, fontFrom({ u"Avenir Next", u"Helvetica Neue", u"Arial" }, 13) },
    };
    metrics->sectionHeaderLineHeightMultiples = { { 1, 1.6 }, { 2, 1.0 }, { 3, 1.23 } };
    // Level 4 is the first without its own font, so the grey keeps it distinct from bold body
    // text.
    metrics->sectionHeaderColors = { { 4, QStringLiteral("#959595") } };
    metrics->defaultHeader = QString();
    metrics->defaultFooter = QStringLiteral("%p");
    // Only one family is listed, so where it is missing this falls straight to the system font at
    // 8 points, while the body would still try Helvetica Neue and Arial.
    metrics->headerFooterFont = fontFrom({ u"Avenir Next" }, 8);
    metrics->headerAlignment = Alignment::Right;
    metrics->footerAlignment = Alignment::Center;
    metrics->headerStyles = Styles::AllCaps | Styles::Bold;
    metrics->footerStyles = Styles::Bold;
    metrics->italicizeBlockquotes = true;
    metrics->printSynopsis = false;
    metrics->boldLists = false;
    return metrics;
}

// Double spacing with indented first lines and no paragraph breaks. Hyphenation, header and footer
// are not set, so they stay at the class defaults.
std::shared_ptr<PageMetrics> PageMetrics::MLA()
{
    auto metrics = makeTemplate(QStringLiteral("MLA"),
        QStringLiteral(
            "For book reports, essays, or college-level writing. Conforms to MLA standards and set "
            "in Times New Roman."));
    setBaseFont(*metrics, fontFrom({ u"Times New Roman", u"Times" }, 12));
    applyProseDefaults(*metrics, { 2.0, true, false });
    metrics->defaultSectionHeaderAlignment = Alignment::Left;
    // Only the top level is centred; the deeper ones have no entry beside the left default.
    metrics->sectionHeaderAlignments = { { 1, Alignment::Center } };
    metrics->sectionHeaderPadding = uniformPadding({ 0, 0 });
    metrics->blockquoteIndent = 72;
    return metrics;
}

// Unlike ManuscriptCourier, this one does set a base font, so the body and headings use Times at
// 13 points unless the user has chosen a custom font.
std::shared_ptr<PageMetrics> PageMetrics::ManuscriptTimes()
{
    auto metrics = makeTemplate(
        QStringLiteral("Manuscript (Times)"), QStringLiteral("A format for book submissions in Times."));
    setBaseFont(*metrics, fontFrom({ u"Times New Roman", u"Times" }, 13));
    applyProseDefaults(*metrics, { 2.0, true, false });
    metrics->hyphenate = false;
    metrics->defaultSectionHeaderAlignment = Alignment::Center;
    metrics->sectionHeaderPadding = uniformPadding({ 1, 1 });
    // Must follow the assignment above, which would wipe it out. The result is { 2, 2 } for level
    // 1 and { 1, 1 } for levels 2 to 6.
    metrics->sectionHeaderPadding.insert(1, { 2, 2 });
    return metrics;
}

// Headlines and body use different families. The base font covers the body and is also the
// starting point for headings, and levels 1 to 3 then get the headline family through
// sectionHeaderFonts.
std::shared_ptr<PageMetrics> PageMetrics::Guidebook()
{
    auto metrics = makeTemplate(QStringLiteral("Guidebook"),
        QStringLiteral("Versatile format with high-readibiliy perfect for references and guides featuring "
                       "Avenir Next headlines and Merriweather body text."));
    setBaseFont(*metrics, fontFrom({ u"Merriweather", u"Optima", u"Times New Roman" }, 10));
    applyProseDefaults(*metrics, { 1.6, false, true });
    metrics->sectionHeaderAlignments = { { 6, Alignment::Center } };
    metrics->sectionHeaderStyles = headlineStyles(1);
    // Keeps the headline families in one place, so that the three headline sizes and the 7-point
    // header and footer fall back to the same typeface on a given system.
    const auto headline = [](qreal size) {
        return fontFrom({ u"Avenir Next Condensed", u"Avenir", u"Helvetica Neue", u"Arial" }, size);
    };
    metrics->sectionHeaderFonts = { { 1, headline(21) }, { 2, headline(16) }, { 3, headline(13) } };
    metrics->sectionHeaderLineHeightMultiples = { { 1, 1.52 }, { 2, 1.0 }, { 3, 1.23 } };
    metrics->sectionHeaderColors = { { 4, QStringLiteral("#959595") } };
    metrics->defaultHeader = QString();
    metrics->defaultFooter = QStringLiteral("%p");
    metrics->headerFooterFont = headline(7);
    metrics->headerAlignment = Alignment::Right;
    metrics->footerAlignment = Alignment::Center;
    metrics->headerStyles = Styles::Bold;
    metrics->footerStyles = Styles::Bold;
    metrics->italicizeBlockquotes = true;
    // Asks for the same font as the base, but directly and not through customFontFor, so a custom
    // body font does not change this value.
    metrics->blockquoteFont = fontFrom({ u"Merriweather", u"Optima", u"Times New Roman" }, 10);
    metrics->printSynopsis = false;
    metrics->boldLists = false;
    // This field takes the colour object made by colorFromHex, from digits without a leading '#',
    // whereas the header and text colours in these templates are kept as strings with one.
    metrics->tableBorderColor = colorFromHex(QStringLiteral("0057A0"), 1);
    metrics->tableCellPadding = 10;
    return metrics;
}

// No header or footer text is set here, so both stay at the class defaults; only their font,
// alignment and styles change.
std::shared_ptr<PageMetrics> PageMetrics::Article()
{
    auto metrics = makeTemplate(QStringLiteral("Article"),
        QStringLiteral(
            "Typeface contrast and large blockquotes perfect for web-style articles. Features Lato "
            "headlines and Georgia body text."));
    setBaseFont(*metrics, fontFrom({ u"Georgia", u"Times New Roman", u"Times" }, 12));
    applyProseDefaults(*metrics, { 1.5, false, true });
    metrics->defaultSectionHeaderAlignment = Alignment::Left;
    metrics->sectionHeaderAlignments = { { 6, Alignment::Center } };
    // Starting at 2 leaves level 1 without a bold entry. Its 22-point headline font sets it apart
    // instead.
    metrics->sectionHeaderStyles = headlineStyles(2);
    const auto headline = [](qreal size) {
        return fontFrom({ u"Lato", u"Lucida Grande", u"Helvetica Neue" }, size);
    };
    metrics->sectionHeaderFonts = { { 1, headline(22) }, { 2, headline(18) }, { 3, headline(15) } };
    metrics->sectionHeaderLineHeightMultiples = { { 1, 1.63 }, { 2, 1.0 }, { 3, 1.2 } };
    // The grey starts at level 3 here, although that level also has a font of its own. "#000" is
    // the short form of "#000000".
    metrics->sectionHeaderColors
        = { { 1, QStringLiteral("#000") }, { 2, QStringLiteral("#000") }, { 3, QStringLiteral("#959595") } };
    metrics->headerFooterFont = headline(8);
    metrics->headerAlignment = Alignment::Right;
    metrics->footerAlignment = Alignment::Center;
    metrics->headerStyles = Styles::AllCaps;
    metrics->footerStyles = Styles::Bold;
    metrics->italicizeBlockquotes = true;
    metrics->blockquoteFont = fontFrom({ u"Georgia", u"Times New Roman", u"Times" }, 12);
    metrics->blockquoteColor = QStringLiteral("#959595");
    // Lists start flush with the text, as they do in Bulletin.
    metrics->listIndent = 0;
    metrics->printSynopsis = false;
    metrics->boldLists = false;
    return metrics;
}

std::shared_ptr<PageMetrics> PageMetrics::Journal()
{
    auto metrics = makeTemplate(QStringLiteral("Journal"),
        QStringLiteral(
            "Set in Merriweather this clean format is great for notes, thoughts, or daily records."));
    // One list of families serves the body, headlines, quotations, header and footer, so the whole
    // page stays in a single typeface whichever fallback is taken. Only the size varies, from 8 to
    // 21 points.
    const auto family = [](qreal size) {
        return fontFrom({ u"Merriweather", u"Georgia", u"Times New Roman" }, size);
    };
    setBaseFont(*metrics, family(10));
    applyProseDefaults(*metrics, { 1.5, false, true });
    metrics->defaultSectionHeaderAlignment = Alignment::Left;
    metrics->sectionHeaderAlignments = { { 6, Alignment::Center } };
    metrics->sectionHeaderStyles = headlineStyles(1);
    metrics->sectionHeaderFonts = { { 1, family(21) }, { 2, family(14) } };
    metrics->sectionHeaderLineHeightMultiples = { { 1, 1.42 }, { 2, 1.07 } };
    // Only levels 1 and 2 have their own fonts, so the grey is given to level 3, one level higher
    // up than in Modern.
    metrics->sectionHeaderColors = { { 3, QStringLiteral("#959595") } };
    // The reverse of Modern and Guidebook, which leave the header empty and put this text in the
    // footer.
    metrics->defaultHeader = QStringLiteral("%p");
    metrics->defaultFooter = QString();
    metrics->headerFooterFont = family(8);
    metrics->headerAlignment = Alignment::Right;
    metrics->footerAlignment = Alignment::Right;
    metrics->headerColor = QStringLiteral("#000");
    metrics->footerColor = QStringLiteral("#000");
    metrics->headerStyles = Styles::AllCaps;
    metrics->footerStyles = Styles::Bold;
    metrics->italicizeBlockquotes = true;
    metrics->blockquoteFont = family(10);
    metrics->printSynopsis = false;
    metrics->boldLists = false;
    return metrics;
}

// Level 1 is set at 60 points, six times the 10-point body, and the other levels stay between 14
// and 21 at most.
std::shared_ptr<PageMetrics> PageMetrics::Bulletin()
{
    auto metrics = makeTemplate(QStringLiteral("Bulletin"),
        QStringLiteral("Very large #Headings perfect for signs or notices. Set in Apple's San Fransisco "
                       "typeface."));
    setBaseFont(*metrics, fontFrom({ u"SF UI Display", u"Helvetica Neue", u"Arial" }, 10));
    applyProseDefaults(*metrics, { 1.5, false, true });
    metrics->defaultSectionHeaderAlignment = Alignment::Left;
    metrics->sectionHeaderAlignments = { { 1, Alignment::Center }, { 6, Alignment::Center } };
    metrics->sectionHeaderStyles = headlineStyles(1);
    // Levels 3 and 4 ask for a family whose name ends in a blank; only a font of exactly that
    // name matches it, so they normally take the next family.
    metrics->sectionHeaderFonts = {
        { 1, fontFrom({ u"SF UI Display Heavy", u"SF UI Display", u"Helvetica Neue" }, 60) },
        { 2, fontFrom({ u"SF UI Display", u"Helvetica Neue", u"Helvetica" }, 21) },
        { 3, fontFrom({ u"SF UI Display ", u"Helvetica Neue", u"Helvetica" }, 14) },
        { 4, fontFrom({ u"SF UI Display ", u"Helvetica Neue", u"Helvetica" }, 14) },
    };
    metrics->sectionHeaderLineHeightMultiples = { { 1, 1.0 }, { 2, 1.42 }, { 3, 1.07 } };
    // Levels 3 and 4 ask for the same families at the same size and are both bold, so the grey
    // helps to tell them apart.
    metrics->sectionHeaderColors = { { 4, QStringLiteral("#959595") } };
    metrics->defaultHeader = QString();
    metrics->defaultFooter = QStringLiteral("%p");
    metrics->headerFooterFont = fontFrom({ u"SF UI Display", u"Helvetica Neue", u"Helvetica Neue" }, 8);
    metrics->headerAlignment = Alignment::Center;
    metrics->footerAlignment = Alignment::Center;
    metrics->headerColor = QStringLiteral("#000");
    metrics->footerColor = QStringLiteral("#000");
    metrics->headerStyles = Styles::AllCaps | Styles::Bold;
    metrics->footerStyles = Styles::Bold;
    metrics->italicizeBlockquotes = true;
    metrics->blockquoteFont = fontFrom({ u"SF UI Display", u"Helvetica Neue", u"Helvetica Neue" }, 10);
    // Quotations get no indent, which leaves their italics to mark them.
    metrics->blockquoteIndent = 0;
    metrics->listIndent = 0;
    metrics->printSynopsis = false;
    metrics->boldLists = false;
    return metrics;
}

// The columns come from PageMetricsStageplay through the template argument; only text styles are
// set here. Without that argument the page would have the base geometry.
std::shared_ptr<PageMetrics> PageMetrics::StagePlay()
{
    auto metrics = makeTemplate<PageMetricsStageplay>(QStringLiteral("Stage Play"),
        QStringLiteral("A format for stage plays with underlined Scene Headers, large left margin for Stage "
                       "Direction, non-italicized, uppercase Lyrics."));
    metrics->sceneHeaderStyles = Styles::Underline;
    metrics->italicizeLyrics = false;
    metrics->uppercaseLyrics = true;
    return metrics;
}

std::shared_ptr<PageMetrics> PageMetrics::MultiCam()
{
    auto metrics = makeTemplate<PageMetricsScreenplay>(
        QStringLiteral("Multi-Cam"), QStringLiteral("The industry standard format for multi-cam sitcoms."));
    // Only dialogue is doubled. The general line height is left alone, so action and scene headers
    // keep the class default.
    metrics->dialogueLineHeightMultiple = 2.0;
    metrics->actionStyles = Styles::AllCaps;
    metrics->sceneHeaderStyles = Styles::Underline;
    metrics->keepParentheticalsWithDialogueLines = true;
    applyScreenplayColours(*metrics);
    return metrics;
}

// Shares the geometry and colours of Screenplay, but prints section headers and styles the top
// level, for which the other screenplay-based templates set nothing.
std::shared_ptr<PageMetrics> PageMetrics::GraphicNovel()
{
    auto metrics = makeTemplate<PageMetricsScreenplay>(
        QStringLiteral("Graphic Novel"), QStringLiteral("The industry standard format graphic novels."));
    metrics->printSectionHeaders = true;
    metrics->headingFontOptions = familyList({ u"Ledgerline Mono", u"Helvetica Neue", u"Times New Roman" });
    // Taken from the list above, so the two must stay in this order.
    metrics->bodyFontOptions = metrics->headingFontOptions;
    metrics->sectionHeaderStyles = { { 1, Styles { Styles::Bold, Styles::Underline, Styles::AllCaps } } };
    applyScreenplayColours(*metrics);
    return metrics;
}

} // namespace tw
