/*
 * Feeds title page keys to PDFTitlePagePresenter on its own and checks the single printed page it
 * makes. The page begins with nine boxes without text, three to a row, and the text items follow
 * them, so present() runs the presenter and lines() reads its result from the tenth object on.
 * Positions are in points with y growing upwards from the bottom of the page, and a line's y is
 * its lower edge. With the default template a line is 12 points high and the text area spans 72 to
 * 540 across and 72 to 720 up, which is where the numbers in the tests come from.
 */
#include "PresenterTestSupport.h"

#include "pdf/PDFTitlePagePresenter.h"

#include <gtest/gtest.h>

using namespace tw;

using namespace PresenterTestSupport;
using Alignment = ParagraphStyle::Alignment;

namespace {

using TitlePage = QMap<QString, QStringList>;

// Runs the presenter through its four calls and returns its page.
PDFPrintablePagePtr present(const TitlePage& titlePage, qreal* lineHeight = nullptr)
{
    // Default metrics are built for each call, so no test can alter the template another one sees.
    PageScript script(std::make_shared<PageMetrics>(), titlePage);
    PDFTitlePagePresenter presenter(script.paginator());
    // The order matters: the grid gives the boxes their frames, the boxes go on the page next, and
    // the text is rendered last. That is why the boxes take indexes 0 to 8 and text starts at 9.
    presenter.layoutGrid();
    presenter.addBoxesToPage();
    presenter.renderBoxes();
    if (lineHeight)
        *lineHeight = presenter.lineHeight();
    // The check does not stop the function, so value(0) is used: on an empty list it gives a null
    // pointer where at(0) would be out of range.
    EXPECT_EQ(presenter.pages().size(), 1);
    return presenter.pages().value(0);
}

// The text items after the nine boxes: (text, frame, alignment).
struct Line {
    QString text;
    QRectF frame;
    Alignment alignment;
};

// An object without text still yields a line, with an empty string, so the size of the result is
// the number of objects after the boxes.
QList<Line> lines(const PDFPrintablePage& page)
{
    QList<Line> result;
    for (qsizetype index = 9; index < page.objects.size(); ++index) {
        const PDFPrintableObject& object = *page.objects.at(index);
        result.append(Line { object.attributedString ? object.attributedString->string() : QString(),
            object.frame, alignmentOf(object) });
    }
    return result;
}

QStringList printedTexts(const QList<Line>& lines)
{
    QStringList result;
    for (const Line& line : lines)
        result.append(line.text);
    return result;
}

} // namespace

TEST(PresenterTitlePage, GridOfNineFrameOnlyBoxesComesFirst)
{
    qreal lineHeight = 0;
    const PDFPrintablePagePtr page
        = present({ { QStringLiteral("title"), { QStringLiteral("Harbour") } } }, &lineHeight);
    // Fatal, because the page is dereferenced from here on.
    ASSERT_TRUE(page);
    // One body line of a 12-point template with line height multiple 1.
    ASSERT_NEAR(lineHeight, 12, 0.01);
    ASSERT_GE(page->objects.size(), 9);

    // 54 lines: rows of 11, 22 and 22 lines; together 12 points taller than the text area.
    const QRectF top(72, 600, 468, 132);
    const QRectF centre(72, 336, 468, 264);
    const QRectF bottom(72, 72, 468, 264);
    // The three boxes of a row share one full-width frame; left, centre and right differ in the
    // alignment of their text, not in their position. The rows add up to 55 lines against the 54
    // of the text area (648 / 12), so the top row reaches up to 732, one line above 720.
    const QList<QRectF> expected = { top, top, top, centre, centre, centre, bottom, bottom, bottom };
    for (qsizetype index = 0; index < 9; ++index) {
        const PDFPrintableObject& box = *page->objects.at(index);
        EXPECT_TRUE(near(box.frame, expected.at(index))) << index << " " << describe(box.frame);
        EXPECT_FALSE(box.attributedString.has_value());
        EXPECT_FALSE(box.color.has_value());
        EXPECT_TRUE(box.children.isEmpty());
    }
    EXPECT_EQ(page->pageNumber, QStringLiteral("0"));
    EXPECT_FALSE(page->watermark.has_value());
    EXPECT_FALSE(page->pdfPage.has_value());
    EXPECT_TRUE(page->annotations.isEmpty());
}

TEST(PresenterTitlePage, TitleAloneIsCentredAndPaddedToTheMiddleOfTheCentreBox)
{
    const PDFPrintablePagePtr page = present({ { QStringLiteral("title"), { QStringLiteral("Harbour") } } });
    const QList<Line> printed = lines(*page);
    // 22 free lines less 5 entries leave 17: 8 blank lines above the title, then the title and
    // its four blank lines.
    ASSERT_EQ(printed.size(), 8 + 1 + 4);
    for (qsizetype index = 0; index < printed.size(); ++index) {
        EXPECT_EQ(printed.at(index).text, index == 8 ? QStringLiteral("Harbour") : QStringLiteral(" "));
        EXPECT_EQ(printed.at(index).alignment, Alignment::Center);
        // Lines are stacked down from the top of the centre box at 600. The first has its lower
        // edge at 588, and the title, at index 8, at 600 - 12 * 9 = 492.
        EXPECT_NEAR(printed.at(index).frame.y(), 600 - 12 * (index + 1), 0.01);
        EXPECT_NEAR(printed.at(index).frame.x(), 72, 0.01);
        EXPECT_NEAR(printed.at(index).frame.width(), 468, 0.01);
    }
}

TEST(PresenterTitlePage, CentralBlockOrderAndKeyPreference)
{
    const PDFPrintablePagePtr page = present({
        { QStringLiteral("title"), { QStringLiteral("Harbour") } },
        { QStringLiteral("credit"), { QStringLiteral("written by") } },
        { QStringLiteral("credits"), { QStringLiteral("ignored credits") } },
        { QStringLiteral("authors"), { QStringLiteral("A. Writer"), QStringLiteral("B. Writer") } },
        { QStringLiteral("source"), { QStringLiteral("after a story") } },
        { QStringLiteral("info"), { QStringLiteral("not printed") } },
        { QStringLiteral("address"), { QStringLiteral("not printed") } },
        { QStringLiteral("revision date"), { QStringLiteral("not printed") } },
    });
    // The block has 15 entries, so the padding rule gives (22 - 15) / 2 = 3 blank lines in front.
    // They are removed so that the comparison covers only the block itself.
    QStringList printed = printedTexts(lines(*page));
    // Drop the padding in front.
    while (!printed.isEmpty() && printed.first() == u" ")
        printed.removeFirst();
    const QString blank = QStringLiteral(" ");
    // Comparing the whole list checks several rules at once: "credit" wins over "credits", each
    // author gets a line, the blank lines between the parts are fixed at four, two and four, and
    // the keys marked "not printed" leave no text anywhere on the page.
    EXPECT_EQ(printed,
        QStringList({ QStringLiteral("Harbour"), blank, blank, blank, blank, QStringLiteral("written by"),
            blank, blank, QStringLiteral("A. Writer"), QStringLiteral("B. Writer"), blank, blank, blank,
            blank, QStringLiteral("after a story") }));
}

TEST(PresenterTitlePage, BottomBoxesStackTheirKeysDownToTheBottom)
{
    const PDFPrintablePagePtr page = present({
        { QStringLiteral("contact"), { QStringLiteral("Agent"), QStringLiteral("555 0100") } },
        { QStringLiteral("copyright"), { QStringLiteral("(c) 2026") } },
        { QStringLiteral("notes"), { QStringLiteral("Draft only") } },
        { QStringLiteral("draft date"), { QStringLiteral("1 May") } },
        { QStringLiteral("revisions"), { QStringLiteral("Blue") } },
    });
    const QList<Line> printed = lines(*page);
    QList<Line> left;
    QList<Line> right;
    // Boxes cannot be told apart by their frames, so lines are sorted by alignment. Blank lines
    // are spacing and would spoil the comparison of texts.
    for (const Line& line : printed) {
        if (line.text == u" ")
            continue;
        (line.alignment == Alignment::Right ? right : left).append(line);
    }
    ASSERT_EQ(printedTexts(left),
        QStringList({ QStringLiteral("Agent"), QStringLiteral("555 0100"), QStringLiteral("(c) 2026"),
            QStringLiteral("Draft only") }));
    ASSERT_EQ(printedTexts(right), QStringList({ QStringLiteral("1 May"), QStringLiteral("Blue") }));
    // The last line of each box rests on the bottom of the bottom row.
    EXPECT_NEAR(left.last().frame.y(), 72, 0.01);
    // Each box is pushed down by its own line count: two lines on the right and four on the left
    // both end at 72.
    EXPECT_NEAR(right.last().frame.y(), 72, 0.01);
    // Four lines on the left put the first one three lines above the last, at 108.
    EXPECT_NEAR(left.first().frame.y(), 72 + 3 * 12, 0.01);
}

TEST(PresenterTitlePage, TermLineIsSetInTwoColumnsMeetingAtTheCentre)
{
    // The spaces around both halves are deliberate: findText() compares exactly, so the items are
    // found only if they have been trimmed.
    const PDFPrintablePagePtr page
        = present({ { QStringLiteral("notes"), { QStringLiteral(" Rights ::  All reserved ") } } });
    const PDFPrintableObjectPtr term = findText(*page, QStringLiteral("Rights"));
    const PDFPrintableObjectPtr definition = findText(*page, QStringLiteral("All reserved"));
    ASSERT_TRUE(term);
    ASSERT_TRUE(definition);
    EXPECT_EQ(alignmentOf(*term), Alignment::Right);
    // The box's centre line is at 72 + 468 / 2 = 306. The term column ends at 72 + 224 = 296 and
    // the definition column starts at 316, 10 points to either side.
    EXPECT_EQ(alignmentOf(*definition), Alignment::Left);
    // Columns of 468 / 2 - 10 = 224 points, 20 points apart about the box's centre line.
    EXPECT_TRUE(near(term->frame, QRectF(72, 72, 224, 12))) << describe(term->frame);
    EXPECT_TRUE(near(definition->frame, QRectF(316, 72, 224, 12))) << describe(definition->frame);
}

TEST(PresenterTitlePage, OverfullCentreBoxGetsNoPaddingAndRunsBelowIt)
{
    QStringList many;
    for (int index = 1; index <= 30; ++index)
        many.append(QStringLiteral("line %1").arg(index));
    // The 34 entries exceed the 22 lines of the box, so the free space is negative and must count
    // as no padding. The last line then lies at 600 - 34 * 12 = 192, below the box's lower edge at
    // 336 but still well on the page.
    const PDFPrintablePagePtr page = present({ { QStringLiteral("center center"), many } });
    const QList<Line> printed = lines(*page);
    // Title block's four blank lines, then the 30 lines, no padding.
    ASSERT_EQ(printed.size(), 34);
    EXPECT_NEAR(printed.first().frame.y(), 588, 0.01);
    EXPECT_EQ(printed.last().text, QStringLiteral("line 30"));
    EXPECT_LT(printed.last().frame.y(), 336);
}

TEST(PresenterTitlePage, PositionKeysFillTheirOwnBoxes)
{
    // Long and two-letter key forms are mixed on purpose, so both spellings are exercised.
    const PDFPrintablePagePtr page = present({
        { QStringLiteral("top left"), { QStringLiteral("TL") } },
        { QStringLiteral("tc"), { QStringLiteral("TC") } },
        { QStringLiteral("tr"), { QStringLiteral("TR") } },
        { QStringLiteral("center left"), { QStringLiteral("CL") } },
        { QStringLiteral("cr"), { QStringLiteral("CR") } },
        { QStringLiteral("bottom center"), { QStringLiteral("BC") } },
        { QStringLiteral("bl"), { QStringLiteral("BL") } },
        { QStringLiteral("br"), { QStringLiteral("BR") } },
    });
    struct Expectation {
        const char16_t* text;
        Alignment alignment;
        qreal y;
    };
    // Top row from its top edge; centre row padded by (22 - 1) / 2 = 10 lines; bottom row at
    // its bottom.
    const Expectation expectations[] = {
        { u"TL", Alignment::Left, 720 },
        { u"TC", Alignment::Center, 720 },
        { u"TR", Alignment::Right, 720 },
        { u"CL", Alignment::Left, 600 - 11 * 12 },
        { u"CR", Alignment::Right, 600 - 11 * 12 },
        { u"BL", Alignment::Left, 72 },
        { u"BC", Alignment::Center, 72 },
        { u"BR", Alignment::Right, 72 },
    };
    for (const Expectation& expectation : expectations) {
        const QString text = QString::fromUtf16(expectation.text);
        const PDFPrintableObjectPtr object = findText(*page, text);
        ASSERT_TRUE(object) << text.toStdString();
        EXPECT_EQ(alignmentOf(*object), expectation.alignment) << text.toStdString();
        EXPECT_NEAR(object->frame.y(), expectation.y, 0.01) << text.toStdString();
    }
}

// The page stays one printed page: text that would run past its bottom edge is cut there, what
// follows it in its box is left out, and the warnings name every key that lost text.
TEST(PresenterTitlePage, OverfullPageIsCutAtItsBottomEdgeAndNamesTheKeysCut)
{
    // At 12 points a line, 2000 lines need 24000 points, far more than any box or the page can
    // hold.
    QStringList contact;
    for (int index = 1; index <= 2000; ++index)
        contact.append(QStringLiteral("contact line %1").arg(index));
    const QString longTitle(200000, u'T');
    struct Case {
        const char* name;
        TitlePage titlePage;
        QStringList keysCut;
    };
    // The order in which keys are written here has no effect, since QMap sorts them. The cases
    // cover a cut between the lines of one key, a cut within a single wrapped line, and a cut
    // among two-column lines. In the second and third, a key that follows the cut in the same box
    // loses its text as well and must be named.
    const Case cases[] = {
        { "fits",
            { { QStringLiteral("title"), { QStringLiteral("Title") } },
                { QStringLiteral("contact"), { QStringLiteral("Contact") } } },
            {} },
        { "long contact, copyright after it",
            { { QStringLiteral("contact"), contact },
                { QStringLiteral("copyright"), { QStringLiteral("(c)") } },
                { QStringLiteral("title"), { QStringLiteral("Title") } } },
            { QStringLiteral("contact"), QStringLiteral("copyright") } },
        { "one huge title line, credit after it",
            { { QStringLiteral("title"), { longTitle } },
                { QStringLiteral("credit"), { QStringLiteral("by") } } },
            { QStringLiteral("title"), QStringLiteral("credit") } },
        { "term lines past the bottom",
            { { QStringLiteral("notes"), QStringList(2000, QStringLiteral("Rights :: All reserved")) } },
            { QStringLiteral("notes") } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const PDFPrintablePagePtr page = present(test.titlePage);
        const QString warnings = page->warnings.join(u'\n');
        // One warning is expected for each key, however many of its lines are lost: 2000 term
        // lines under "notes" still give one. The equal count also fails on a warning for a key
        // that lost nothing.
        EXPECT_EQ(page->warnings.size(), test.keysCut.size()) << warnings.toStdString();
        for (const QString& key : test.keysCut)
            EXPECT_TRUE(warnings.contains(u'\u201c' + key + u'\u201d')) << warnings.toStdString();
        qsizetype printedCharacters = 0;
        for (const Line& line : lines(*page)) {
            // The limit is the page edge at 0, not the margin at 72, so overflowing text may run
            // into the bottom margin.
            EXPECT_GE(line.frame.y(), 0) << line.text.left(20).toStdString();
            printedCharacters += line.text.size();
        }
        // The huge title is a single entry, so a count above zero but below 200000 shows that it
        // was cut part-way, neither dropped nor printed whole.
        if (test.keysCut.contains(QStringLiteral("title"))) {
            EXPECT_GT(printedCharacters, 0);
            EXPECT_LT(printedCharacters, longTitle.size());
        }
    }
}
