/*
 * Checks what the presenter puts around a page's body: header, footer, watermark, page number, and
 * the page taken over from an included PDF. Each test scripts its pages in order: directives and
 * elements given before closePage() belong to the page that call closes, and render() then turns
 * the paginator's pages into printable ones. A directive therefore has to come before the
 * closePage() of the first page it should affect. Headers and footers are recognised by their
 * height on the page, so these lookups hold only while the tests keep the default template's
 * margins.
 */
#include "PresenterTestSupport.h"

#include "pagination/ElementFormatter.h"
#include "pdf/PDFDocumentPresenter.h"

#include <gtest/gtest.h>

using namespace tw;

using namespace PresenterTestSupport;

namespace {

// The page's header line: the text item at the header's height (the default template's
// header sits at 792 - 0.75 x 72 = 738), or none.
std::optional<QString> headerOf(const PDFPrintablePage& page)
{
    for (const PDFPrintableObjectPtr& object : page.objects) {
        // The test for text comes first because fills and borders are objects too and carry no
        // attributed string to return. The first match wins, and the tolerance absorbs
        // floating-point error in the frame.
        if (object->attributedString && std::abs(object->frame.y() - 738) < 0.01)
            return object->attributedString->string();
    }
    return std::nullopt;
}

// The footer line sits at round((72 + 12) / 2) = 42.
std::optional<QString> footerOf(const PDFPrintablePage& page)
{
    for (const PDFPrintableObjectPtr& object : page.objects) {
        if (object->attributedString && std::abs(object->frame.y() - 42) < 0.01)
            return object->attributedString->string();
    }
    return std::nullopt;
}

// Renders all closed pages and checks that each paginated page gives one printable page. The count
// uses EXPECT because ASSERT cannot return from a function with a result, so callers that index
// into the list check its size themselves where it matters.
QList<PDFPrintablePagePtr> render(PageScript& script)
{
    PDFDocumentPresenter presenter(script.paginator());
    const QList<PDFPrintablePagePtr> pages = presenter.render();
    EXPECT_EQ(pages.size(), script.paginator().pages().size());
    return pages;
}

// Places a heading on the page being built. The level is set before placing, and `y` counts down
// from the top of the text area, so two headings can share a page without overlapping.
PaginatedElementPtr placeSectionHeader(PageScript& script, qint64 level, const QString& title, qreal y = 0)
{
    const ElementPtr element = Element::create(ElementType::sectionHeader, title, Range(0, title.size()));
    element->level = level;
    return script.place(element, QRectF(0, y, 468, 12));
}

} // namespace

TEST(PresenterBodyDecorations, DefaultHeaderFromTheSecondPageWithFramesInPageCoordinates)
{
    PageScript script;
    // Only the footer is set here; the header comes from the template's own default, which gives
    // "2." on page two.
    script.metrics().defaultFooter = QStringLiteral("- %p -");
    for (int index = 0; index < 3; ++index)
        script.closePage();
    const QList<PDFPrintablePagePtr> pages = render(script);
    ASSERT_EQ(pages.size(), 3);

    // The first page shows neither default line but still counts as page 1, so the numbering goes
    // on with 2.
    EXPECT_TRUE(pages.at(0)->objects.isEmpty());
    EXPECT_EQ(pages.at(0)->pageNumber, QStringLiteral("1"));
    EXPECT_EQ(pages.at(1)->pageNumber, QStringLiteral("2"));
    // No body elements were placed, so the header and footer are the page's only objects, the
    // header first.
    ASSERT_EQ(pages.at(1)->objects.size(), 2);
    const PDFPrintableObject& header = *pages.at(1)->objects.at(0);
    const PDFPrintableObject& footer = *pages.at(1)->objects.at(1);
    EXPECT_EQ(header.attributedString->string(), QStringLiteral("2."));
    EXPECT_TRUE(near(header.frame, QRectF(72, 738, 468, 12))) << describe(header.frame);
    EXPECT_EQ(footer.attributedString->string(), QStringLiteral("- 2 -"));
    EXPECT_TRUE(near(footer.frame, QRectF(72, 42, 468, 12))) << describe(footer.frame);
    EXPECT_EQ(headerOf(*pages.at(2)), QStringLiteral("3."));
}

TEST(PresenterBodyDecorations, PlaceholdersResolve)
{
    // The cases show that letter case does not matter and that the longer placeholder is taken
    // first: "%ppp" is "%pp" plus a plain "p", so "10p", where replacing "%p" first would give
    // "3pp". A percent sign that starts no placeholder stays, and so do section placeholders while
    // no title is known.
    struct Case {
        const char16_t* header;
        const char16_t* expected;
    };
    // Third of ten pages; the third page is numbered "iv" by a page-number directive in the
    // second block of cases.
    const Case arabic[] = {
        { u"Page %p of %pp", u"Page 3 of 10" },
        { u"%PP|%pP|%Pp|%pp", u"10|10|10|10" },
        { u"%P.", u"3." },
        { u"%ppp", u"10p" },
        { u"100%", u"100%" },
        { u"%# and %##", u"%# and %##" },
    };
    for (const Case& testCase : arabic) {
        PageScript script;
        // Given before the first closePage(), so it is in force on all ten pages. The total for
        // "%pp" is not settled until the last page is closed, which is why the script is finished
        // before rendering.
        script.directive(QStringLiteral("header"), QString::fromUtf16(testCase.header));
        for (int index = 0; index < 10; ++index)
            script.closePage();
        const QList<PDFPrintablePagePtr> pages = render(script);
        EXPECT_EQ(headerOf(*pages.at(2)), QString::fromUtf16(testCase.expected))
            << QString::fromUtf16(testCase.header).toStdString();
    }

    PageScript roman;
    roman.directive(QStringLiteral("header"), QStringLiteral("Page %p of %pp"));
    roman.closePage();
    roman.closePage();
    // Two pages are closed by now, so this renumbers the third. The space and tab around the value
    // are dropped, and "%pp" still gives the count of pages, 10, not a label.
    roman.directive(QStringLiteral("pagenumber"), QStringLiteral(" iv\t"));
    for (int index = 2; index < 10; ++index)
        roman.closePage();
    const QList<PDFPrintablePagePtr> pages = render(roman);
    EXPECT_EQ(headerOf(*pages.at(2)), QStringLiteral("Page iv of 10"));
    EXPECT_EQ(pages.at(2)->pageNumber, QStringLiteral("iv"));
}

TEST(PresenterBodyDecorations, SectionPlaceholdersFollowTheFirstTitleOfEachLevel)
{
    PageScript script;
    // Three levels in one header show how a level without a title of its own is filled in.
    script.directive(QStringLiteral("header"), QStringLiteral("%# / %## / %###"));
    script.closePage(); // 1: no titles yet
    script.closePage(); // 2
    placeSectionHeader(script, 1, QStringLiteral("ACT ONE"));
    script.closePage(); // 3
    placeSectionHeader(script, 2, QStringLiteral("Scene A"));
    script.closePage(); // 4
    placeSectionHeader(script, 1, QStringLiteral("ACT TWO"));
    // A second heading of the same level on the same page, lower down, that must lose to the first
    // one.
    placeSectionHeader(script, 1, QStringLiteral("ACT THREE"), 24);
    script.closePage(); // 5
    script.closePage(); // 6
    const QList<PDFPrintablePagePtr> pages = render(script);
    ASSERT_EQ(pages.size(), 6);
    EXPECT_EQ(headerOf(*pages.at(0)), QStringLiteral("%# / %## / %###"));
    // With only a level-1 title known, "%#" is also replaced inside the longer placeholders: "%##"
    // becomes "ACT ONE" plus the left-over "#", and "%###" keeps two of them.
    EXPECT_EQ(headerOf(*pages.at(2)), QStringLiteral("ACT ONE / ACT ONE# / ACT ONE##"));
    // Now level 2 has a title, so "%##" resolves fully and "%###" falls back to it with one "#"
    // left.
    EXPECT_EQ(headerOf(*pages.at(3)), QStringLiteral("ACT ONE / Scene A / Scene A#"));
    // The first level-1 title of the page wins; a lower level stays in force under it.
    EXPECT_EQ(headerOf(*pages.at(4)), QStringLiteral("ACT TWO / Scene A / Scene A#"));
    // A page without headings carries on the titles shown before it. The later "ACT THREE" on page
    // five does not take over here.
    EXPECT_EQ(headerOf(*pages.at(5)), QStringLiteral("ACT TWO / Scene A / Scene A#"));
}

TEST(PresenterBodyDecorations, DirectivesPersistAndNoneOrNoValueSwitchesThemOff)
{
    PageScript script;
    script.directive(QStringLiteral("header"), QStringLiteral("Draft %p"));
    script.directive(QStringLiteral("footer"), QStringLiteral("Footer"));
    script.closePage(); // 1
    script.closePage(); // 2
    script.directive(QStringLiteral("header"), QStringLiteral("  %NoNe\t"));
    script.closePage(); // 3
    script.directive(QStringLiteral("header"), QStringLiteral("Back %p"));
    // A footer directive without a value, as opposed to "%none", also ends the footer, and it
    // stays off on page five.
    script.directive(QStringLiteral("footer"), std::nullopt);
    script.closePage(); // 4
    script.closePage(); // 5
    const QList<PDFPrintablePagePtr> pages = render(script);
    ASSERT_EQ(pages.size(), 5);
    // A directive on the first page draws there, where the default would not.
    EXPECT_EQ(headerOf(*pages.at(0)), QStringLiteral("Draft 1"));
    EXPECT_EQ(footerOf(*pages.at(0)), QStringLiteral("Footer"));
    EXPECT_EQ(headerOf(*pages.at(1)), QStringLiteral("Draft 2"));
    // "%none" removes the header, the template's default "%p." included.
    EXPECT_EQ(headerOf(*pages.at(2)), std::nullopt);
    // Header and footer are switched separately: removing the header on page three leaves the
    // footer running.
    EXPECT_EQ(footerOf(*pages.at(2)), QStringLiteral("Footer"));
    EXPECT_EQ(headerOf(*pages.at(3)), QStringLiteral("Back 4"));
    EXPECT_EQ(footerOf(*pages.at(3)), std::nullopt);
    EXPECT_EQ(footerOf(*pages.at(4)), std::nullopt);

    // Case and surrounding white space are ignored, but the rest of the value has to be exactly
    // "%none".
    for (const QString& value :
        { QStringLiteral("%none"), QStringLiteral(" %NONE "), QStringLiteral("\t%None") })
        EXPECT_TRUE(PDFDocumentPresenter::deactivateDirective(value)) << value.toStdString();
    // A missing value is not reported as deactivating, although it removed the footer above, so
    // callers have to treat that case themselves.
    for (const std::optional<QString>& value : { std::optional<QString>(),
             std::optional(QStringLiteral("none")), std::optional(QStringLiteral("%none!")) })
        EXPECT_FALSE(PDFDocumentPresenter::deactivateDirective(value));
}

TEST(PresenterBodyDecorations, WatermarkIsTakenAsWrittenAndCanBeSwitchedOff)
{
    PageScript script;
    // Closed before the directive, so the first page must stay without a watermark: a directive
    // does not reach back.
    script.closePage();
    script.directive(QStringLiteral("watermark"), QStringLiteral("CONFIDENTIAL %p"));
    script.closePage();
    script.closePage();
    script.directive(QStringLiteral("watermark"), QStringLiteral("%none"));
    script.closePage();
    const QList<PDFPrintablePagePtr> pages = render(script);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_FALSE(pages.at(0)->watermark.has_value());
    // Unlike in a header, "%p" is not replaced in a watermark.
    EXPECT_EQ(pages.at(1)->watermark, QStringLiteral("CONFIDENTIAL %p"));
    EXPECT_EQ(pages.at(2)->watermark, QStringLiteral("CONFIDENTIAL %p"));
    EXPECT_FALSE(pages.at(3)->watermark.has_value());
}

TEST(PresenterBodyDecorations, IncludedPDFPageCarriesOnlyThatPageButCounts)
{
    PageScript script;
    script.directive(QStringLiteral("header"), QStringLiteral("%# %p/%pp"));
    script.directive(QStringLiteral("watermark"), QStringLiteral("DRAFT"));
    placeSectionHeader(script, 1, QStringLiteral("ONE"));
    script.closePage();
    // The header and watermark directives are still in force here, which makes their absence on
    // the included page meaningful.
    script.closeIncludedPDFPage(QStringLiteral("/tmp/included.pdf"), 2);
    script.closePage();
    const QList<PDFPrintablePagePtr> pages = render(script);
    ASSERT_EQ(pages.size(), 3);

    EXPECT_EQ(headerOf(*pages.at(0)), QStringLiteral("ONE 1/3"));
    const PDFPrintablePage& included = *pages.at(1);
    ASSERT_TRUE(included.pdfPage.has_value());
    EXPECT_EQ(*included.pdfPage, (PDFPageReference { QStringLiteral("/tmp/included.pdf"), 2 }));
    EXPECT_TRUE(included.objects.isEmpty());
    EXPECT_TRUE(included.annotations.isEmpty());
    EXPECT_FALSE(included.watermark.has_value());
    // The included page takes number 2 and is part of the total, hence "1/3" before it and "3/3"
    // after it.
    EXPECT_EQ(included.pageNumber, QStringLiteral("2"));
    // The page after it starts without section titles.
    EXPECT_EQ(headerOf(*pages.at(2)), QStringLiteral("%# 3/3"));
    // Directives outlive the included page although the section titles do not.
    EXPECT_EQ(pages.at(2)->watermark, QStringLiteral("DRAFT"));
}

TEST(PresenterBodyDecorations, TemplateStylesAndInlineMarkupShapeHeaderAndFooter)
{
    PageScript script;
    script.metrics().headerStyles = Styles { Styles::AllCaps, Styles::Bold };
    script.metrics().footerStyles = Styles::Italic;
    script.directive(QStringLiteral("header"), QStringLiteral("chapter one"));
    script.directive(QStringLiteral("footer"), QStringLiteral("a **bold** word"));
    script.closePage();
    const QList<PDFPrintablePagePtr> pages = render(script);
    ASSERT_EQ(pages.size(), 1);

    // All caps changes the characters themselves, so the header has to be looked up in capitals.
    const PDFPrintableObjectPtr header = findText(*pages.at(0), QStringLiteral("CHAPTER ONE"));
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->attributedString->attributesAt(0).font()->isBold());
    EXPECT_FALSE(header->attributedString->attributesAt(0).font()->isItalic());

    const PDFPrintableObjectPtr footer = findText(*pages.at(0), QStringLiteral("a bold word"));
    ASSERT_TRUE(footer);
    const AttributedString& text = *footer->attributedString;
    EXPECT_TRUE(text.attributesAt(0).font()->isItalic());
    EXPECT_FALSE(text.attributesAt(0).font()->isBold());
    // The asterisks are gone from "a bold word", so the bold run covers characters 2 to 5 and
    // index 3 lies inside it. Index 0 lies outside and shows the template's italic alone.
    EXPECT_TRUE(text.attributesAt(3).font()->isBold());
    // Footers are centred by the default template, headers right-aligned.
    EXPECT_EQ(alignmentOf(*footer), ParagraphStyle::Alignment::Center);
    EXPECT_EQ(alignmentOf(*header), ParagraphStyle::Alignment::Right);
}

TEST(PresenterBodyDecorations, LinksInAHeaderAreMovedRightByTenPoints)
{
    PageScript script;
    // The second target is not a valid URL, but its link still gets an annotation, so two are
    // expected below.
    script.directive(
        QStringLiteral("header"), QStringLiteral("[site](https://example.com/h) and [x](<bad>)"));
    script.closePage();
    const QList<PDFPrintablePagePtr> pages = render(script);
    ASSERT_EQ(pages.size(), 1);
    const PDFPrintableObjectPtr header = findText(*pages.at(0), QStringLiteral("site and x"));
    ASSERT_TRUE(header);
    ASSERT_EQ(pages.at(0)->annotations.size(), 2);
    const PDFLinkAnnotation& link = pages.at(0)->annotations.first();
    EXPECT_EQ(link.url, QUrl(QStringLiteral("https://example.com/h")));

    const qsizetype start = header->attributedString->string().indexOf(QStringLiteral("site"));
    const QList<QRectF> rects
        = PDFPresenter::boundingRects(*header->attributedString, Range(start, 4), header->frame);
    ASSERT_EQ(rects.size(), 1);
    // boundingRects() includes the 5 points of line padding that the drawn text does not have.
    // Taking them off and adding the header's offset of 10 leaves the link 5 points to the right
    // of the measured rectangle.
    EXPECT_TRUE(near(link.bounds, rects.first().translated(-5 + 10, 0))) << describe(link.bounds);
    EXPECT_NEAR(link.bounds.y(), 738, 0.01);
}
