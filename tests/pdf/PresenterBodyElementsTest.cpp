/*
 * Checks how elements laid out on a page become printable objects: text, highlight bands, table
 * rows, scene numbers, contents entries, paragraph numbers and link annotations. The tests place
 * elements with frames that count down from the top of the text area, then render and compare with
 * page frames, whose y is the bottom edge counted up from the foot of the page. With the default
 * margins that is x + 72 and 720 - y - height for ordinary body elements. Objects are often
 * checked by index, since their order in the list is part of what is tested.
 */
#include "PresenterTestSupport.h"

#include "common/ColorHex.h"
#include "pagination/ElementFormatter.h"
#include "pdf/PDFDocumentPresenter.h"
#include "platform/FontSpec.h"

#include <gtest/gtest.h>

using namespace tw;

using namespace PresenterTestSupport;
using Alignment = ParagraphStyle::Alignment;

namespace {

// The default template without header or footer, so pages hold their elements only.
std::shared_ptr<PageMetrics> plainMetrics()
{
    // A cleared default leaves no header or footer on any page, so a page's objects can be counted
    // and indexed without allowing for them.
    auto metrics = std::make_shared<PageMetrics>();
    metrics->defaultHeader.clear();
    metrics->defaultFooter.clear();
    return metrics;
}

// Closes the page being built and returns the first page of the script, which is an earlier one if
// the test has already closed a page itself. With no pages, value(0) gives a null pointer instead
// of reading past the end of the list.
PDFPrintablePagePtr renderFirst(PageScript& script)
{
    script.closePage();
    PDFDocumentPresenter presenter(script.paginator());
    const QList<PDFPrintablePagePtr> pages = presenter.render();
    EXPECT_FALSE(pages.isEmpty());
    return pages.value(0);
}

QList<PDFPrintableObjectPtr> fills(const PDFPrintablePage& page)
{
    QList<PDFPrintableObjectPtr> result;
    for (const PDFPrintableObjectPtr& object : page.objects) {
        // Whatever has a colour counts as a fill. That takes in a table row's border as well as
        // highlight bands, so tests counting bands place no table rows.
        if (object->color)
            result.append(object);
    }
    return result;
}

} // namespace

TEST(PresenterBodyElements, LaidOutFramesBecomePageFrames)
{
    PageScript script(plainMetrics());
    script.place(ElementType::action, QStringLiteral("Rain."), QRectF(36, 24, 400, 36));
    // The x of 36 is there to be ignored: the expected frame below starts at 0. The height still
    // follows the usual rule, 720 - 100 - 12 = 608.
    script.place(ElementType::endNote, QStringLiteral("1. A note."), QRectF(36, 100, 468, 12));
    const PDFPrintablePagePtr page = renderFirst(script);
    ASSERT_EQ(page->objects.size(), 2);
    // x from the left margin; y: 792 - 72 (top of the text area) - 24 - 36 = bottom edge.
    EXPECT_TRUE(near(page->objects.at(0)->frame, QRectF(108, 660, 400, 36)))
        << describe(page->objects.at(0)->frame);
    // End notes start at the page's left edge.
    EXPECT_TRUE(near(page->objects.at(1)->frame, QRectF(0, 608, 468, 12)))
        << describe(page->objects.at(1)->frame);
}

TEST(PresenterBodyElements, HighlightedSpeechGetsBandsUntilTheNextBreakOrCue)
{
    PageScript script(plainMetrics());
    const QColor gold = colorFromHex(QStringLiteral("f5d76e"), 1);
    // Both names share one colour, so the expected bands differ in position alone.
    script.paginator().setCharactersToHighlight(
        { { QStringLiteral("JOHN"), gold }, { QStringLiteral("MARY"), gold } });
    // The extension in parentheses is left out when the name is looked up, so this cue matches
    // "JOHN".
    script.place(ElementType::characterCue, QStringLiteral("JOHN (V.O.)"), QRectF(177, 0, 249, 12));
    script.place(ElementType::parenthetical, QStringLiteral("(quietly)"), QRectF(135, 12, 211, 12));
    script.place(ElementType::dialogue, QStringLiteral("Listen."), QRectF(107, 24, 249, 12));
    // The break ends John's highlight, so neither it nor the action after it gets a band.
    script.place(ElementType::paragraphBreak, QStringLiteral(" "), QRectF(0, 36, 468, 12));
    script.place(ElementType::action, QStringLiteral("He leaves."), QRectF(0, 48, 468, 12));
    // The dual-dialogue mark "^" does not keep the name from matching either.
    script.place(ElementType::dualDialogueCharacterCue, QStringLiteral("MARY ^"), QRectF(0, 60, 200, 12));
    script.place(ElementType::dialogue, QStringLiteral("Wait."), QRectF(0, 72, 200, 12));
    // Names are matched with their case, so "john" finds no colour. The cue still ends Mary's
    // highlight, and the line under it stays plain.
    script.place(ElementType::characterCue, QStringLiteral("john"), QRectF(177, 84, 249, 12));
    script.place(ElementType::dialogue, QStringLiteral("No."), QRectF(107, 96, 249, 12));
    // A cue that is wholly in parentheses does not match the name inside them.
    script.place(ElementType::characterCue, QStringLiteral("(JOHN)"), QRectF(177, 108, 249, 12));
    script.place(ElementType::dialogue, QStringLiteral("No."), QRectF(107, 120, 249, 12));
    script.place(ElementType::characterCue, QStringLiteral("JOHN"), QRectF(177, 132, 249, 12));
    script.place(ElementType::dialogue, QStringLiteral("Continued..."), QRectF(107, 144, 249, 12));
    script.closePage();
    // Goes onto the second page, which renderFirst() closes. It follows a highlighted cue with no
    // break between them, so the page change alone has to end the highlight.
    script.place(ElementType::dialogue, QStringLiteral("...on the next page."), QRectF(107, 0, 249, 12));
    const PDFPrintablePagePtr page = renderFirst(script);

    const QList<PDFPrintableObjectPtr> bands = fills(*page);
    // JOHN (V.O.), its parenthetical and dialogue; MARY and her line; the last JOHN and his line.
    ASSERT_EQ(bands.size(), 7);
    // Bottom edges from 720 - y - 12: the first cue at 0 gives 708, Mary's at 60 gives 648, the
    // last cue at 132 gives 576. The gaps in the series are the plain lines.
    const QList<qreal> bottoms = { 708, 696, 684, 648, 636, 576, 564 };
    for (qsizetype index = 0; index < bands.size(); ++index) {
        // A band spans the whole text width of 468 points, however narrow the cue or speech is.
        EXPECT_TRUE(near(bands.at(index)->frame, QRectF(72, bottoms.at(index), 468, 12)))
            << index << " " << describe(bands.at(index)->frame);
        EXPECT_EQ(*bands.at(index)->color, gold);
        EXPECT_FALSE(bands.at(index)->attributedString.has_value());
    }
    // Each band lies under its element's text: the text item follows it.
    const qsizetype bandIndex = page->objects.indexOf(bands.first());
    ASSERT_LT(bandIndex + 1, page->objects.size());
    EXPECT_EQ(page->objects.at(bandIndex + 1)->attributedString->string(), QStringLiteral("JOHN (V.O.)"));

    // The continued speech on the next page has no band.
    PDFDocumentPresenter presenter(script.paginator());
    const QList<PDFPrintablePagePtr> pages = presenter.render();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(fills(*pages.at(1)).isEmpty());
}

TEST(PresenterBodyElements, TermListIsSetInTwoColumnsWithoutBand)
{
    PageScript script(plainMetrics());
    script.paginator().setCharactersToHighlight({ { QStringLiteral("JOHN"), Qt::yellow } });
    // The cue's highlight is still in force when the term list follows without a break, so the
    // missing band below is due to the element's type.
    script.place(ElementType::characterCue, QStringLiteral("JOHN"), QRectF(177, 0, 249, 12));
    const ElementPtr term = Element::create(ElementType::termList, QStringLiteral("Gaffer"), Range(0, 6));
    // The two columns are filled from these fields, not from the element's text.
    term->term = QStringLiteral("Gaffer");
    term->definition = QStringLiteral("Chief lighting technician");
    script.place(term, QRectF(0, 12, 200, 24));
    const PDFPrintablePagePtr page = renderFirst(script);

    EXPECT_EQ(fills(*page).size(), 1); // the cue's band only
    const PDFPrintableObjectPtr termObject = findText(*page, QStringLiteral("Gaffer"));
    const PDFPrintableObjectPtr definition = findText(*page, QStringLiteral("Chief lighting technician"));
    ASSERT_TRUE(termObject);
    ASSERT_TRUE(definition);
    EXPECT_TRUE(near(termObject->frame, QRectF(72, 684, 200, 24))) << describe(termObject->frame);
    // The second column starts 20 points after the first: 72 + 200 + 20 = 292. Both share the
    // row's bottom edge, 720 - 12 - 24 = 684.
    EXPECT_TRUE(near(definition->frame, QRectF(292, 684, 200, 24))) << describe(definition->frame);
    EXPECT_EQ(alignmentOf(*termObject), Alignment::Right);
    EXPECT_EQ(alignmentOf(*definition), Alignment::Left);
    EXPECT_EQ(termObject->attributedString->attributesAt(0).font(), script.metrics().font);
}

TEST(PresenterBodyElements, TableRowDrawsCellsThenBorderThenItsText)
{
    PageScript script(plainMetrics());
    const ElementPtr row = Element::create(ElementType::tableRow, QStringLiteral("| a | b |"), Range(0, 9));
    // The fractional y makes the rounding of the border visible. The row's own text is empty, as
    // its content is in the cells.
    const PaginatedElementPtr placed = script.place(row, QRectF(0, 10.3, 468, 20), AttributedString());
    AttributedString linkCell(QStringLiteral("see docs"));
    linkCell.addAttribute(
        ElementFormatter::CustomLinkAttribute, QStringLiteral("https://example.com/d"), Range(4, 4));
    // Cell frames are relative to the row, so the second cell lands at 72 + 234 = 306 on the page.
    placed->tableRowCells = {
        PaginatedTableRowCell { QRectF(0, 0, 234, 20), AttributedString(QStringLiteral("plain")) },
        PaginatedTableRowCell { QRectF(234, 0, 234, 20), linkCell },
    };
    const PDFPrintablePagePtr page = renderFirst(script);

    // Two cells, the border and the row's own text, which is added even though it is empty.
    ASSERT_EQ(page->objects.size(), 4);
    // Row bottom: 720 - 10.3 - 20 = 689.7.
    EXPECT_TRUE(near(page->objects.at(0)->frame, QRectF(72, 689.7, 234, 20)))
        << describe(page->objects.at(0)->frame);
    EXPECT_TRUE(near(page->objects.at(1)->frame, QRectF(306, 689.7, 234, 20)))
        << describe(page->objects.at(1)->frame);
    const PDFPrintableObject& border = *page->objects.at(2);
    // The border's y is rounded from 689.7 to 690, while the cells keep the exact value.
    EXPECT_TRUE(near(border.frame, QRectF(72, 690, 468, 0.5))) << describe(border.frame);
    EXPECT_EQ(border.color, script.metrics().tableBorderColor);
    EXPECT_TRUE(page->objects.at(3)->attributedString.has_value());

    ASSERT_EQ(page->annotations.size(), 1);
    const QRectF link = page->annotations.first().bounds;
    EXPECT_EQ(page->annotations.first().url, QUrl(QStringLiteral("https://example.com/d")));
    // The link begins at the fifth character, so it must start to the right of the cell's edge and
    // end before the cell does, at 306 + 234 = 540.
    EXPECT_GT(link.x(), 306);
    EXPECT_LT(link.right(), 540);
    // In these coordinates top() is the lower edge, so adding the height gives the upper one. It
    // meets the top of the cell, 689.7 + 20 = 709.7, whatever the line height is.
    EXPECT_NEAR(link.top() + link.height(), 709.7, 0.01);
}

TEST(PresenterBodyElements, SceneNumberInBothMarginsInTheBodyFont)
{
    PageScript script(plainMetrics());
    const ElementPtr scene
        = Element::create(ElementType::sceneHeader, QStringLiteral("INT. HOUSE - DAY"), Range(0, 16));
    scene->sceneNumber = QStringLiteral("12A");
    script.place(scene, QRectF(0, 0, 400, 12));
    // Has no scene number, so it must add a single text and no margin items.
    script.place(ElementType::action, QStringLiteral("No number here."), QRectF(0, 24, 468, 12));
    const PDFPrintablePagePtr page = renderFirst(script);

    // The numbers come directly after their scene's text, left before right. The frames below are
    // read by these positions.
    ASSERT_EQ(texts(*page),
        QStringList({ QStringLiteral("INT. HOUSE - DAY"), QStringLiteral("12A"), QStringLiteral("12A"),
            QStringLiteral("No number here.") }));
    const PDFPrintableObject& left = *page->objects.at(1);
    const PDFPrintableObject& right = *page->objects.at(2);
    // The left number starts 18 points outside the text area, 72 - 18 = 54, and the right one at
    // its right edge, 72 + 468 = 540. Both keep the scene's own height and width.
    EXPECT_TRUE(near(left.frame, QRectF(54, 708, 400, 12))) << describe(left.frame);
    EXPECT_TRUE(near(right.frame, QRectF(540, 708, 400, 12))) << describe(right.frame);
    const AttributedString::Attributes attributes = left.attributedString->attributesAt(0);
    EXPECT_EQ(attributes.font(), script.metrics().bodyFont);
    ASSERT_TRUE(attributes.paragraphStyle().has_value());
    EXPECT_EQ(attributes.paragraphStyle()->maximumLineHeight(), script.metrics().bodyFont.pointSize());
    EXPECT_EQ(attributes.paragraphStyle()->alignment(), Alignment::Natural);
}

TEST(PresenterBodyElements, TableOfContentsEntryShowsItsHeadersPageNumberAtTheRightMargin)
{
    PageScript script(plainMetrics());
    const ElementPtr header
        = Element::create(ElementType::sectionHeader, QStringLiteral("Storm"), Range(0, 5));
    // Set by hand, as the header itself is never placed. The second header is left without a
    // number.
    header->referencedPageNumber = QStringLiteral("7");
    const ElementPtr unplaced
        = Element::create(ElementType::sectionHeader, QStringLiteral("Calm"), Range(0, 4));

    AttributedString::Attributes entryAttributes;
    ParagraphStyle entryStyle;
    // The indents are given to the entry so that the check below can show its page number does not
    // inherit them.
    entryStyle.setHeadIndent(18);
    entryStyle.setFirstLineHeadIndent(18);
    entryAttributes.setParagraphStyle(entryStyle);

    const auto entryFor = [&](const ElementPtr& child, const QString& text, qreal y) {
        // The entry is made from the header and then retyped. That link to the header is what
        // leads to the page number.
        const ElementPtr entry = std::make_shared<Element>(child);
        entry->type = ElementType::toc;
        script.place(entry, QRectF(18, y, 450, 12), AttributedString(text, entryAttributes));
    };
    entryFor(header, QStringLiteral("Storm"), 0);
    entryFor(unplaced, QStringLiteral("Calm"), 12);
    entryFor(header, QString(), 24);
    const PDFPrintablePagePtr page = renderFirst(script);

    const PDFPrintableObjectPtr seven = findText(*page, QStringLiteral("7"));
    ASSERT_TRUE(seven);
    // The frame runs from the page's left edge to the right margin, 72 + 468 = 540, so
    // right-aligned text ends exactly at the margin.
    EXPECT_TRUE(near(seven->frame, QRectF(0, 708, 540, 12))) << describe(seven->frame);
    const ParagraphStyle style = *seven->attributedString->attributesAt(0).paragraphStyle();
    EXPECT_EQ(style.alignment(), Alignment::Right);
    EXPECT_EQ(style.headIndent(), 0);
    EXPECT_EQ(style.firstLineHeadIndent(), 0);
    EXPECT_EQ(seven->attributedString->attributesAt(0).font(), script.metrics().font);
    // Never laid out: "0". The empty entry gets no number.
    EXPECT_TRUE(findText(*page, QStringLiteral("0")));
    // Three entry texts, the empty one included, and two page numbers.
    EXPECT_EQ(texts(*page).size(), 3 + 2);
}

TEST(PresenterBodyElements, ParagraphNumbersOnlyWhenLineNumbersAreDrawn)
{
    for (const bool draw : { false, true }) {
        // A fresh script for each case, because pages add up within one.
        PageScript script(plainMetrics());
        script.paginator().setDrawLineNumbers(draw);
        const PaginatedElementPtr paragraph
            = script.place(ElementType::action, QStringLiteral("Numbered."), QRectF(0, 0, 468, 24));
        // The number is set after placing but before rendering, which is when it is read.
        paragraph->element->itemNumber = 14;
        const PDFPrintablePagePtr page = renderFirst(script);
        const PDFPrintableObjectPtr number = findText(*page, QStringLiteral("14"));
        if (!draw) {
            EXPECT_FALSE(number);
            // There is no number to look into here, and reading its frame would follow a null
            // pointer.
            continue;
        }
        ASSERT_TRUE(number);
        // A 36-point column at the page edge, raised by 12 - 9 points.
        EXPECT_TRUE(near(number->frame, QRectF(0, 696 + 3, 36, 24))) << describe(number->frame);
        const AttributedString::Attributes attributes = number->attributedString->attributesAt(0);
        // Nine points against the body's 12, which is where the 3-point lift of the frame comes
        // from.
        EXPECT_EQ(attributes.font()->pointSize(), 9);
        EXPECT_EQ(attributes.foregroundColor(), colorFromHex(QStringLiteral("#ccc"), 1));
        EXPECT_EQ(attributes.paragraphStyle()->alignment(), Alignment::Right);
    }
}

TEST(PresenterBodyElements, ElementLinksBecomeAnnotationsOverTheirText)
{
    PageScript script(plainMetrics());
    AttributedString text(QStringLiteral("Read the manual."));
    // Covers "the manual" without the full stop, so the annotation has to end before the text
    // does.
    text.addAttribute(
        ElementFormatter::CustomLinkAttribute, QStringLiteral("https://example.com/m"), Range(5, 10));
    script.place(Element::create(ElementType::action, text.string(), Range(0, text.length())),
        QRectF(0, 0, 468, 12), text);
    const PDFPrintablePagePtr page = renderFirst(script);
    ASSERT_EQ(page->annotations.size(), 1);
    // The text has no font set, so the expected place is measured with the presenter's own layout
    // instead of being counted in characters. That also spares the test a check for an installed
    // font.
    const QList<QRectF> rects = PDFPresenter::boundingRects(text, Range(5, 10), QRectF(72, 708, 468, 12));
    ASSERT_EQ(rects.size(), 1);
    // Only the 5 points of padding come off: links in body text get no extra shift to the right,
    // unlike those in a header.
    EXPECT_TRUE(near(page->annotations.first().bounds, rects.first().translated(-5, 0)));
}
