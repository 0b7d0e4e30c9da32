/*
 * Runs small hand-made documents through pagination and compares pages, frames, text locations and
 * printed pages with values worked out by hand. Tests of a whole run call paginate, whose optional
 * callback sets presenters, delegate, skipping or cancellation on the paginator before it runs.
 * Tests of a single stage drive ElementGrouper or ElementHeights directly, and there the order
 * matters: elements are grouped before code blocks are merged, and a measurement can depend on
 * what was measured or placed before it. Token strings go in through documentOf and come back as
 * short strings of pages or groups, so that a whole result is compared at once.
 */
#include "PaginatorFixtures.h"

#include "pagination/ImageLoader.h"
#include "pagination/PaginatorDelegate.h"
#include "pagination/PaginatorPresenters.h"
#include "platform/TextMeasurer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>

using namespace tw;

using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;
using Attributes = AttributedString::Attributes;

namespace {

// Each call makes new metrics, so a test may change the fields without affecting another. Section
// headers are switched on because many tests here look for them on the pages; with the flag off
// they do not print.
std::shared_ptr<PageMetrics> plainTemplate()
{
    auto metrics = std::make_shared<PageMetrics>();
    metrics->printSectionHeaders = true;
    return metrics;
}

// A document of one token per element: SH scene header, A action, PB paragraph break, LB line
// break, PG page break, C cue, D dialogue, P parenthetical, DC dual-dialogue cue, SYN synopsis,
// H1..H6 section headers, TOC a "toc" directive, NOTE a note.
std::shared_ptr<ParsedDocument> documentOf(
    const QString& tokens, ParsedDocumentType type = ParsedDocumentType::fountain)
{
    DocumentScript script(type);
    // The counter advances for every token, blanks and page breaks included, so the number in a
    // text is the token's position. In "PG A PB PG PG A PG" the two paragraphs read "Action 2."
    // and "Action 6.".
    int counter = 0;
    for (const QString& token : tokens.split(u' ', Qt::SkipEmptyParts)) {
        // Only the section headers use this text: an H1 that is the third token reads "H13", and
        // one in position 17 reads "H117".
        const QString text = token + QString::number(++counter);
        if (token == u"SH")
            script.add(ElementType::sceneHeader, QStringLiteral("INT. ROOM ") + QString::number(counter));
        else if (token == u"A")
            script.paragraph(QStringLiteral("Action ") + QString::number(counter) + u'.');
        else if (token == u"PB")
            script.blank();
        else if (token == u"LB")
            script.add(ElementType::lineBreak, QStringLiteral("\n"), QString::fromUtf16(u""));
        else if (token == u"PG")
            script.add(ElementType::pageBreak, QStringLiteral("==="));
        else if (token == u"C")
            script.add(ElementType::characterCue, QStringLiteral("BRICK"));
        else if (token == u"DC")
            script.add(ElementType::dualDialogueCharacterCue, QStringLiteral("STEEL"));
        else if (token == u"D")
            script.add(ElementType::dialogue, QStringLiteral("Line ") + QString::number(counter) + u'.');
        else if (token == u"P")
            script.add(ElementType::parenthetical, QStringLiteral("(beat)"));
        else if (token == u"SYN")
            script.add(ElementType::synopsis, QStringLiteral("= synopsis"), QStringLiteral("synopsis"));
        else if (token.startsWith(u'H'))
            script.header(token.mid(1).toInt(), text);
        else if (token == u"TOC")
            script.directive(QStringLiteral("{{toc}}"));
        else if (token == u"NOTE")
            script.add(ElementType::note, QStringLiteral("[[note]]"));
        else
            ADD_FAILURE() << "unknown token " << token.toStdString();
    }
    return script.document();
}

// Writes each group in brackets with its element kinds in order, such as "[SH PB] [A]". A group
// with no elements still shows, as "[]".
QString groupsText(const QList<PaginatedGroup>& groupList)
{
    QStringList groups;
    for (const PaginatedGroup& group : groupList) {
        QStringList kinds;
        for (const PaginatedElementPtr& element : group)
            kinds.append(abbreviation(element->element->type));
        groups.append(u'[' + kinds.join(u' ') + u']');
    }
    return groups.join(u' ');
}

class RecordingDelegate : public PaginatorDelegate {
public:
    void paginatorProgressUpdated(double fraction) override { fractions.append(fraction); }
    void paginationDidFinish(Paginator& paginator) override
    {
        ++finished;
        // The count is taken inside the callback, so a test can tell whether the printed pages
        // were already in when the end was announced.
        printedPagesAtFinish = paginator.printedPages().size();
    }

    QList<double> fractions;
    int finished = 0;
    // Starting at -1 keeps "never called" apart from "called with no printed pages".
    qsizetype printedPagesAtFinish = -1;
};

// Presenters that record what the paginator hands them. The printed pages are markers only: the
// pointers stand for pages and are never dereferenced.
class RecordingPresenters : public PaginatorPresenters {
public:
    // Hands back exactly one marker, so a title page adds one to the count of printed pages.
    QList<PDFPrintablePagePtr> printedTitlePages(const Paginator&) override
    {
        calls.append(QStringLiteral("title"));
        return { marker() };
    }
    // Copies the page numbers as they stand at the time of the call and returns one marker per
    // page, which lets a test see whether the pages were final by then.
    QList<PDFPrintablePagePtr> printedBodyPages(const Paginator& paginator) override
    {
        calls.append(QStringLiteral("body"));
        QList<PDFPrintablePagePtr> pages;
        for (const PagePtr& page : paginator.pages()) {
            numbersSeen.append(page->pageNumber);
            pages.append(marker());
        }
        // The referenced page numbers are copied as strings, so later changes to the headers could
        // not alter what was recorded.
        for (const PagePtr& page : paginator.pages()) {
            for (const PaginatedElementPtr& element : page->elements) {
                if (element->element->type == ElementType::sectionHeader)
                    headerPagesSeen.append(element->element->referencedPageNumber);
            }
        }
        return pages;
    }

    // The aliasing constructor shares ownership of the int while the pointer has the page type, so
    // releasing it deletes an int and never runs a page destructor. The int holds the order of
    // creation, starting at 0, which tells the markers apart.
    PDFPrintablePagePtr marker()
    {
        auto holder = std::make_shared<int>(int(markers.size()));
        markers.append(holder);
        return PDFPrintablePagePtr(holder, reinterpret_cast<PDFPrintablePage*>(holder.get()));
    }

    QStringList calls;
    QStringList numbersSeen;
    QStringList headerPagesSeen;
    // This second reference keeps the ints alive for as long as the recorder lives, even when the
    // printed pages have been dropped.
    QList<std::shared_ptr<int>> markers;
};

QString writePDF(const QDir& dir, const QString& name, int pages)
{
    const QString path = dir.filePath(name);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer already begins with a page, so a new one is asked for from the second on:
        // three pages take two calls.
        if (page > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Page %1").arg(page + 1));
    }
    // Ending the painter finishes the document before its path is handed out for reading.
    painter.end();
    return path;
}

} // namespace

// --- Set-up and page closing -------------------------------------------------------------------

TEST(PaginatorTest, ConstructionTakesTheTitlePageOfFountainDocumentsOnly)
{
    for (const ParsedDocumentType type :
        { ParsedDocumentType::fountain, ParsedDocumentType::markdown, ParsedDocumentType::raw }) {
        auto document = std::make_shared<ParsedDocument>();
        document->type = type;
        document->titlePage.insert(QStringLiteral("title"), { QStringLiteral("Brick & Steel") });
        const Paginator paginator(document);
        // The title entry is given to each type alike, so an empty title page can only come from
        // the paginator's own choice by type.
        EXPECT_EQ(paginator.titlePage().isEmpty(), type != ParsedDocumentType::fountain);
        EXPECT_EQ(paginator.currentPageNumber(), u"1");
        // A completed run brings both units to done, as the test of the empty document checks.
        EXPECT_EQ(paginator.progress()->totalUnitCount(), 2);
        EXPECT_FALSE(paginator.compressBlankLines());
    }
    // The choice reaches the paginator as a value; the paginator reads no preference.
    PaginationTestSupport::PreferencesGuard guard;
    guard.set(QStringLiteral("CompressBlankLines"), true);
    EXPECT_FALSE(Paginator(std::make_shared<ParsedDocument>()).compressBlankLines());
    // Shows that the preference really was set; otherwise the check above would pass for want of
    // anything to ignore.
    EXPECT_TRUE(PaginationPreferences::read().compressBlankLines);
}

TEST(PaginatorTest, SettingTheTemplateMakesAFormatterForIt)
{
    Paginator paginator(std::make_shared<ParsedDocument>());
    const std::shared_ptr<PageMetrics> metrics = PageMetrics::Novel();
    paginator.setPageMetrics(metrics);
    // Comparing the shared pointers asks for the very same object, not an equal copy, here and in
    // the formatter.
    EXPECT_EQ(paginator.pageMetrics(), metrics);
    EXPECT_EQ(paginator.elementFormatter().pageMetrics(), metrics);
    EXPECT_TRUE(paginator.elementFormatter().allowContinuedParsingOnError);
}

TEST(PaginatorTest, PageNumbers)
{
    struct Case {
        const char16_t* directive; // the page-number directive on page 1, or null
        QStringList numbers; // of the three pages
    };
    // The trimmed value is printed as written on its own page. If it reads as a 64-bit whole
    // number the next pages count on from it in plain decimal, so 007 is followed by 8 and +5 by
    // 6. Anything else, such as iv or 1.5, repeats unchanged.
    const Case cases[] = {
        { nullptr, { u"1"_s, u"2"_s, u"3"_s } },
        { u"{{pagenumber:  10 \t}}", { u"10"_s, u"11"_s, u"12"_s } },
        { u"{{pagenumber: A}}", { u"A"_s, u"A"_s, u"A"_s } },
        { u"{{pagenumber: iv}}", { u"iv"_s, u"iv"_s, u"iv"_s } },
        { u"{{pagenumber: +5}}", { u"+5"_s, u"6"_s, u"7"_s } },
        { u"{{pagenumber: -1}}", { u"-1"_s, u"0"_s, u"1"_s } },
        { u"{{pagenumber: 007}}", { u"007"_s, u"8"_s, u"9"_s } },
        { u"{{pagenumber: 1.5}}", { u"1.5"_s, u"1.5"_s, u"1.5"_s } },
        // The successor of the largest 64-bit number would wrap round; it stays instead.
        { u"{{pagenumber: 9223372036854775806}}",
            { u"9223372036854775806"_s, u"9223372036854775807"_s, u"9223372036854775807"_s } },
        { u"{{pagenumber: 99999999999999999999}}",
            { u"99999999999999999999"_s, u"99999999999999999999"_s, u"99999999999999999999"_s } },
        { u"{{pagenumber: -9223372036854775808}}",
            { u"-9223372036854775808"_s, u"-9223372036854775807"_s, u"-9223372036854775806"_s } },
    };
    for (const Case& testCase : cases) {
        DocumentScript script(ParsedDocumentType::fountain);
        // With no directive the document starts straight with its text, and numbering begins at 1.
        if (testCase.directive) {
            script.directive(QString::fromUtf16(testCase.directive));
            script.blank();
        }
        script.paragraph(QStringLiteral("One."));
        // The two explicit breaks give three pages whatever the page height, so the numbers do not
        // hang on how the text fits.
        script.add(ElementType::pageBreak, QStringLiteral("==="));
        script.paragraph(QStringLiteral("Two."));
        script.add(ElementType::pageBreak, QStringLiteral("==="));
        script.paragraph(QStringLiteral("Three."));
        const auto paginator = paginate(script.document(), plainTemplate());
        QStringList numbers;
        for (const PagePtr& page : paginator->pages())
            numbers.append(page->pageNumber);
        EXPECT_EQ(lines(numbers), lines(testCase.numbers))
            << (testCase.directive ? QString::fromUtf16(testCase.directive) : QString()).toStdString();
    }
}

TEST(PaginatorTest, PageBreaksAtTheStartInARowAndAtTheEndGiveEmptyPages)
{
    // Four breaks give five pages: the first closes an empty page 1, the two in a row leave page 3
    // empty between them, and the last opens an empty page 5.
    const auto paginator = paginate(documentOf(u"PG A PB PG PG A PG"_s), plainTemplate());
    EXPECT_EQ(lines(pageTexts(*paginator)),
        lines(QStringList({ QString(), u"A:Action 2. | PB: "_s, QString(), u"A:Action 6."_s, QString() })));
    QStringList numbers;
    for (const PagePtr& page : paginator->pages())
        numbers.append(page->pageNumber);
    EXPECT_EQ(numbers, QStringList({ u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s }));
    // Every page has its place in the text: an empty one that of the page before it, or the
    // start of the text when it is the first.
    const qint64 second = paginator->pages().at(1)->elements.first()->element->range.location;
    const qint64 fourth = paginator->pages().at(3)->elements.first()->element->range.location;
    // Page 1 has nothing before it and takes 0; page 3 repeats the location of page 2, and page 5
    // that of page 4.
    EXPECT_EQ(paginator->locationsOfPageBreaks(), QList<qint64>({ 0, second, second, fourth, fourth }));
    QList<qint64> marks;
    for (const PageBreakLocation& location : paginator->pageBreakLocations())
        marks.append(location.location);
    // The two lists agree when no PDF pages are included; with included pages they differ, as a
    // later test shows.
    EXPECT_EQ(marks, paginator->locationsOfPageBreaks());
}

TEST(PaginatorTest, AnEmptyDocumentGivesOneEmptyPage)
{
    auto presenters = std::make_shared<RecordingPresenters>();
    const auto paginator = paginate(std::make_shared<ParsedDocument>(), plainTemplate(),
        [&](Paginator& p) { p.setPresenters(presenters); });
    // The page is read through first() below, so a missing one has to stop the test here.
    ASSERT_EQ(paginator->pages().size(), 1);
    EXPECT_TRUE(paginator->pages().first()->elements.isEmpty());
    EXPECT_EQ(paginator->pageBreakLocations(), QList<PageBreakLocation>({ PageBreakLocation(0, u"1"_s) }));
    EXPECT_EQ(paginator->locationsOfPageBreaks(), QList<qint64>({ 0 }));
    // The one printed page is the body marker. With no title page the title presenter is not asked
    // for another.
    EXPECT_EQ(paginator->printedPages().size(), 1);
    EXPECT_EQ(paginator->progress()->completedUnitCount(), 2);
    EXPECT_TRUE(paginator->parsedDocument()->elements.isEmpty());
}

// A build that no longer wants its pages cancels the run's progress: the run fills no more pages
// and hands nothing to the presenters.
TEST(PaginatorTest, ACancelledRunStopsFillingAndPrintsNothing)
{
    auto presenters = std::make_shared<RecordingPresenters>();
    // Cancelling in the set-up callback means that the run meets a cancelled progress before it
    // fills its first page.
    const auto paginator = paginate(documentOf(u"SH A PG A PG A"_s), plainTemplate(), [&](Paginator& p) {
        p.setPresenters(presenters);
        p.progress()->cancel();
    });
    EXPECT_TRUE(presenters->calls.isEmpty());
    EXPECT_TRUE(paginator->printedPages().isEmpty());
    EXPECT_TRUE(paginator->locationsOfPageBreaks().isEmpty());
}

// --- Grouping -----------------------------------------------------------------------------------

TEST(PaginatorTest, Grouping)
{
    struct Case {
        const char16_t* tokens;
        const char16_t* groups;
        // Rows that give no switches get these defaults: blanks printed, not compressed, and
        // synopses left out.
        bool printParagraphBreaks = true;
        bool compressBlankLines = false;
        bool includeSynopses = false;
    };
    // The values after the groups follow the order of the fields, so "false, true" means blanks
    // not printed and blank lines compressed. Elements missing from the expected groups are those
    // the grouper drops, such as the synopsis in "[SH PB] [A]".
    const Case cases[] = {
        // A scene header keeps the paragraph after it.
        { u"SH PB A PB A", u"[SH PB A PB] [A]" },
        // A blank line ends a dialogue block; so does the next cue.
        { u"C D PB A", u"[C D PB] [A]" },
        { u"C D C D", u"[C D] [C D]" },
        // A second blank becomes a line break unless blank lines are compressed; printed blanks
        // close the group instead.
        { u"A PB PB A", u"[A PB LB] [A]", false },
        { u"A PB PB A", u"[A PB] [A]", false, true },
        { u"A PB PB A", u"[A PB PB] [A]", true },
        // The blank line after a page break never prints.
        { u"A PB PG PB A", u"[A PB] [PG] [A]" },
        { u"PB PB A", u"[A]", true, true },
        { u"PB PB A", u"[LB] [A]", false },
        // An unprinted synopsis counts as a blank line.
        { u"SH PB SYN PB A", u"[SH PB] [A]" },
        { u"SH PB SYN PB A", u"[SH PB Synopsis PB] [A]", true, false, true },
        // A higher-level header starts a group even after an element kept with the next.
        { u"H2 H1 A", u"[H] [H A]" },
        { u"H1 H2 A", u"[H H A]" },
        // Both speakers of dual dialogue stay together; the blank after them starts the next group.
        { u"DC D PB DC D PB A", u"[DC D PB DC D] [PB] [A]" },
        { u"A TOC A", u"[A] [Directive] [A]" },
        // A note joins the group without closing it.
        { u"C NOTE D PB A", u"[C Note D PB] [A]" },
    };
    for (const Case& testCase : cases) {
        // Metrics are made anew for each row because the next line changes them, and the context
        // is built once they are set.
        auto metrics = plainTemplate();
        metrics->printParagraphBreaks = testCase.printParagraphBreaks;
        const PaginationContext context(metrics);
        // The second option, off throughout this test, is the unpaginated mode that WhatPrints
        // tries out.
        ElementGrouper grouper(context,
            ElementGrouper::Options { testCase.includeSynopses, false, testCase.compressBlankLines });
        const auto groups = grouper.groupElements(documentOf(QString::fromUtf16(testCase.tokens))->elements);
        // Both sides are turned into standard strings so that a failure prints readable text.
        EXPECT_EQ(groupsText(groups).toStdString(), QString::fromUtf16(testCase.groups).toStdString())
            << QString::fromUtf16(testCase.tokens).toStdString();
    }
}

TEST(PaginatorTest, WhatPrints)
{
    auto metrics = plainTemplate();
    metrics->printSectionHeaders = false;
    const PaginationContext context(metrics);
    // The grouper is asked about single elements with empty ranges, as their kind and the options
    // are what decide the answers here.
    const Element header(ElementType::sectionHeader, QStringLiteral("Act"), Range());
    const Element synopsis(ElementType::synopsis, QStringLiteral("Gist"), Range());
    const Element pageBreak(ElementType::pageBreak, QStringLiteral("==="), Range());
    const ElementGrouper plain(context, ElementGrouper::Options {});
    EXPECT_FALSE(plain.shouldPrintElement(header));
    EXPECT_FALSE(plain.shouldPrintElement(synopsis));
    EXPECT_TRUE(plain.shouldPrintElement(pageBreak));
    // The first option lets synopses print; the second means a run without pages, in which a page
    // break has nothing to do and is dropped.
    const ElementGrouper unpaginated(context, ElementGrouper::Options { true, true, false });
    EXPECT_TRUE(unpaginated.shouldPrintElement(synopsis));
    EXPECT_FALSE(unpaginated.shouldPrintElement(pageBreak));

    // The plain-text template prints everything, whatever the options.
    const PaginationContext raw(PageMetrics::PlainText());
    const ElementGrouper rawGrouper(raw, ElementGrouper::Options { false, true, false });
    for (const Element* element : { &header, &synopsis, &pageBreak })
        EXPECT_TRUE(rawGrouper.shouldPrintElement(*element));
}

TEST(PaginatorTest, MultiCameraTemplateFoldsParentheticalsIntoTheirLines)
{
    DocumentScript script(ParsedDocumentType::fountain);
    script.add(ElementType::characterCue, QStringLiteral("BRICK"));
    const ElementPtr parenthetical = script.add(ElementType::parenthetical, QStringLiteral("(beat)"));
    script.add(ElementType::lineBreak, QStringLiteral("\n"), QString::fromUtf16(u""));
    script.add(ElementType::dialogue, QStringLiteral("Go."));
    const auto document = script.document();
    const PaginationContext context(PageMetrics::MultiCam());
    ElementGrouper grouper(context, ElementGrouper::Options {});
    const QList<PaginatedGroup> groups = grouper.groupElements(document->elements);
    // Four elements become three: the parenthetical is folded into the dialogue, and the line
    // break that stood between them moves behind the folded line.
    EXPECT_EQ(groupsText(groups).toStdString(), "[C D LB]");
    ASSERT_EQ(groups.size(), 1);
    const Element& folded = *groups.first().at(1)->element;
    EXPECT_EQ(folded.type, ElementType::dialogue);
    EXPECT_EQ(folded.text, u"(BEAT) Go.");
    // "BRICK" fills positions 0 to 4, "(beat)" 5 to 10, the line break 11 and "Go." 12 to 14. The
    // fold covers the parenthetical up to the end of the dialogue, which is 10 characters from
    // position 5, although its printed text differs.
    EXPECT_EQ(folded.range, Range(5, 10));
    EXPECT_EQ(folded.attributedString->string(), u"(BEAT) Go.");
    // The fold is a new element: the parse keeps its parenthetical as written.
    EXPECT_EQ(parenthetical->type, ElementType::parenthetical);
    EXPECT_EQ(parenthetical->text, u"(beat)");
    // The length is still 6, that of "(beat)" alone, so the wider range of the fold was not
    // written back.
    EXPECT_EQ(parenthetical->range, Range(5, 6));
}

TEST(PaginatorTest, DualDialogueColumns)
{
    const auto metrics = withApplicationSettings(PageMetrics::Screenplay());
    // The elements land on the page in token order: index 2 is the first cue, 3 its line, 4 the
    // blank that ends the column, 5 the second cue, 6 and 7 its two lines, 8 the blank after both
    // and 9 the last paragraph.
    const auto paginator = paginate(documentOf(u"A PB DC D PB DC D D PB A"_s), metrics);
    const Page& page = *paginator->pages().first();
    QList<QRectF> frames;
    for (const PaginatedElementPtr& element : page.elements)
        frames.append(element->frame);
    // The checks below index the frames directly, so the number of elements must be right before
    // they run.
    ASSERT_EQ(page.elements.size(), 10);
    Attributes font;
    font.setFont(metrics->font);
    // The blank is measured in the template's own font, because the offsets of the columns depend
    // on its width. The limit of 999 is far wider than a single space, so nothing wraps.
    const qreal blank = TextMeasurer::boundingSize(AttributedString(QStringLiteral(" "), font), 999).width();
    const qreal cueLeft = metrics->leftMarginForElementType(ElementType::dualDialogueCharacterCue, 0);
    const qreal lineLeft = metrics->leftMarginForElementType(ElementType::dialogue, 0);
    // First column: cue at -70 - 2 blanks, other kinds at blank - 70; second column +175.
    EXPECT_DOUBLE_EQ(frames.at(2).x(), cueLeft - 70 - 2 * blank);
    EXPECT_DOUBLE_EQ(frames.at(3).x(), lineLeft + blank - 70);
    EXPECT_DOUBLE_EQ(frames.at(5).x(), cueLeft + 175);
    // A column's lines are narrower than ordinary dialogue: a width of 240, for instance, would
    // shrink to 200.
    EXPECT_DOUBLE_EQ(frames.at(3).width(), metrics->widthForElementType(ElementType::dialogue, 0) / 1.2);
    // The second speaker starts level with the first; what follows starts below the longer
    // column.
    EXPECT_EQ(frames.at(5).y(), frames.at(2).y());
    // Index 4 closes the first column and index 7 the second. With one line against two, the text
    // after them must clear whichever ends lower.
    const qreal longerBottom = std::max(frames.at(4).bottom(), frames.at(7).bottom());
    EXPECT_EQ(frames.at(8).y(), longerBottom);
}

// --- Heights ------------------------------------------------------------------------------------

TEST(PaginatorTest, HeightOfGroupBeforePageBreak)
{
    // Elements made of a bare frame are enough, because the fit is worked out from the frames.
    const auto element
        = [](qreal height) { return PaginatedElement::create(nullptr, QRectF(0, 0, 100, height)); };
    using Fit = ElementHeights::GroupFit;
    // With room for 55 the first two elements fit at 20 + 30 = 50, while the third would reach 90.
    // Room for exactly 90 takes all three, so an element that ends on the limit still fits.
    const PaginatedGroup group { element(20), element(30), element(40) };
    EXPECT_EQ(ElementHeights::heightOfGroupBeforePageBreak(group, 55), (Fit { 50, 2 }));
    EXPECT_EQ(ElementHeights::heightOfGroupBeforePageBreak(group, 10), (Fit { 0, 0 }));
    EXPECT_EQ(ElementHeights::heightOfGroupBeforePageBreak(group, 100), (Fit { 90, 3 }));
    EXPECT_EQ(ElementHeights::heightOfGroupBeforePageBreak(group, 90), (Fit { 90, 3 }));
    EXPECT_EQ(ElementHeights::heightOfGroupBeforePageBreak({}, 90), (Fit { 0, 0 }));
    // The space above an element counts.
    const PaginatedGroup spaced { PaginatedElement::create(nullptr, QRectF(0, 12, 100, 12)) };
    // A gap of 12 above and a height of 12 need 24 points, more than the 20 available, so nothing
    // fits even though the element alone would.
    EXPECT_EQ(ElementHeights::heightOfGroupBeforePageBreak(spaced, 20), (Fit { 0, 0 }));
}

TEST(PaginatorTest, ElementHeights)
{
    // The heights below count on lines of 12 points in Courier Prime; with a substitute font the
    // exact comparisons would say nothing about the code.
    ASSERT_TRUE(courierPrimeResolves());
    auto metrics = plainTemplate();
    metrics->doubleSpaceSceneHeaders = true;
    // The pieces share the state of one run: what the filler has put on the current page changes
    // how the heights measure a scene header further down.
    RunPieces run(metrics);
    ElementHeights& heights = run.heights;
    const qreal textWidth = metrics->widthForElementType(ElementType::inlineImage, 0);

    // An empty text measures only its padding.
    const PaginatedElementPtr empty
        = run.factory.configurePaginatedElement(Element::create(ElementType::lineBreak, QString(), Range()));
    // The second argument is the padding, and it comes back unchanged as the whole height.
    EXPECT_EQ(heights.elementHeight(*empty, 5), 5);

    // Pictures wider than the text are scaled to its width; narrower ones are centred.
    const auto image = [&](QSizeF size) {
        // Builds a picture element of a given size whose frame starts at the full text width. The
        // object replacement character gives it a text, since an empty one would measure as
        // padding alone.
        const ElementPtr element
            = Element::create(ElementType::inlineImage, QStringLiteral("\uFFFC"), Range());
        element->imageSize = size;
        const PaginatedElementPtr placed = PaginatedElement::create(element, QRectF(0, 0, textWidth, 0));
        placed->attributedString = AttributedString(QStringLiteral("\uFFFC"));
        return placed;
    };
    const PaginatedElementPtr wide = image(QSizeF(1000, 500));
    // The height shrinks by the same factor as the width: at a text width of 400 a picture of 1000
    // by 500 would become 400 by 200. Measuring also writes the new width into the frame.
    EXPECT_DOUBLE_EQ(heights.elementHeight(*wide, 0), 500 * textWidth / 1000);
    EXPECT_DOUBLE_EQ(wide->frame.width(), textWidth);
    const PaginatedElementPtr narrow = image(QSizeF(200, 80));
    EXPECT_EQ(heights.elementHeight(*narrow, 0), 80);
    EXPECT_EQ(narrow->frame.width(), 200);
    // The spare width is split evenly: at a text width of 400 a picture 200 wide would stand at x
    // 100.
    EXPECT_DOUBLE_EQ(narrow->frame.x(), (textWidth - 200) / 2);

    // A scene header gets a blank line above it, except at the top of a page.
    const ElementPtr heading
        = Element::create(ElementType::sceneHeader, QStringLiteral("INT. ROOM"), Range());
    const PaginatedElementPtr first = run.factory.configurePaginatedElement(heading);
    EXPECT_EQ(heights.elementHeight(*first, 0), 12);
    EXPECT_EQ(first->frame.y(), 0);
    // Puts a line of text on the current page, so that the next header measured is no longer at
    // its top.
    run.filler.addToCurrentPage({ run.factory.configurePaginatedElement(
        Element::create(ElementType::action, QStringLiteral("Hi."), Range())) });
    // The same heading is configured again because measuring writes into the placed element; the
    // first one already carries its position at the top of the page.
    const PaginatedElementPtr later = run.factory.configurePaginatedElement(heading);
    // One line of 12 points for the header and 12 above it. The space above counts in the height
    // and also becomes the frame's y.
    EXPECT_EQ(heights.elementHeight(*later, 0), 24);
    EXPECT_EQ(later->frame.y(), 12);
}

TEST(PaginatorTest, SectionHeaderSpaceAboveIsTrimmedByTheBlankBefore)
{
    ASSERT_TRUE(courierPrimeResolves());
    // Blank lines 14 and 30 points high; the header asks for two lines (24 points) above it.
    for (const auto& [blankHeight, expectedAbove] : { std::pair<qreal, qreal> { 14, 10 }, { 30, 24 } }) {
        // The header wants 24 points. A blank of 14 already supplies part, which leaves 24 - 14 =
        // 10; the blank of 30 is taller than the wanted space and is not taken off, so all 24
        // stay.
        auto metrics = plainTemplate();
        // The lines are 12 points high, so a multiple of 14/12 gives a blank of 14 points and
        // 30/12 one of 30.
        metrics->lineHeightMultiple = blankHeight / 12;
        // The padding is keyed by header level and counted in lines: two above and one below for
        // level 1.
        metrics->sectionHeaderPadding.insert(1, Padding { 2, 1 });
        RunPieces run(metrics);
        const PaginatedElementPtr blank = run.factory.configurePaginatedElement(
            Element::create(ElementType::paragraphBreak, QStringLiteral(" "), Range()));
        // The blank has to be measured before the header, as the header's space above is worked
        // out from what came before it.
        EXPECT_DOUBLE_EQ(run.heights.groupHeight({ blank }), blankHeight);
        const ElementPtr header = Element::create(ElementType::sectionHeader, QStringLiteral("Act"), Range());
        header->level = 1;
        const PaginatedElementPtr placed = run.factory.configurePaginatedElement(header);
        // Measuring the group also sets the position and height of the header's frame, which the
        // checks below read.
        const qreal height = run.heights.groupHeight({ placed });
        EXPECT_DOUBLE_EQ(placed->frame.y(), expectedAbove) << blankHeight;
        // One line of the header, one line of padding below it.
        EXPECT_DOUBLE_EQ(height, expectedAbove + placed->frame.height());
        EXPECT_DOUBLE_EQ(
            placed->frame.height(), placed->attributedString.boundingHeight(placed->frame.width()) + 12);
    }
}

TEST(PaginatorTest, TableRowHeightAndCells)
{
    auto metrics = plainTemplate();
    metrics->tableCellPadding = 4;
    RunPieces run(metrics);
    const ElementPtr row = Element::create(ElementType::tableRow, QStringLiteral("| a | b | c |"), Range());
    // The three values become three cells of equal share; the second is long enough to wrap and so
    // decides the height of the row.
    row->rowValues = { QStringLiteral("short"),
        QStringLiteral("a cell long enough to wrap over two lines or more of its column"),
        QStringLiteral("x") };
    const PaginatedElementPtr placed = run.factory.configurePaginatedElement(row);
    const qreal height = run.heights.elementHeight(*placed, 0);
    const qreal cellWidth = metrics->widthForElementType(ElementType::tableRow, 0) / 3;
    ASSERT_EQ(placed->tableRowCells.size(), 3);
    qreal tallest = 0;
    for (qsizetype index = 0; index < 3; ++index) {
        const PaginatedTableRowCell& cell = placed->tableRowCells.at(index);
        // With a share of 150 points the cells would start at 4, 154 and 304, each 146 wide. The
        // padding is taken from the left of every cell.
        EXPECT_DOUBLE_EQ(cell.frame.x(), qreal(index) * cellWidth + 4);
        // The cells are placed relative to the row, starting one padding above its origin, and
        // each has the full height of the row whatever its own text needs.
        EXPECT_EQ(cell.frame.y(), -4);
        EXPECT_DOUBLE_EQ(cell.frame.width(), cellWidth - 4);
        EXPECT_EQ(cell.frame.height(), height);
        tallest = std::max(tallest, cell.attributedString.boundingHeight(cellWidth - 4));
    }
    // Makes sure that the long cell really wrapped; with one-line cells the height below would not
    // show that the tallest cell decides.
    EXPECT_GT(tallest, 12);
    // The 8 points are the cell padding of 4, once above and once below the tallest text.
    EXPECT_DOUBLE_EQ(height, tallest + 8);
    // The text now lives in the cells, so the row's own string is emptied and cannot print a
    // second time.
    EXPECT_TRUE(placed->attributedString.isEmpty());
    // Measured again, the row is laid out afresh rather than given a second set of cells.
    run.heights.elementHeight(*placed, 0);
    EXPECT_EQ(placed->tableRowCells.size(), 3);
}

// --- Page filling -------------------------------------------------------------------------------

TEST(PaginatorTest, DirectivesRideOnPages)
{
    DocumentScript script(ParsedDocumentType::fountain);
    script.paragraph(QStringLiteral("One."));
    script.add(ElementType::pageBreak, QStringLiteral("==="));
    script.directive(QStringLiteral("{{header: Draft}}"));
    script.blank();
    script.directive(QStringLiteral("{{pagenumber: 7}}"));
    script.blank();
    script.paragraph(QStringLiteral("Two."));
    script.add(ElementType::pageBreak, QStringLiteral("==="));
    script.paragraph(QStringLiteral("Three."));
    const auto paginator = paginate(script.document(), plainTemplate());
    ASSERT_EQ(paginator->pages().size(), 3);
    // Collects the directives in the order in which the page holds them, so the comparison checks
    // the order too.
    const auto keywords = [](const Page& page) {
        QStringList list;
        for (const ElementPtr& directive : page.directives)
            list.append(directive->keyword);
        return list;
    };
    EXPECT_TRUE(keywords(*paginator->pages().at(0)).isEmpty());
    // The header directive goes on to the next page, while the page number belongs to the page it
    // stands on. Carried along, it would number page 3 as 7 again instead of 8.
    EXPECT_EQ(keywords(*paginator->pages().at(1)), QStringList({ u"header"_s, u"pagenumber"_s }));
    EXPECT_EQ(keywords(*paginator->pages().at(2)), QStringList({ u"header"_s }));
    // The blank lines after the directives are not printed: the text starts at the top.
    EXPECT_EQ(pageText(*paginator->pages().at(1)), u"A:Two.");
    EXPECT_EQ(paginator->pages().at(1)->elements.first()->frame.y(), 0);
    EXPECT_EQ(paginator->pages().at(1)->pageNumber, u"7");
    EXPECT_EQ(paginator->pages().at(2)->pageNumber, u"8");
}

TEST(PaginatorTest, Footnotes)
{
    ASSERT_TRUE(courierPrimeResolves());
    for (const bool allowed : { true, false }) {
        DocumentScript script(ParsedDocumentType::markdown);
        // Three references meet two notes: the tag x has none, so it tests a reference that leads
        // nowhere.
        script.paragraph(QStringLiteral("Hello[^1] world[^x] and[^2]."));
        auto document = script.document();
        document->footnotes
            = QHash<QString, QString> { { QStringLiteral("1"), QStringLiteral("text of note 1") },
                  { QStringLiteral("2"), QStringLiteral("second note") } };
        auto metrics = plainTemplate();
        metrics->allowFootnotes = allowed;
        const auto paginator = paginate(document, metrics);
        const Page& page = *paginator->pages().first();
        // The notes are kept apart from the page's elements, so the paragraph stays the only one
        // even when both notes are on the page.
        ASSERT_EQ(page.elements.size(), 1);
        const AttributedString& text = page.elements.first()->attributedString;
        if (!allowed) {
            EXPECT_EQ(text.string(), u"Hello[^1] world[^x] and[^2].");
            EXPECT_TRUE(page.footnotes.isEmpty());
            // With footnotes off the mark-up prints as written and there is no note to examine, so
            // the rest applies to the other round alone.
            continue;
        }
        // The references lose their brackets and caret and are set smaller and raised; a tag
        // without a note adds no footnote; notes are added from the last reference to the first.
        EXPECT_EQ(text.string(), u"Hello1 worldx and2.");
        // Position 5 is the "1" straight after "Hello", the first character of a reference once
        // its brackets are gone.
        const Attributes tag = text.attributesAt(5);
        ASSERT_TRUE(tag.font());
        EXPECT_DOUBLE_EQ(tag.font()->pointSize(), 9.6);
        EXPECT_EQ(tag.value(Paginator::BaselineOffsetAttribute).toDouble(), 3);
        ASSERT_EQ(page.footnotes.size(), 2);
        EXPECT_EQ(page.footnotes.at(0)->attributedString.string(), u"2. second note");
        EXPECT_EQ(page.footnotes.at(1)->attributedString.string(), u"1. text of note 1");
        // Each note takes its space in the flow where its reference stands.
        const qreal textBottom = page.elements.first()->frame.bottom();
        EXPECT_EQ(page.footnotes.at(0)->frame.y(), textBottom);
        EXPECT_EQ(page.footnotes.at(1)->frame.y(), page.footnotes.at(0)->frame.bottom());
        // What is left is counted from the bottom of the last note, so the notes have used up room
        // that text could otherwise take.
        EXPECT_DOUBLE_EQ(page.spaceLeftOnPage, page.maxHeight - page.footnotes.at(1)->frame.bottom());
    }
}

TEST(PaginatorTest, IncludedPDFPagesStandBetweenTheTextPages)
{
    // The directory and its files go when this object does, so it has to outlive the run that
    // reads them.
    QTemporaryDir dir;
    const QString pdf = writePDF(QDir(dir.path()), QStringLiteral("insert.pdf"), 3);
    // The name ends in .pdf but the content is no PDF, so the file exists and can be opened and
    // still must add no pages.
    QFile notPDF(dir.filePath(QStringLiteral("fake.pdf")));
    ASSERT_TRUE(notPDF.open(QIODevice::WriteOnly));
    notPDF.write("not a pdf");
    notPDF.close();

    DocumentScript script(ParsedDocumentType::fountain);
    script.paragraph(QStringLiteral("Before."));
    script.blank();
    // Every include carries the same 18 characters of mark-up; what differs is the address set on
    // the element, and that is what decides the outcome.
    const auto include = [&](const QUrl& url) {
        const ElementPtr element = script.add(ElementType::pdf, QStringLiteral("{{include: x.pdf}}"));
        element->url = url;
        return element;
    };
    const ElementPtr included = include(QUrl::fromLocalFile(pdf));
    script.blank();
    include(QUrl::fromLocalFile(notPDF.fileName()));
    include(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.pdf"))));
    include(QUrl(QStringLiteral("https://example.com/remote.pdf")));
    const ElementPtr after = script.paragraph(QStringLiteral("After."));
    const auto paginator = paginate(script.document(), plainTemplate());

    const QList<PagePtr>& pages = paginator->pages();
    // Only the first include adds pages, three of them, between the two text pages. The fake file,
    // the missing file and the remote address add none.
    ASSERT_EQ(pages.size(), 5);
    EXPECT_EQ(pageText(*pages.at(0)), u"A:Before. | PB: ");
    EXPECT_EQ(pages.at(0)->pageNumber, u"1");
    for (int index = 0; index < 3; ++index) {
        ASSERT_TRUE(pages.at(index + 1)->pdfPage);
        // An included page holds the path and a zero-based page index in place of text elements.
        EXPECT_EQ(*pages.at(index + 1)->pdfPage, (PDFPageReference { pdf, index }));
        // Included pages stay outside the count and carry 0, so they do not use up a page number.
        EXPECT_EQ(pages.at(index + 1)->pageNumber, u"0");
    }
    // The running number goes on from the text page before the included pages.
    EXPECT_EQ(pageText(*pages.at(4)), u"PB:  | A:After.");
    EXPECT_EQ(pages.at(4)->pageNumber, u"2");
    const qint64 at = included->range.location;
    // The included pages stand where their include stands. The last page begins with the blank
    // right after it, and the mark-up is 18 characters long, hence the 18.
    EXPECT_EQ(paginator->locationsOfPageBreaks(), QList<qint64>({ 0, at, at, at, at + 18 }));
    QList<qint64> locations;
    for (const PageBreakLocation& location : paginator->pageBreakLocations())
        locations.append(location.location);
    // This list gives the included pages the location of the text page before them, here 0,
    // instead of that of the include.
    EXPECT_EQ(locations, QList<qint64>({ 0, 0, 0, 0, at + 18 }));
    (void)after;
}

TEST(PaginatorTest, TransitionsStayOnTheirPage)
{
    auto metrics = plainTemplate();
    // With no extra allowance at the foot of the page, only the rule for transitions can let
    // anything stand past its end.
    metrics->cheatPageBreakByAmount = 0;
    // The height is the 144 points taken by the margins plus 60 for text, or five lines of 12.
    metrics->pageSize = QSizeF(612, 144 + 60); // five lines of text
    DocumentScript script(ParsedDocumentType::fountain);
    script.paragraph(QStringLiteral("One."));
    script.blank();
    script.paragraph(QStringLiteral("Two."));
    script.blank();
    script.add(ElementType::transition, QStringLiteral("CUT TO:"));
    script.blank();
    script.paragraph(QStringLiteral("Three."));
    const auto paginator = paginate(script.document(), metrics);
    // Six elements stand on a page meant for five lines: the transition stays, and the blank after
    // it stays with it instead of opening the next page.
    EXPECT_EQ(lines(pageTexts(*paginator)),
        lines(QStringList({ u"A:One. | PB:  | A:Two. | PB:  | T:CUT TO: | PB: "_s, u"A:Three."_s })));
}

// --- The run ------------------------------------------------------------------------------------

TEST(PaginatorTest, ProgressReports)
{
    // Seven groups are reported one by one, while 45 are reported after every third, which makes
    // 15 reports. Either way the last report falls on the final group.
    for (const auto& [groups, expected] : { std::pair<int, QList<int>> { 7, { 1, 2, 3, 4, 5, 6, 7 } },
             { 45, { 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45 } } }) {
        // Each paragraph forms a group of its own, so the number of tokens is the number of
        // groups.
        QString tokens;
        for (int i = 0; i < groups; ++i)
            tokens += QStringLiteral("A ");
        auto delegate = std::make_shared<RecordingDelegate>();
        const auto paginator
            = paginate(documentOf(tokens), plainTemplate(), [&](Paginator& p) { p.setDelegate(delegate); });
        QList<double> fractions;
        // The same division of whole numbers gives the same double, so the lists can be compared
        // exactly.
        for (const int k : expected)
            fractions.append(double(k) / groups);
        EXPECT_EQ(delegate->fractions, fractions) << groups;
        EXPECT_EQ(delegate->fractions.last(), 1.0);
        EXPECT_EQ(paginator->currentProgress(), 1.0);
        EXPECT_EQ(delegate->finished, 1);
        // The delegate's reports and the progress object are separate ways to follow a run, and
        // both have to end at one.
        EXPECT_DOUBLE_EQ(paginator->progress()->fractionCompleted(), 1.0);
    }
}

TEST(PaginatorTest, UnpaginatedRunPutsEverythingOnOnePage)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    const auto tokens = u"A PB PG PB A PB A"_s;
    const auto paginator = paginate(documentOf(tokens), plainTemplate(), [&](Paginator& p) {
        p.setSkipPagination(true);
        p.setDelegate(delegate);
    });
    // The page break and the blank after it leave no element behind, yet they were counted as
    // tokens 3 and 4, so the next paragraph is number 5.
    EXPECT_EQ(lines(pageTexts(*paginator)),
        lines(QStringList({ u"A:Action 1. | PB:  | A:Action 5. | PB:  | A:Action 7."_s })));
    // A run without pages sends no progress reports, but the delegate still hears once that it has
    // finished.
    EXPECT_TRUE(delegate->fractions.isEmpty());
    EXPECT_EQ(delegate->finished, 1);

    // The plain-text template keeps page breaks, as elements of that one page.
    const auto raw = paginate(documentOf(tokens, ParsedDocumentType::raw), PageMetrics::PlainText(),
        [](Paginator& p) { p.setSkipPagination(true); });
    ASSERT_EQ(raw->pages().size(), 1);
    EXPECT_TRUE(pageText(*raw->pages().first()).contains(u"PG:==="));
}

TEST(PaginatorTest, PresentersRunAfterThePagesAreFinal)
{
    auto presenters = std::make_shared<RecordingPresenters>();
    auto delegate = std::make_shared<RecordingDelegate>();
    DocumentScript script(ParsedDocumentType::fountain);
    script.header(1, QStringLiteral("Act One"));
    script.blank();
    script.paragraph(QStringLiteral("Text."));
    script.add(ElementType::pageBreak, QStringLiteral("==="));
    script.header(1, QStringLiteral("Act Two"));
    auto document = script.document();
    // Fountain is the type whose title page the paginator takes over, so this entry is what brings
    // the title presenter into play.
    document->titlePage.insert(QStringLiteral("title"), { QStringLiteral("Brick") });
    const auto paginator = paginate(document, plainTemplate(), [&](Paginator& p) {
        p.setPresenters(presenters);
        p.setDelegate(delegate);
    });
    EXPECT_EQ(presenters->calls, QStringList({ u"title"_s, u"body"_s }));
    EXPECT_EQ(presenters->numbersSeen, QStringList({ u"1"_s, u"2"_s }));
    // Both headers already know their pages when the body is printed, so a printed table of
    // contents can rely on those numbers.
    EXPECT_EQ(presenters->headerPagesSeen, QStringList({ u"1"_s, u"2"_s }));
    // The title page comes first, then one printed page per page; the delegate hears of the
    // end when all are in.
    ASSERT_EQ(paginator->printedPages().size(), 3);
    // The pointer really leads to the marker's int, and 0 is the first marker made, the one from
    // the title presenter.
    EXPECT_EQ(*reinterpret_cast<int*>(paginator->printedPages().first().get()), 0);
    EXPECT_EQ(delegate->printedPagesAtFinish, 3);

    // Without a title page the title presenter is not asked.
    auto bodyOnly = std::make_shared<RecordingPresenters>();
    paginate(documentOf(u"A"_s, ParsedDocumentType::markdown), plainTemplate(),
        [&](Paginator& p) { p.setPresenters(bodyOnly); });
    // The recorder is held here as well as by the paginator, whose result is dropped, so its calls
    // can still be read.
    EXPECT_EQ(bodyOnly->calls, QStringList({ u"body"_s }));
}

TEST(PaginatorTest, LevelOneHeadersStartPagesWhenTheTemplateAsks)
{
    auto metrics = plainTemplate();
    metrics->breakBeforeSectionHeaders = true;
    const auto paginator
        = paginate(documentOf(u"A PB H1 PB A PB H2 PB A PB PG H1 PB A PB TOC H1"_s), metrics);
    // After content a level-1 header starts a page; after a page break it does not add an empty
    // one; a level-2 header never does; a table of contents leaves the rule as it was.
    const QStringList pages = pageTexts(*paginator);
    // The texts name token positions: the level-1 headers are tokens 3, 12 and 17 and the level-2
    // header is token 7. Four pages follow from the start, the header at 3, the explicit break
    // before 12 and the header at 17.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages.at(0).startsWith(u"A:Action 1."));
    EXPECT_TRUE(pages.at(1).startsWith(u"H:H13"));
    EXPECT_TRUE(pages.at(1).contains(u"H:H27"));
    EXPECT_TRUE(pages.at(2).startsWith(u"H:H112"));
    // The table lists the header at 17, which comes after the directive and starts the last page,
    // and not the earlier ones.
    EXPECT_TRUE(pages.at(2).contains(u"TOC:H117"));
    EXPECT_EQ(pages.at(3), u"H:H117");
}

// --- Section headers, table of contents, code blocks, page-break locations ----------------------

TEST(PaginatorTest, TableOfContentsLevels)
{
    struct Case {
        const char16_t* directive;
        const char16_t* listed;
    };
    // Each run of # marks stands for one level, so "# ###" lists levels 1 and 3, and letters
    // beside the marks are ignored. A value without any # lists all levels, like no value at all.
    const Case cases[] = {
        { u"{{toc}}", u"B1 B2 B3" },
        { u"{{toc: ##}}", u"B2" },
        { u"{{toc: x#}}", u"B2" },
        { u"{{toc: abc}}", u"B1 B2 B3" },
        { u"{{toc: # ###}}", u"B1 B3" },
    };
    for (const Case& testCase : cases) {
        DocumentScript script;
        // This header stands before the directive and appears in none of the expected lists: the
        // table looks forward only.
        script.header(1, QStringLiteral("Before"));
        script.blank();
        script.directive(QString::fromUtf16(testCase.directive));
        script.blank();
        script.header(1, QStringLiteral("B1"));
        script.blank();
        script.header(2, QStringLiteral("B2"));
        script.blank();
        script.header(3, QStringLiteral("B3"));
        const PaginationContext context(plainTemplate());
        ElementGrouper grouper(context, ElementGrouper::Options {});
        const auto groups = grouper.groupElements(script.document()->elements);
        QStringList listed;
        // The header elements are taken from the entries in the groups, so no page has to be
        // filled to learn what the table lists.
        for (const ElementPtr& header : ElementGrouper::sectionHeaderElements(groups))
            listed.append(header->text);
        EXPECT_EQ(listed.join(u' ').toStdString(), QString::fromUtf16(testCase.listed).toStdString())
            << QString::fromUtf16(testCase.directive).toStdString();
    }
}

TEST(PaginatorTest, LongTableOfContentsRunsOnToTheNextPage)
{
    ASSERT_TRUE(courierPrimeResolves());
    DocumentScript script;
    script.paragraph(QStringLiteral("Contents"));
    script.blank();
    // The directive is kept because the location of the second page is compared with its range
    // below.
    const ElementPtr toc = script.directive(QStringLiteral("{{toc}}"));
    script.blank();
    // Thirty entries of 24 points need 720, more than the page holds, so the table is sure to
    // cross on to the second page.
    for (int chapter = 1; chapter <= 30; ++chapter) {
        script.header(1, QStringLiteral("Chapter %1").arg(chapter));
        script.blank();
        script.paragraph(QStringLiteral("Text of chapter %1.").arg(chapter));
        script.blank();
    }
    const auto paginator = paginate(script.document(), plainTemplate());
    // Each entry takes a line and a line below it, 24 points: 26 of them fill the first page
    // below its first 24 points.
    const QList<PagePtr>& pages = paginator->pages();
    ASSERT_GE(pages.size(), 2);
    qsizetype entries = 0;
    for (const PagePtr& page : pages) {
        for (const PaginatedElementPtr& element : page->elements)
            entries += element->element->type == ElementType::toc ? 1 : 0;
    }
    // Counting over all pages shows that no entry was lost or doubled where the table was split.
    EXPECT_EQ(entries, 30);
    const PaginatedElementPtr& secondPageFirst = pages.at(1)->elements.first();
    EXPECT_EQ(secondPageFirst->element->type, ElementType::toc);
    // A page that begins inside the table of contents begins where the table stands.
    EXPECT_EQ(paginator->pageBreakLocations().at(1).location, toc->range.location);
    // Entries print the number of the page their header landed on.
    for (const PagePtr& page : pages) {
        for (const PaginatedElementPtr& element : page->elements) {
            if (element->element->type == ElementType::toc) {
                // The default is 0, so any other value shows that the header's page was filled in,
                // also for headers placed after the table itself.
                EXPECT_NE(element->element->childSectionHeader->referencedPageNumber, u"0");
            }
        }
    }
}

TEST(PaginatorTest, SectionHeadersLearnTheirPages)
{
    const auto paginator = paginate(documentOf(u"H1 PB A PG A PG A PB H2"_s), plainTemplate());
    const QList<PagePtr>& pages = paginator->pages();
    ASSERT_EQ(pages.size(), 3);
    const ElementPtr first = pages.at(0)->elements.first()->element;
    const ElementPtr third = pages.at(2)->elements.last()->element;
    ASSERT_EQ(third->type, ElementType::sectionHeader);
    EXPECT_EQ(first->referencedPageIndex, 0);
    // The index counts pages from 0, while the number is the text printed on the page, so the
    // third page has index 2 and number 3.
    EXPECT_EQ(third->referencedPageIndex, 2);
    EXPECT_EQ(third->referencedPageNumber, u"3");

    // Headers the template does not print keep their defaults.
    auto hidden = plainTemplate();
    hidden->printSectionHeaders = false;
    auto document = documentOf(u"H1 PB A"_s);
    // The header is taken out before the run, because the document's list of elements is empty
    // afterwards.
    const ElementPtr header = document->elements.first();
    paginate(document, hidden);
    EXPECT_EQ(header->referencedPageIndex, -1);
    EXPECT_EQ(header->referencedPageNumber, u"0");
}

TEST(PaginatorTest, CodeBlocksJoinTheLineBeforeThem)
{
    DocumentScript script;
    script.add(ElementType::unorderedListItem, QStringLiteral("- item"));
    script.add(ElementType::codeBlock, QStringLiteral("`code`"));
    script.blank();
    script.add(ElementType::codeBlock, QStringLiteral("`alone`"));
    script.blank();
    script.paragraph(QStringLiteral("First."));
    script.paragraph(QStringLiteral("Second."));
    // Folding changes the text of an element and so its height, which is why the merge needs the
    // heights of a run as well as the groups.
    RunPieces run(plainTemplate());
    ElementGrouper grouper(run.context, ElementGrouper::Options {});
    QList<PaginatedGroup> groups = grouper.groupElements(script.document()->elements);
    const qsizetype groupCount = groups.size();
    ElementGrouper::mergeCodeBlocksIntoPreviousLines(groups, run.heights);
    // A group whose elements were all folded away stays in the list, empty, so the positions of
    // the others do not shift.
    EXPECT_EQ(groups.size(), groupCount);
    QStringList texts;
    for (const PaginatedGroup& group : groups) {
        QStringList parts;
        for (const PaginatedElementPtr& element : group)
            parts.append(abbreviation(element->element->type) + u':' + element->element->text);
        texts.append(u'[' + parts.join(u", ") + u']');
    }
    // The code after a blank has no line to join and stays alone. Two paragraphs with no blank
    // between them fold as well, which leaves the empty group at the end.
    EXPECT_EQ(texts.join(u' '),
        u"[Unordered List Item:- item`code`] [PB: ] [Code:`alone`, PB: ] [A:First.Second.] []");
}

// A line of many code spans folds piece by piece into its first piece, which ends with the
// whole line's text, the height of the whole line measured afresh, and every group it took a
// piece from marked as folded across; a paragraph after a blank folds apart.
TEST(PaginatorTest, ALineOfManyCodeSpansFoldsIntoOneMeasuredElement)
{
    DocumentScript script;
    QString line;
    const int pieces = 120;
    for (int piece = 0; piece < pieces; ++piece) {
        script.paragraph(QStringLiteral("use "));
        const QString code = QStringLiteral("x%1").arg(piece);
        // The third argument is the text without its backticks, so the folded line reads "use
        // x0use x1" and so on, as built up in the next statement.
        script.add(ElementType::codeBlock, u'`' + code + u'`', code);
        line += QStringLiteral("use ") + code;
    }
    script.blank();
    script.paragraph(QStringLiteral("After."));
    script.add(ElementType::codeBlock, QStringLiteral("`end`"), QStringLiteral("end"));
    RunPieces run(plainTemplate());
    ElementGrouper grouper(run.context, ElementGrouper::Options {});
    QList<PaginatedGroup> groups = grouper.groupElements(script.document()->elements);
    ASSERT_FALSE(groups.isEmpty());
    ASSERT_FALSE(groups.first().isEmpty());
    // The pointer is held across the merge: folding alters this element in place, so it can be
    // compared before and after.
    const PaginatedElementPtr first = groups.first().first();
    const qreal onePiece = run.heights.elementHeight(*first, 0);
    std::vector<char> crossed;
    ASSERT_TRUE(ElementGrouper::mergeCodeBlocksIntoPreviousLines(groups, run.heights, 0, &crossed));

    EXPECT_EQ(first->element->text, line);
    EXPECT_EQ(first->attributedString.string(), line);
    // Works on a copy with its height cleared, so the measurement starts afresh and leaves the
    // folded element as it is.
    PaginatedElement fresh = *first;
    fresh.frame.setHeight(0);
    EXPECT_EQ(first->frame.height(), run.heights.elementHeight(fresh, 0));
    // Shows that the line wrapped over several rows; if the height had been left at that of the
    // first piece, this would fail.
    EXPECT_GT(first->frame.height(), 2 * onePiece);

    // The groups the line's pieces stood in, and those of the paragraph after the blank.
    qsizetype lineEnd = -1;
    // Both positions start at -1, so a blank or paragraph that is never found fails the assertions
    // below instead of being used as an index.
    qsizetype after = -1;
    for (qsizetype index = 0; index < groups.size(); ++index) {
        for (const PaginatedElementPtr& element : groups.at(index)) {
            // Takes the first blank alone, the one that ends the long line.
            if (element->element->type == ElementType::paragraphBreak && lineEnd < 0)
                lineEnd = index;
            if (element->element->text.startsWith(u"After."))
                after = index;
        }
    }
    ASSERT_GT(lineEnd, 0);
    ASSERT_GT(after, lineEnd);
    EXPECT_EQ(groups.at(after).first()->element->text, u"After.end");
    // The vector holds one flag more than there are groups, so an index up to and including the
    // number of groups is valid.
    ASSERT_EQ(crossed.size(), size_t(groups.size()) + 1);
    // Folds reach back from every group of the line but its first.
    EXPECT_EQ(crossed[0], 0);
    // Flag i tells that a fold reached back over the start of group i. The first group has nothing
    // before it, which is why its flag stays 0.
    for (qsizetype index = 1; index < lineEnd; ++index)
        EXPECT_EQ(crossed[size_t(index)], 1) << "group " << index;
}

TEST(PaginatorTest, PageBreakLocationsOfEmptyAndIncludedPages)
{
    QTemporaryDir dir;
    const QString pdf = writePDF(QDir(dir.path()), QStringLiteral("one.pdf"), 1);
    DocumentScript script(ParsedDocumentType::fountain);
    script.paragraph(QStringLiteral("Start."));
    script.add(ElementType::pageBreak, QStringLiteral("==="));
    const ElementPtr second = script.paragraph(QStringLiteral("Second page."));
    script.add(ElementType::pageBreak, QStringLiteral("==="));
    script.add(ElementType::pageBreak, QStringLiteral("==="));
    script.add(ElementType::pdf, QStringLiteral("{{include: one.pdf}}"))->url = QUrl::fromLocalFile(pdf);
    const auto paginator = paginate(script.document(), plainTemplate());
    // Page 3 is the empty one between the two breaks and repeats the location of page 2. The
    // included page does the same and is numbered 0, and the empty text page after it goes on with
    // 4.
    QList<PageBreakLocation> expected;
    const qint64 at = second->range.location;
    expected << PageBreakLocation(0, u"1"_s) << PageBreakLocation(at, u"2"_s) << PageBreakLocation(at, u"3"_s)
             << PageBreakLocation(at, u"0"_s) << PageBreakLocation(at, u"4"_s);
    EXPECT_EQ(paginator->pageBreakLocations(), expected);
}

// A Markdown picture with empty alt text used to keep its mark-up as text in a box of no width,
// which printed the address as a column of characters over the paragraphs below it.
TEST(PaginatorTest, APictureThatCannotBeShownNeverPrintsOverWhatFollows)
{
    ASSERT_TRUE(courierPrimeResolves());
    const QSizeF brokenSize = ImageLoader::brokenImage().deviceIndependentSize();
    ASSERT_FALSE(brokenSize.isEmpty());
    const struct {
        QString markup;
        bool showsBrokenPicture; // else nothing at all
    } cases[] = {
        { QStringLiteral("![](https://example.com/p.png)"), true },
        { QStringLiteral("![](file:///nowhere/p.png)"), true },
        { QStringLiteral("![alt](file:///nowhere/p.png)"), true },
        // No asset folder: the picture has no stand-in and its mark-up must not print either.
        { QStringLiteral("![](assets/p.png)"), false },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.markup.toStdString());
        const auto paginator = paginate(parse(QStringLiteral("Before the picture.\n\n") + testCase.markup
                                                + QStringLiteral("\n\nThe paragraph after the picture.\n"),
                                            ParsedDocumentType::markdown),
            plainTemplate());
        ASSERT_EQ(paginator->pages().size(), 1);
        const QList<PaginatedElementPtr>& placed = paginator->pages().first()->elements;
        const auto image
            = std::find_if(placed.cbegin(), placed.cend(), [](const PaginatedElementPtr& element) {
                  // The pointer is tested first so that a placed element without a document
                  // element is passed over.
                  return element->element && element->element->type == ElementType::inlineImage;
              });
        // The iterator is dereferenced next, so the picture has to be among the placed elements
        // even when nothing of it shows.
        ASSERT_NE(image, placed.cend());
        const QRectF box = (*image)->frame;
        if (testCase.showsBrokenPicture) {
            // The picture is a single character with the image attached; a greater length would
            // mean that mark-up had stayed in the text.
            ASSERT_EQ((*image)->attributedString.length(), 1);
            EXPECT_TRUE((*image)->attributedString.attributesAt(0).attachment().has_value());
            EXPECT_EQ(box.size(), brokenSize);
        } else {
            // Empty text and no height together mean that nothing prints and the paragraphs after
            // it are not pushed down.
            EXPECT_TRUE((*image)->attributedString.isEmpty());
            EXPECT_EQ(box.height(), 0);
        }
        // Everything else on the page lies wholly above or below the picture's box.
        for (const PaginatedElementPtr& element : placed) {
            // The picture cannot be compared with itself, and boxes without height cover nothing.
            if (element == *image || element->frame.height() <= 0)
                continue;
            // Edges may touch, as one element begins where the one before it ends.
            EXPECT_TRUE(element->frame.bottom() <= box.top() || element->frame.top() >= box.bottom())
                << element->attributedString.string().toStdString();
        }
        // The file name occurs in each of the addresses, so finding it on the page would mean that
        // the mark-up had been printed as text.
        EXPECT_FALSE(pageText(*paginator->pages().first()).contains(QStringLiteral("p.png")));
    }
}
