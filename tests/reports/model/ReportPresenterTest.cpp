/*
 * Checks how milestone and sprint records become a paginated report: texts, frames, page breaks
 * and minute counts. Small builders make the records, laidOut assembles both sections and
 * paginates them, and the tests pick rows and cells out of the finished pages by index. A section
 * opens with four objects (icon row, title row, heading row, rule) and then holds a row and a rule
 * per record, which is what an index such as page.at(4) rests on. After pagination y grows
 * upwards: the first object hangs from 756, and a new page starts once the cursor would come down
 * to 72.
 */
#include "reports/model/ReportPresenter.h"
#include "reports/model/ReportHorizontalLine.h"
#include "reports/model/ReportImage.h"
#include "reports/model/ReportLayout.h"
#include "reports/model/ReportRow.h"
#include "reports/model/ReportText.h"

#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ReportPresenterTests {

// The date is fixed, so expected date texts can be built from any milestone. The count is set
// equal to the goal, which leaves open which of the two a figure is read from.
Milestone milestone(
    const QString& filename, int goal = 1000, Milestone::Units units = Milestone::Units::words)
{
    Milestone result;
    result.date = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
    result.filename = filename;
    result.goal = goal;
    result.count = goal;
    result.units = units;
    return result;
}

// The defaults stand for 25 whole minutes (1500 / 60) and 300 words; tests that look at the
// figures pass their own values.
SprintRecord sprint(const QDateTime& date, double seconds = 1500, int words = 300)
{
    SprintRecord result;
    result.date = date;
    result.duration = seconds;
    result.wordCount = words;
    return result;
}

// Names count from zero, so milestones(21) ends with "Draft 20.fountain"; the page break test
// identifies the overflowing entry by that name.
QList<Milestone> milestones(int count)
{
    QList<Milestone> result;
    for (int i = 0; i < count; ++i)
        result.append(milestone(u"Draft %1.fountain"_s.arg(i)));
    return result;
}

// Milestones are assembled before sprints, and pagination comes last because it works on the
// objects of both sections. Leaving out the sprints still produces the sprint section's heading,
// which follows the milestones in every layout made here.
ReportPresenter laidOut(const QList<Milestone>& milestones, const QList<SprintRecord>& sprints = {})
{
    ReportPresenter presenter;
    presenter.assembleMilestones(milestones);
    presenter.assembleDodarIzorizs(sprints);
    presenter.paginate();
    return presenter;
}

// Gives null for anything that is not a row, so it doubles as a type test in loops over mixed page
// objects. The pointer stays owned by the list it came from and must not outlive it.
const ReportRow* asRow(const ReportObjectPtr& object)
{
    return dynamic_cast<const ReportRow*>(object.get());
}

// The object must be a row and the index must exist, since neither is checked here. A cell of
// another kind, such as an image, gives null.
const ReportText* textCell(const ReportObjectPtr& row, int index)
{
    return dynamic_cast<const ReportText*>(asRow(row)->cells().at(index).get());
}

// The plain strings of every text in `objects`, in order.
QStringList texts(const ReportObjectList& objects)
{
    QStringList result;
    // Rules and image cells are passed over without leaving a gap, so positions in the result
    // count texts, not page objects.
    for (const ReportObjectPtr& object : objects) {
        if (const ReportRow* row = asRow(object)) {
            for (const ReportObjectPtr& cell : row->cells()) {
                if (auto* text = dynamic_cast<const ReportText*>(cell.get()))
                    result.append(text->attributedString().string());
            }
        }
    }
    return result;
}

TEST(ReportPresenter, EmptyDataGiveOnePageWithBothSectionHeads)
{
    const ReportPresenter presenter = laidOut({});
    // An assertion that ends the test, because first() on an empty list of pages would be invalid.
    ASSERT_EQ(presenter.pages().size(), 1);
    const ReportObjectList& page = presenter.pages().first();
    EXPECT_EQ(texts(page),
        QStringList({ u"Milestone History"_s, u"Milestone"_s, u"Document"_s, u"Date"_s, u"Sprint History"_s,
            u"Dodarizoriz"_s, u"Progress"_s, u"Date"_s }));

    // Icon row, title row, heading row and rule, for each section; frames y are bottom edges now.
    struct Expected {
        ReportObjectType type;
        bool header;
        QRectF frame;
    };
    // The y values follow from subtracting heights and gaps from 756: icon row 756 - 90 = 666,
    // title 666 - 40 = 626, then a gap of 20 and the heading row 626 - 20 - 19 = 587, then a gap
    // of 7 and the rule 587 - 7 - 0.5 = 579.5. The head takes 176.5 points in all, and the second
    // section repeats the same steps from 579.5 down to 403.
    const QList<Expected> expected = {
        { ReportObjectType::row, true, QRectF(72, 666, 468, 90) },
        { ReportObjectType::row, true, QRectF(72, 626, 468, 40) },
        { ReportObjectType::row, false, QRectF(72, 587, 468, 19) },
        { ReportObjectType::horizontalLine, false, QRectF(72, 579.5, 468, 0.5) },
        { ReportObjectType::row, true, QRectF(72, 489.5, 468, 90) },
        { ReportObjectType::row, true, QRectF(72, 449.5, 468, 40) },
        { ReportObjectType::row, false, QRectF(72, 410.5, 468, 19) },
        { ReportObjectType::horizontalLine, false, QRectF(72, 403, 468, 0.5) },
    };
    ASSERT_EQ(page.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(page.at(i)->type(), expected.at(i).type) << i;
        EXPECT_EQ(page.at(i)->frame(), expected.at(i).frame) << i;
        // Only rows have a header flag, so the value listed for a rule is not compared.
        if (const ReportRow* row = asRow(page.at(i))) {
            EXPECT_EQ(row->isHeaderRow(), expected.at(i).header) << i;
        }
    }
    // The icon is centred on the page and sits at the bottom of its row.
    const auto* icon = dynamic_cast<const ReportImage*>(asRow(page.at(0))->cells().first().get());
    ASSERT_NE(icon, nullptr);
    // Cell frames are relative to their row: centring 54 points in 468 gives x = (468 - 54) / 2 =
    // 207.
    EXPECT_EQ(icon->frame(), QRectF(207, 0, 54, 54));
    EXPECT_TRUE(icon->image().has_value());
    EXPECT_EQ(dynamic_cast<const ReportHorizontalLine*>(page.at(3).get())->color(), QColor(0xbc, 0xbe, 0xc0));
}

TEST(ReportPresenter, EachEntryAdvancesTheFlowByTwentyFourAndAHalfPoints)
{
    const ReportPresenter presenter = laidOut(milestones(3));
    const ReportObjectList& page = presenter.pages().first();
    // After the head (176.5 points) the cursor is at 579.5.
    for (int i = 0; i < 3; ++i) {
        // The four head objects come first and every entry adds a row and a rule, so entry i sits
        // at 4 + 2i and 5 + 2i.
        const ReportObjectPtr& row = page.at(4 + 2 * i);
        const ReportObjectPtr& rule = page.at(5 + 2 * i);
        // An entry takes 17 points of row, a gap of 7 and a rule of 0.5, which makes 24.5. For i =
        // 0 the row's bottom edge is 579.5 - 17 = 562.5 and the rule lies at 555.
        EXPECT_EQ(row->frame(), QRectF(72, 579.5 - 24.5 * i - 7 - 17 + 7, 468, 17)) << i;
        EXPECT_EQ(rule->frame(), QRectF(72, 579.5 - 24.5 * (i + 1), 468, 0.5)) << i;
    }
}

TEST(ReportPresenter, AnEntryThatWouldReachTheBottomLimitStartsANewPageWithoutRepeatingHeadings)
{
    // Twenty entries bring the cursor down to 89.5; the next row would leave 65.5 points.
    const ReportPresenter twenty = laidOut(milestones(20));
    EXPECT_EQ(twenty.pages().size(), 2);
    EXPECT_EQ(twenty.pages().first().last()->type(), ReportObjectType::horizontalLine);
    EXPECT_EQ(twenty.pages().first().last()->frame().y(), 89.5);
    // The sprint section's icon row does not fit below and opens the second page.
    EXPECT_TRUE(asRow(twenty.pages().at(1).first())->isHeaderRow());

    const ReportPresenter twentyOne = laidOut(milestones(21));
    ASSERT_EQ(twentyOne.pages().size(), 2);
    const ReportObjectPtr& first = twentyOne.pages().at(1).first();
    EXPECT_EQ(first->type(), ReportObjectType::row);
    EXPECT_FALSE(asRow(first)->isHeaderRow());
    // The row hangs directly from the top of the new page: no title or heading row is placed above
    // it, so its bottom edge is 756 - 17 = 739.
    EXPECT_EQ(first->frame(), QRectF(72, 756 - 17, 468, 17));
    EXPECT_EQ(textCell(first, 1)->attributedString().string(), u"Draft 20.fountain"_s);
}

TEST(ReportPresenter, ASectionIconCanEndAPageWhileItsTitleStartsTheNext)
{
    // Fourteen entries leave the cursor at 236.5: room for the icon (90) and 22 points more, but
    // not for the title (60) after it.
    const ReportPresenter presenter = laidOut(milestones(14));
    ASSERT_EQ(presenter.pages().size(), 2);
    const ReportObjectPtr& last = presenter.pages().first().last();
    ASSERT_NE(asRow(last), nullptr);
    EXPECT_EQ(asRow(last)->cells().first()->type(), ReportObjectType::image);
    EXPECT_EQ(texts(presenter.pages().at(1)).first(), u"Sprint History"_s);
}

TEST(ReportPresenter, PaginationBreaksWhenTheCursorWouldComeDownToTheLimit)
{
    struct Case {
        qreal advance;
        bool header;
        int expectedPages;
    };
    // A first rule of 100 points leaves the cursor at 656.
    const QList<Case> cases = {
        { 583, false, 1 }, { 584, false, 2 }, // exactly 72 left: at most 72 breaks
        { 561, true, 1 }, { 562, true, 2 }, // a header also needs 22 points below it
    };
    for (const Case& c : cases) {
        ReportObjectPtr second;
        if (c.header) {
            auto row = std::make_shared<ReportRow>(QRectF(72, 0, 468, c.advance), ReportObjectList());
            row->setHeaderRow(true);
            second = row;
        } else {
            second = std::make_shared<ReportHorizontalLine>(QRectF(72, 0, 468, c.advance), QColor(Qt::black));
        }
        const ReportObjectList objects {
            std::make_shared<ReportHorizontalLine>(QRectF(72, 0, 468, 100), QColor(Qt::black)), second
        };
        const QList<ReportObjectList> pages = ReportLayout::paginate(objects, 22);
        EXPECT_EQ(pages.size(), c.expectedPages) << c.advance << (c.header ? " header" : "");
        // Pagination moves the shared objects themselves, so the frame can be read through the
        // pointer kept here. The object's height is taken off 656 on the first page and off 756 on
        // a fresh one.
        EXPECT_EQ(second->frame().y(), c.expectedPages == 1 ? 656 - c.advance : 756 - c.advance);
    }
    // Without the keep rule a header is placed like any other object.
    auto header = std::make_shared<ReportRow>(QRectF(72, 0, 468, 562), ReportObjectList());
    header->setHeaderRow(true);
    // The same 562 points that broke above now leave 94, because no extra 22 points are asked for.
    EXPECT_EQ(ReportLayout::paginate(
                  { std::make_shared<ReportHorizontalLine>(QRectF(72, 0, 468, 100), QColor()), header })
                  .size(),
        1);
}

TEST(ReportPresenter, FiguresAndDetailsReadAsTheRecordsSay)
{
    const QDateTime older(QDate(2026, 1, 2), QTime(9, 0));
    const QDateTime newer(QDate(2026, 5, 6), QTime(9, 0));
    const ReportPresenter presenter = laidOut(
        { milestone(u"Novel.md"_s, 1000), milestone(u"Script.fountain"_s, 120, Milestone::Units::pages) },
        // The history lists the sprints oldest first; the table shows them newest first.
        { sprint(older, 1799, -12), sprint(newer, 3600, 250) });
    const ReportObjectList& page = presenter.pages().first();
    const QStringList all = texts(page);
    const QStringList expected = { u"1000 words"_s, u"Novel.md"_s,
        ReportLayout::mediumDate(milestone(u""_s).date), u"120 pages"_s, u"Script.fountain"_s,
        ReportLayout::mediumDate(milestone(u""_s).date), u"60 minutes"_s, u"250 words"_s,
        ReportLayout::mediumDate(newer), u"29 minutes"_s, u"-12 words"_s, ReportLayout::mediumDate(older) };
    // With titles and column headings filtered out, what remains is three texts per record:
    // figure, detail and date.
    QStringList entries;
    for (const QString& text : all) {
        if (!QStringList({ u"Milestone History"_s, u"Sprint History"_s, u"Milestone"_s, u"Document"_s,
                             u"Date"_s, u"Dodarizoriz"_s, u"Progress"_s })
                 .contains(text))
            entries.append(text);
    }
    EXPECT_EQ(entries, expected);
    // Both sprints are stamped 09:00, so a time in the text would bring a 9 and a colon together.
    EXPECT_FALSE(
        ReportLayout::mediumDate(older).contains(u"9"_s) && ReportLayout::mediumDate(older).contains(u":"_s))
        << "the date carries no time";

    // The figure: callout size, bold, accent colour, one point below the other cells.
    const ReportObjectPtr& row = page.at(4);
    const ReportText* figure = textCell(row, 0);
    const AttributedString::Attributes attributes = figure->attributedString().attributesAt(0);
    ASSERT_TRUE(attributes.font().has_value());
    EXPECT_EQ(attributes.font()->pointSize(), 9);
    EXPECT_TRUE(attributes.font()->isBold());
    EXPECT_EQ(attributes.foregroundColor(), QColor(0x2f, 0xaa, 0xd1));
    // The three columns share out the row's width: 98 + 287 + 83 = 468, each starting where the
    // one before ends.
    EXPECT_EQ(figure->frame(), QRectF(0, 1, 98, 8));
    EXPECT_EQ(textCell(row, 1)->frame(), QRectF(98, 0, 287, 8));
    EXPECT_EQ(textCell(row, 2)->frame(), QRectF(385, 0, 83, 8));
    const AttributedString::Attributes detail = textCell(row, 1)->attributedString().attributesAt(0);
    EXPECT_EQ(detail.font()->pointSize(), 8);
    EXPECT_FALSE(detail.font()->isBold());
    EXPECT_EQ(detail.paragraphStyle()->minimumLineHeight(), 8);
    EXPECT_EQ(detail.paragraphStyle()->maximumLineHeight(), 8);
}

TEST(ReportPresenter, ALongDocumentNameIsCutToItsColumnAndEndsInAnEllipsis)
{
    const QString longName = u"A very long document name that keeps going well past the column "_s
                             u"set aside for it in the milestone table.fountain"_s;
    const ReportPresenter presenter = laidOut({ milestone(longName), milestone(u"Short.fountain"_s) });
    const ReportObjectList& page = presenter.pages().first();
    const AttributedString cut = textCell(page.at(4), 1)->attributedString();
    ASSERT_TRUE(cut.string().endsWith(QChar(0x2026)));
    // Without the ellipsis the text must be a non-empty, strictly shorter prefix of the name: cut
    // at the end, with nothing altered before it.
    const QString kept = cut.string().chopped(1);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(longName.startsWith(kept));
    EXPECT_LT(kept.size(), longName.size());
    // The ellipsis carries no attributes of its own.
    EXPECT_TRUE(cut.attributesAt(cut.length() - 1).isEmpty());
    // The ellipsis fits on the name's one line; it once could wrap onto a line nobody sees.
    EXPECT_EQ(TextMeasurer::fittingLength(cut, QSizeF(280, 8)), cut.length());
    EXPECT_EQ(TextMeasurer::lines(cut, 287).size(), 1);

    // Index 6 is the second entry's row, after the first entry's row and rule; a name that fits is
    // left whole.
    EXPECT_EQ(textCell(page.at(6), 1)->attributedString().string(), u"Short.fountain"_s);
}

TEST(ReportPresenter, WholeMinutesDropTheFractionAndSurviveOddDurations)
{
    struct Case {
        double seconds;
        qint64 minutes;
    };
    // Fractions are cut towards zero and not rounded down: 1799 / 60 = 29.98 gives 29, and -90 /
    // 60 = -1.5 gives -1. NaN and infinity have no whole number to convert to, so they count as
    // zero.
    const QList<Case> cases = {
        { 1799, 29 },
        { 59.9, 0 },
        { 60, 1 },
        { -90, -1 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { std::numeric_limits<double>::infinity(), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportLayout::wholeMinutes(c.seconds), c.minutes) << c.seconds;
    // 1e300 seconds is far beyond what qint64 holds; the test asks only that the result stays
    // positive and does not wrap or fall to zero.
    EXPECT_GT(ReportLayout::wholeMinutes(1e300), 0);
}

} // namespace ReportPresenterTests
