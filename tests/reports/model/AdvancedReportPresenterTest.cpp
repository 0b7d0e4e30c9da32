/*
 * Checks how milestone and sprint records become positioned report pages, and which column
 * separators those pages draw. Builder functions make numbered records, laidOut runs assembly and
 * pagination on them, and cast helpers reach from the resulting rows into cards and texts. The
 * last two tests hand a finished page to ReportPDFPage and read the fills back from a recording
 * device. Page y grows upwards in points, so a row's frame y is its bottom edge. The helpers
 * return raw pointers into the presenter's objects, so the presenter has to outlive them.
 */
#include "reports/model/AdvancedReportPresenter.h"
#include "platform/TextMeasurer.h"
#include "reports/model/ReportColumn.h"
#include "reports/model/ReportHorizontalLine.h"
#include "reports/model/ReportImage.h"
#include "reports/model/ReportLayout.h"
#include "reports/model/ReportPDFPage.h"
#include "reports/model/ReportRow.h"
#include "reports/model/ReportText.h"

#include "reports/model/RecordingPaintDevice.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tw;
using namespace ReportTestSupport;
using namespace Qt::StringLiterals;

namespace AdvancedReportPresenterTests {

// Dates rise with the index for up to 28 records; the modulo keeps the day within April, so a 29th
// record would fall on 1 April again.
QList<Milestone> milestones(int count)
{
    QList<Milestone> result;
    for (int i = 0; i < count; ++i) {
        Milestone milestone;
        milestone.date = QDateTime(QDate(2026, 4, 1 + i % 28), QTime(8, 0));
        milestone.filename = u"Chapter %1.md"_s.arg(i + 1);
        milestone.goal = 500 * (i + 1);
        milestone.count = milestone.goal;
        result.append(milestone);
    }
    return result;
}

// Dates rise here too, so for up to 28 records the last one is the newest. Durations are in
// seconds from 1500 up, and 1500 is 25 minutes.
QList<SprintRecord> sprints(int count)
{
    QList<SprintRecord> result;
    for (int i = 0; i < count; ++i)
        result.append(
            SprintRecord { QDateTime(QDate(2026, 6, 1 + i % 28), QTime(7, i % 60)), 1500.0 + i, 100 + i });
    return result;
}

// Milestones are assembled before sprints, which puts their section first in the flow, and
// pagination comes last because it works on the assembled objects. Without a second argument the
// sprint section is a title with no cards.
AdvancedReportPresenter laidOut(const QList<Milestone>& m, const QList<SprintRecord>& s = {})
{
    AdvancedReportPresenter presenter;
    presenter.assembleMilestones(m);
    presenter.assembleDodarIzorizs(s);
    presenter.paginate();
    return presenter;
}

const ReportRow* asRow(const ReportObjectPtr& object)
{
    return dynamic_cast<const ReportRow*>(object.get());
}

// Needs an object that is a row with a cell at this index, since the row cast is not checked here.
// The result is null when that cell is not a column.
const ReportColumn* card(const ReportObjectPtr& row, int index)
{
    return dynamic_cast<const ReportColumn*>(asRow(row)->cells().at(index).get());
}

// Gives an empty string for card rows and for objects that are not rows, so a misplaced title
// shows up as a failed comparison. A header row must have its text in the first cell.
QString titleOf(const ReportObjectPtr& object)
{
    const ReportRow* row = asRow(object);
    if (!row || !row->isHeaderRow())
        return QString();
    return dynamic_cast<const ReportText*>(row->cells().first().get())->attributedString().string();
}

// Page x of each card of a row.
QList<qreal> cardLefts(const ReportObjectPtr& row)
{
    QList<qreal> result;
    // Cell x is relative to the row, so cards 95 wide in a row at 72 start at 72, 167, 262, 357
    // and 452.
    for (const ReportObjectPtr& cell : asRow(row)->cells())
        result.append(row->frame().x() + cell->frame().x());
    return result;
}

TEST(AdvancedReportPresenter, SevenMilestonesFormRowsOfFiveAndTwo)
{
    const AdvancedReportPresenter presenter = laidOut(milestones(7));
    const ReportObjectList& page = presenter.pages().first();
    EXPECT_EQ(titleOf(page.at(0)), u"Milestone History"_s);
    EXPECT_EQ(cardLefts(page.at(1)), QList<qreal>({ 72, 167, 262, 357, 452 }));
    EXPECT_EQ(cardLefts(page.at(2)), QList<qreal>({ 72, 167 }));
    // The fifth card ends seven points past the 468-point row; the card width is kept.
    EXPECT_EQ(page.at(1)->frame().x() + card(page.at(1), 4)->frame().right(), 547);
    EXPECT_EQ(titleOf(page.at(3)), u"Sprint History"_s);
    EXPECT_EQ(page.size(), 4);
}

TEST(AdvancedReportPresenter, CardsStackTheirCellsAtTheDocumentedElevations)
{
    struct Case {
        const char* name;
        qreal height;
        QList<std::pair<qreal, qreal>> cells; // bottom and top above the row's bottom edge
        // Equal to the bottom of the first cell in both cases, so the separator ends where that
        // cell begins.
        qreal separatorHeight;
    };
    const QList<Case> cases = {
        { "milestone", 116.9,
            { { 80.9, 116.9 }, { 53.9, 73.9 }, { 53.4, 53.9 }, { 14.4, 44.8 }, { 1.9, 10.9 } }, 80.9 },
        { "sprint", 95.5, { { 59.5, 95.5 }, { 32.5, 52.5 }, { 32.0, 32.5 }, { 5.5, 21.5 }, { -3.5, 5.5 } },
            59.5 },
    };
    const AdvancedReportPresenter presenter = laidOut(milestones(1), sprints(1));
    const ReportObjectList& objects = presenter.objects();
    ASSERT_EQ(objects.size(), 4);
    for (const Case& c : cases) {
        // The conversion to std::string makes this compare text; two const char pointers would
        // compare addresses.
        const ReportObjectPtr& row = objects.at(c.name == std::string("milestone") ? 1 : 3);
        EXPECT_NEAR(row->frame().height(), c.height, 1e-9) << c.name;
        const ReportColumn* column = card(row, 0);
        ASSERT_EQ(column->cells().size(), c.cells.size()) << c.name;
        for (qsizetype i = 0; i < c.cells.size(); ++i) {
            // Cell y is an offset downwards from the row's bottom edge, while the height extends
            // upwards. A frame y of -80.9 with height 36 therefore spans 80.9 to 116.9, and the
            // sprint's last cell starts 3.5 below the edge.
            const QRectF frame = column->cells().at(i)->frame();
            EXPECT_NEAR(-frame.y(), c.cells.at(i).first, 1e-9) << c.name << " cell " << i;
            EXPECT_NEAR(-frame.y() + frame.height(), c.cells.at(i).second, 1e-9) << c.name << " cell " << i;
        }
        EXPECT_NEAR(column->separatorFrame().height(), c.separatorHeight, 1e-9) << c.name;
        // 29.5 is (95 - 36) / 2, the offset that centres a 36-point cell in a 95-point card.
        EXPECT_EQ(column->cells().at(0)->frame().x(), 29.5) << c.name;
        EXPECT_EQ(column->cells().at(2)->type(), ReportObjectType::horizontalLine) << c.name;
    }
    // The flow: title 100, milestone row 136.9, title 100, sprint row 115.5.
    const ReportObjectList& page = presenter.pages().first();
    // A row's y is the cursor minus its height: content starts at 756 and the title is 80 high.
    // Another 20 points of spacing bring the cursor to 656.
    EXPECT_EQ(page.at(0)->frame().y(), 756 - 80);
    EXPECT_NEAR(page.at(1)->frame().y(), 656 - 116.9, 1e-9);
    EXPECT_NEAR(page.at(2)->frame().y(), 656 - 136.9 - 80, 1e-9);
    EXPECT_NEAR(page.at(3)->frame().y(), 656 - 136.9 - 100 - 95.5, 1e-9);
}

TEST(AdvancedReportPresenter, FiguresAreColouredAndOnlyTheMilestoneFigureIsBold)
{
    // 1799 seconds is one second short of half an hour, so the expected 29 shows that minutes are
    // rounded down. The negative word count must keep its sign.
    const AdvancedReportPresenter presenter
        = laidOut(milestones(1), { SprintRecord { QDateTime(QDate(2026, 1, 1), QTime(1, 0)), 1799, -12 } });
    const ReportObjectList& objects = presenter.objects();
    struct Case {
        qsizetype row;
        QString figure;
        QString detail;
        bool bold;
    };
    const QList<Case> cases = {
        { 1, u"500 words"_s, u"Chapter 1.md"_s, true },
        { 3, u"29 minutes"_s, u"-12 words"_s, false },
    };
    for (const Case& c : cases) {
        const ReportColumn* column = card(objects.at(c.row), 0);
        const auto* figure = dynamic_cast<const ReportText*>(column->cells().at(1).get());
        EXPECT_EQ(figure->attributedString().string(), c.figure);
        const AttributedString::Attributes attributes = figure->attributedString().attributesAt(0);
        EXPECT_EQ(attributes.font()->pointSize(), 13);
        EXPECT_EQ(attributes.font()->isBold(), c.bold) << c.figure.toStdString();
        EXPECT_EQ(attributes.foregroundColor(), QColor(0x2f, 0xaa, 0xd1));
        EXPECT_EQ(attributes.paragraphStyle()->alignment(), ParagraphStyle::Alignment::Center);
        EXPECT_EQ(attributes.paragraphStyle()->maximumLineHeight(), 13);
        EXPECT_EQ(dynamic_cast<const ReportText*>(column->cells().at(3).get())->attributedString().string(),
            c.detail);
    }
    // The milestone's date is in the system font at medium weight.
    const auto* date = dynamic_cast<const ReportText*>(card(objects.at(1), 0)->cells().at(4).get());
    ASSERT_TRUE(date);
    const std::optional<FontSpec> dateFont = date->attributedString().attributesAt(0).font();
    ASSERT_TRUE(dateFont);
    EXPECT_TRUE(dateFont->isSystemFont());
    EXPECT_TRUE(dateFont->isMediumWeight());
    EXPECT_FALSE(dateFont->isBold());
    EXPECT_EQ(dateFont->pointSize(), 9);
    // Covers the conversion as well: the medium weight must survive into the QFont that Qt draws
    // with.
    EXPECT_EQ(dateFont->toQFont().weight(), QFont::Medium);
    const QString title = dynamic_cast<const ReportText*>(asRow(objects.at(0))->cells().first().get())
                              ->attributedString()
                              .string();
    EXPECT_EQ(title, u"Milestone History"_s);
}

TEST(AdvancedReportPresenter, ADocumentNameLongerThanTwoLinesEndsInAnEllipsis)
{
    QList<Milestone> list = milestones(2);
    list[0].filename
        = u"An extremely long document name that goes on and on beyond any reasonable column width.fountain"_s;
    const AdvancedReportPresenter presenter = laidOut(list);
    const ReportColumn* first = card(presenter.objects().at(1), 0);
    const ReportColumn* second = card(presenter.objects().at(1), 1);
    const auto name = [](const ReportColumn* column) {
        return dynamic_cast<const ReportText*>(column->cells().at(3).get())->attributedString();
    };
    const AttributedString cut = name(first);
    ASSERT_TRUE(cut.string().endsWith(QChar(0x2026)));
    // Without its ellipsis the text must be a prefix of the original, so the cut is at the end and
    // not in the middle.
    EXPECT_TRUE(list[0].filename.startsWith(cut.string().chopped(1)));
    EXPECT_LT(cut.length(), list[0].filename.size());
    // Name and ellipsis stay within the card's two lines.
    EXPECT_EQ(TextMeasurer::lines(cut, first->cells().at(3)->frame().width()).size(), 2);
    // The taller lines cover the whole name, the ellipsis included.
    for (qsizetype i : { qsizetype(0), cut.length() - 1 }) {
        ASSERT_TRUE(cut.attributesAt(i).paragraphStyle().has_value()) << i;
        EXPECT_NEAR(cut.attributesAt(i).paragraphStyle()->maximumLineHeight(), 11.7, 1e-9) << i;
    }
    EXPECT_EQ(name(second).string(), u"Chapter 2.md"_s);
}

TEST(AdvancedReportPresenter, EmptyDataGiveOnePageWithTheTwoTitles)
{
    // Titles are assembled even when a section has no records, so pagination still has something
    // to put on a page.
    const AdvancedReportPresenter presenter = laidOut({});
    ASSERT_EQ(presenter.pages().size(), 1);
    ASSERT_EQ(presenter.pages().first().size(), 2);
    EXPECT_EQ(titleOf(presenter.pages().first().at(0)), u"Milestone History"_s);
    EXPECT_EQ(titleOf(presenter.pages().first().at(1)), u"Sprint History"_s);
}

TEST(AdvancedReportPresenter, ASectionTitleMayStandAloneAtTheFootOfAPage)
{
    // Three rows of milestone cards leave the cursor at 245.3: the sprint title fits, its first
    // row of cards does not.
    const AdvancedReportPresenter presenter = laidOut(milestones(15), sprints(6));
    ASSERT_EQ(presenter.pages().size(), 2);
    EXPECT_EQ(titleOf(presenter.pages().first().last()), u"Sprint History"_s);
    const ReportObjectList& second = presenter.pages().at(1);
    // Six sprints make a row of five and a row of one; the section title is not repeated above
    // them.
    EXPECT_EQ(second.size(), 2);
    EXPECT_NEAR(second.first()->frame().y(), 756 - 95.5, 1e-9);
    // Newest sprint first.
    const auto* figure = dynamic_cast<const ReportText*>(card(second.first(), 0)->cells().at(1).get());
    // The six sprints last 1500 to 1505 seconds and would all read 25 minutes, so the date below
    // is what proves the order.
    EXPECT_EQ(figure->attributedString().string(), u"25 minutes"_s);
    const auto* date = dynamic_cast<const ReportText*>(card(second.first(), 0)->cells().at(4).get());
    EXPECT_EQ(date->attributedString().string(), ReportLayout::mediumDate(sprints(6).last().date));
}

// The separators of a rendered grid page, drawn twice as the window does (shown, then saved).
TEST(AdvancedReportPresenter, TheGridPagesSeparatorsAreTheSameInEveryPass)
{
    const AdvancedReportPresenter presenter = laidOut(milestones(7), sprints(3));
    // One page object serves all the passes, so a column count left over inside it would show up
    // as moved separators.
    ReportPDFPage page(presenter.pages().first());
    QList<QList<QRectF>> passes;
    for (int pass = 0; pass < 3; ++pass) {
        RecordingPaintDevice device;
        QPainter painter(&device);
        page.draw(painter);
        painter.end();
        passes.append(separators(device.engine().fills));
    }
    QList<qreal> lefts;
    for (const QRectF& rect : passes.first())
        lefts.append(rect.left());
    // Milestones: columns two to five of the first row and column two of the second; sprints
    // (after their title) columns two and three.
    EXPECT_EQ(lefts, QList<qreal>({ 167, 262, 357, 452, 167, 167, 262 }));
    for (const QRectF& rect : passes.first())
        EXPECT_EQ(rect.width(), 0.5);
    EXPECT_EQ(passes.at(1), passes.first());
    EXPECT_EQ(passes.at(2), passes.first());
}

// A continuation page starts with cards, not a title; its partial last row must not shift the
// separators of the next pass.
TEST(AdvancedReportPresenter, AContinuationPageKeepsItsSeparatorsInEveryPass)
{
    const AdvancedReportPresenter presenter = laidOut(milestones(15), sprints(6));
    ASSERT_EQ(presenter.pages().size(), 2);
    ReportPDFPage page(presenter.pages().at(1));
    // A header row at the top would restart the column count and hide anything left over from the
    // previous pass.
    ASSERT_FALSE(asRow(page.objects().first())->isHeaderRow());
    QList<QList<qreal>> passes;
    for (int pass = 0; pass < 2; ++pass) {
        RecordingPaintDevice device;
        QPainter painter(&device);
        page.draw(painter);
        painter.end();
        QList<qreal> lefts;
        for (const QRectF& rect : separators(device.engine().fills))
            lefts.append(rect.left());
        passes.append(lefts);
    }
    // The sixth card stands alone in its row and has no separator. If a count of one were carried
    // into the next pass, the first card would become column two and the first row would give 72,
    // 167, 262 and 357.
    EXPECT_EQ(passes.first(), QList<qreal>({ 167, 262, 357, 452 }));
    EXPECT_EQ(passes.at(1), passes.first());
}

} // namespace AdvancedReportPresenterTests
