#include "reports/model/ReportPDFPage.h"
#include "reports/model/ReportColumn.h"
#include "reports/model/ReportHorizontalLine.h"
#include "reports/model/ReportImage.h"
#include "reports/model/ReportRow.h"
#include "reports/model/ReportText.h"

#include "reports/model/RecordingPaintDevice.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tw;
using namespace ReportTestSupport;
using namespace Qt::StringLiterals;

namespace ReportPDFPageTests {

constexpr qreal CardWidth = 95;
constexpr qreal CardHeight = 100;
constexpr qreal SeparatorHeight = 60;

// A row of `count` empty cards at page y `bottom` (already paginated).
std::shared_ptr<ReportRow> cardRow(int count, qreal bottom)
{
    ReportObjectList cells;
    for (int k = 0; k < count; ++k) {
        cells.append(std::make_shared<ReportColumn>(QRectF(CardWidth * k, 0, CardWidth, CardHeight),
            QRectF(CardWidth * k, 0, CardWidth, SeparatorHeight), ReportObjectList()));
    }
    return std::make_shared<ReportRow>(QRectF(72, bottom, 468, CardHeight), cells);
}

std::shared_ptr<ReportRow> headerRow(qreal bottom)
{
    auto row = std::make_shared<ReportRow>(QRectF(72, bottom, 468, 40), ReportObjectList());
    row->setHeaderRow(true);
    return row;
}

// Left edges (page x) of the separators drawn in one pass, grouped by the row they belong to
// (their painter-space top, since every row stands at its own height).
QList<QRectF> drawnSeparators(ReportPDFPage& page)
{
    RecordingPaintDevice device;
    QPainter painter(&device);
    page.draw(painter);
    painter.end();
    return separators(device.engine().fills);
}

QList<qreal> lefts(const QList<QRectF>& rects)
{
    QList<qreal> result;
    for (const QRectF& rect : rects)
        result.append(rect.left());
    return result;
}

TEST(ReportPDFPage, EveryBoxIsTheWholeLetterPage)
{
    ReportPDFPage page({});
    EXPECT_EQ(page.bounds(), QRectF(0, 0, 612, 792));
    EXPECT_EQ(page.columnCount(), 0);
}

TEST(ReportPDFPage, SeparatorsMarkColumnsTwoToFiveOfEachGroupSinceTheLastHeader)
{
    struct Case {
        const char* name;
        ReportObjectList objects;
        QList<qreal> expectedLefts;
    };
    const QList<Case> cases = {
        { "one full row", { cardRow(5, 600) }, { 167, 262, 357, 452 } },
        { "a full row then a partial one", { cardRow(5, 600), cardRow(2, 400) },
            { 167, 262, 357, 452, 167 } },
        // Without a header between them, the second row continues the first's group: its first
        // two cards are columns four and five, the third starts a new group.
        { "two rows of three", { cardRow(3, 600), cardRow(3, 400) }, { 167, 262, 72, 167 } },
        { "a header restarts the count", { cardRow(3, 600), headerRow(500), cardRow(2, 400) },
            { 167, 262, 167 } },
        { "a single card", { cardRow(1, 600) }, {} },
    };
    for (const Case& c : cases) {
        ReportPDFPage page(c.objects);
        EXPECT_EQ(lefts(drawnSeparators(page)), c.expectedLefts) << c.name;
    }
}

TEST(ReportPDFPage, SeparatorRunsUpFromTheRowBottomInGrey)
{
    ReportPDFPage page({ cardRow(2, 600) });
    RecordingPaintDevice device;
    QPainter painter(&device);
    page.draw(painter);
    painter.end();
    const QList<QRectF> found = separators(device.engine().fills);
    ASSERT_EQ(found.size(), 1);
    // Page space (600 .. 660, y up) is painter space 132 .. 192 (y down).
    EXPECT_EQ(found.first(), QRectF(167, 792 - 660, 0.5, 60));
}

// A page whose last row of cards is not full used to start its next drawing pass with the count
// left over from the previous one, so showing and then saving moved the separators.
TEST(ReportPDFPage, ASecondPassDrawsTheSameSeparators)
{
    for (int count : { 1, 2, 3, 4, 6, 7 }) {
        ReportObjectList rows;
        for (int drawn = 0; drawn < count; drawn += 5)
            rows.append(cardRow(std::min(5, count - drawn), 600 - 150 * (drawn / 5)));
        ReportPDFPage page(rows);
        const QList<QRectF> first = drawnSeparators(page);
        const QList<QRectF> second = drawnSeparators(page);
        EXPECT_EQ(second, first) << count << " cards";
    }
}

TEST(ReportPDFPage, TextsAndImagesOutsideRowsAreNotDrawn)
{
    AttributedString text(u"Loose"_s);
    ReportPDFPage page({ std::make_shared<ReportText>(QRectF(72, 600, 100, 20), text),
        std::make_shared<ReportImage>(u"milestone"_s, QRectF(72, 500, 36, 36)),
        std::make_shared<ReportHorizontalLine>(QRectF(72, 400, 468, 0.5), QColor(Qt::red)) });
    RecordingPaintDevice device;
    QPainter painter(&device);
    page.draw(painter);
    painter.end();
    EXPECT_TRUE(device.engine().texts.isEmpty());
    EXPECT_TRUE(device.engine().images.isEmpty());
    ASSERT_EQ(device.engine().fills.size(), 1);
    EXPECT_EQ(device.engine().fills.first().rect, QRectF(72, 792 - 400.5, 468, 0.5));
    EXPECT_EQ(device.engine().fills.first().color, QColor(Qt::red));
}

TEST(ReportPDFPage, AMissingImageDrawsNothingAndLeavesTheOtherCells)
{
    const auto missing = std::make_shared<ReportImage>(u"no such artwork"_s, QRectF(0, 0, 36, 36));
    EXPECT_FALSE(missing->image().has_value());
    const auto present = std::make_shared<ReportImage>(u"milestone"_s, QRectF(100, -10, 36, 36));
    ASSERT_TRUE(present->image().has_value());
    EXPECT_EQ(present->image()->deviceIndependentSize(), QSizeF(36, 36));

    ReportPDFPage page({ std::make_shared<ReportRow>(QRectF(72, 500, 468, 50),
        ReportObjectList { missing,
            std::make_shared<ReportText>(QRectF(0, 0, 200, 10), AttributedString(u"Kept"_s)), present }) });
    RecordingPaintDevice device;
    QPainter painter(&device);
    page.draw(painter);
    painter.end();
    ASSERT_EQ(device.engine().images.size(), 1);
    // Cell x is added to the row's x; cell y is subtracted from the row's bottom edge.
    EXPECT_EQ(device.engine().images.first().target, QRectF(172, 792 - (510 + 36), 36, 36));
    EXPECT_FALSE(device.engine().texts.isEmpty());
}

TEST(ReportPDFPage, ColumnCellsArePlacedFromTheRowAndColumnAndRulesFillTheirCell)
{
    const auto rule = std::make_shared<ReportHorizontalLine>(QRectF(0, -50, 95, 0.5), QColor(Qt::blue));
    const auto column = std::make_shared<ReportColumn>(
        QRectF(190, 0, 95, 100), QRectF(190, 0, 95, 60), ReportObjectList { rule });
    ReportPDFPage page(
        { std::make_shared<ReportRow>(QRectF(72, 300, 468, 100), ReportObjectList { column }) });
    RecordingPaintDevice device;
    QPainter painter(&device);
    page.draw(painter);
    painter.end();
    ASSERT_EQ(device.engine().fills.size(), 1);
    EXPECT_EQ(device.engine().fills.first().rect, QRectF(72 + 190, 792 - 350.5, 95, 0.5));
    EXPECT_EQ(device.engine().fills.first().color, QColor(Qt::blue));
}

} // namespace ReportPDFPageTests
