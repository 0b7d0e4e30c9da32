/*
 * Checks how a sprint record turns into a table row and how the history table follows its source.
 * The first test calls the static row conversion directly, without a controller. The second gives
 * the controller a callback over a local list captured by reference, so changing the list and
 * sending viewWillAppear is enough to feed it new records.
 */
#include "progress/SprintHistoryViewController.h"
#include "progress/model/SprintHistoryTable.h"

#include <QTableWidget>

#include <gtest/gtest.h>

using namespace tw;

namespace SprintHistoryViewControllerTests {

TEST(SprintHistoryTable, WholeMinutesTruncatedWithTheirUnit)
{
    const QDateTime date(QDate(2026, 3, 9), QTime(21, 15));
    const struct {
        double seconds;
        qint64 minutes;
        const char* units;
    } cases[] = {
        { 0, 0, "minutes" }, { 59.9, 0, "minutes" }, { 60, 1, "minute" },
        { 119.5, 1, "minute" }, // truncated, not rounded
        { 120, 2, "minutes" }, { 1530, 25, "minutes" }, { 7200, 120, "minutes" }, // never carried into hours
    };
    for (const auto& c : cases) {
        const QVariantMap row = SprintHistoryTable::rowObject({ date, c.seconds, 500 });
        EXPECT_EQ(row.value(QStringLiteral("duration")).toLongLong(), c.minutes) << c.seconds;
        EXPECT_EQ(row.value(QStringLiteral("units")).toString(), QString::fromLatin1(c.units)) << c.seconds;
        EXPECT_EQ(row.value(QStringLiteral("date")).toDateTime(), date);
    }
}

TEST(SprintHistoryViewController, ReadsTheWholeHistoryEachTimeItShows)
{
    const QDateTime older(QDate(2026, 3, 8), QTime(9, 0));
    const QDateTime newer(QDate(2026, 3, 9), QTime(9, 0));
    QList<SprintRecord> history { { newer, 60, 10 } };
    SprintHistoryViewController controller([&] { return history; });
    controller.view();
    ASSERT_EQ(controller.tableView()->rowCount(), 1);
    // 60 seconds is the smallest length that gives a whole minute, and exactly one takes the
    // singular unit.
    EXPECT_EQ(controller.tableView()->item(0, 1)->text(), u"1 minute");

    history = { { newer, 1500, 10 }, { older, 90, 3 } };
    controller.viewWillAppear();
    ASSERT_EQ(controller.numberOfRows(), 2);
    ASSERT_EQ(controller.tableView()->rowCount(), 2);
    EXPECT_EQ(controller.tableView()->item(0, 1)->text(), u"25 minutes");
    // 90 seconds cuts down to 1 minute, so this row is singular while the 1500 seconds above it
    // read 25 minutes.
    EXPECT_EQ(controller.tableView()->item(1, 1)->text(), u"1 minute");
    EXPECT_EQ(controller.objectValue(1).value(QStringLiteral("date")).toDateTime(), older);
    // Two records fill rows 0 and 1, so row 2 is the first past the end and must give an empty
    // map.
    EXPECT_TRUE(controller.objectValue(2).isEmpty());
}

} // namespace SprintHistoryViewControllerTests
