/*
 * Checks the functions that turn a document's count, goal, units and milestones into what the
 * statistics panel displays: the ring, the unit words, the range to count, the milestone list and
 * its labels, the popover's anchor and the number read from the goal field. The earlier tests pass
 * plain values and compare what comes back, so they need neither a document nor a window. The last
 * two work on a real Document, because resetGoal() and applyGoal() change its goal and its edited
 * state. Where they set a goal themselves, they clear the change count afterwards, so an edited
 * document can only be the work of the call under test.
 */
#include "progress/model/StatisticsPanelModel.h"

#include "documents/Document.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace StatisticsPanelModelTests {

using namespace tw;
using namespace Qt::StringLiterals;
using Status = ProgressCircleStatus;

struct RingCase {
    int count;
    int goal;
    WordCountUnits units;
    Status status;
    double progress;
};

TEST(StatisticsPanelModelTest, RingFollowsCountAgainstGoal)
{
    // Below the goal, progress is count over goal: 400 / 1000 = 0.4. Past it, progress is the
    // excess over the goal, (1500 - 1000) / 1000 = 0.5. A word goal met exactly is already a
    // success with a full ring. A goal of 0 has to give 0.0 rather than the result of a division
    // by zero.
    const RingCase cases[] = {
        { 400, 1000, WordCountUnits::Words, Status::active, 0.4 },
        { 1000, 1000, WordCountUnits::Words, Status::success, 1.0 },
        { 1500, 1000, WordCountUnits::Words, Status::success, 0.5 },
        // A page goal met exactly stays active at full; two pages past it is a fifth of another.
        { 10, 10, WordCountUnits::Pages, Status::active, 1.0 },
        { 12, 10, WordCountUnits::Pages, Status::success, 0.2 },
        { 0, 0, WordCountUnits::Pages, Status::active, 0.0 },
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " of " << c.goal);
        const StatisticsPanelModel::Ring ring = StatisticsPanelModel::ring(true, c.count, c.goal, c.units);
        EXPECT_EQ(ring.status, c.status);
        EXPECT_DOUBLE_EQ(ring.progress, c.progress);
        EXPECT_TRUE(ring.resetButtonShown);
    }
    // With false as the first argument the count of 400 leaves no trace: the result equals a
    // default-constructed Ring.
    EXPECT_EQ(
        StatisticsPanelModel::ring(false, 400, 0, WordCountUnits::Words), StatisticsPanelModel::Ring {});
}

TEST(StatisticsPanelModelTest, UnitTextIsSingularOnlyForOne)
{
    EXPECT_EQ(StatisticsPanelModel::unitsText(WordCountUnits::Words, 1), u"word"_s);
    EXPECT_EQ(StatisticsPanelModel::unitsText(WordCountUnits::Words, 2), u"words"_s);
    EXPECT_EQ(StatisticsPanelModel::unitsText(WordCountUnits::Pages, 1), u"page"_s);
    EXPECT_EQ(StatisticsPanelModel::unitsText(WordCountUnits::Pages, 3), u"pages"_s);
    // Zero takes the plural, so a rule of "plural above one" would fail here.
    EXPECT_EQ(StatisticsPanelModel::unitsText(WordCountUnits::Words, 0), u"words"_s);
}

TEST(StatisticsPanelModelTest, SelectionPastTheEndIsCutAtTheText)
{
    // The second number of a Range is a length, not an end: a range of 40 starting at 6 in a text
    // of 10 keeps 10 - 6 = 4.
    EXPECT_EQ(StatisticsPanelModel::countableRange(Range(2, 3), 10), Range(2, 3));
    EXPECT_EQ(StatisticsPanelModel::countableRange(Range(6, 40), 10), Range(6, 4));
    // A range that starts at the end of the text, is empty or is the not-found value leaves
    // nothing to count, and the result is nullopt rather than an empty range.
    EXPECT_EQ(StatisticsPanelModel::countableRange(Range(10, 5), 10), std::nullopt);
    EXPECT_EQ(StatisticsPanelModel::countableRange(Range(3, 0), 10), std::nullopt);
    EXPECT_EQ(StatisticsPanelModel::countableRange(Range::notFound(), 10), std::nullopt);
}

// Dates the milestone in March 2024, so `day` must be 1 to 31, and in UTC, so the day read back
// does not depend on the machine's zone. The count is goal * day: from day 2 on it differs from
// the goal, which shows whether a text was made from the one or the other.
Milestone milestoneOnDay(int day, int goal = 1000)
{
    Milestone milestone;
    milestone.date = QDateTime(QDate(2024, 3, day), QTime(9, 0), QTimeZone::utc());
    milestone.filename = QStringLiteral("Draft.fountain");
    milestone.goal = goal;
    milestone.count = goal * day;
    return milestone;
}

TEST(StatisticsPanelModelTest, ListsTheFiveNewestMilestonesNewestFirst)
{
    // The days are shuffled, so neither the given order nor its reverse passes; days 2 and 1 are
    // the ones left out.
    const QList<Milestone> seven = { milestoneOnDay(3), milestoneOnDay(7), milestoneOnDay(1),
        milestoneOnDay(5), milestoneOnDay(2), milestoneOnDay(6), milestoneOnDay(4) };
    const QList<Milestone> listed = StatisticsPanelModel::newestMilestones(seven);
    QList<int> days;
    for (const Milestone& milestone : listed)
        days.append(milestone.date.date().day());
    EXPECT_EQ(days, (QList<int> { 7, 6, 5, 4, 3 }));
    EXPECT_TRUE(StatisticsPanelModel::newestMilestones({}).isEmpty());
}

TEST(StatisticsPanelModelTest, MilestoneCountShowsTheGoalGroupedByLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The count of this milestone is 25 * 2 = 50, so "25 pages" can only come from the goal.
    Milestone pages = milestoneOnDay(2, 25);
    pages.units = Milestone::Units::pages;
    EXPECT_EQ(StatisticsPanelModel::milestoneCountString(milestoneOnDay(1), english), u"1,000 words"_s);
    EXPECT_EQ(StatisticsPanelModel::milestoneCountString(milestoneOnDay(2), english), u"1,000 words"_s);
    EXPECT_EQ(StatisticsPanelModel::milestoneCountString(pages, english), u"25 pages"_s);
}

TEST(StatisticsPanelModelTest, MilestoneRingLabelIsShortAndNeverOverstatesTheGoal)
{
    // Digits are cut, not rounded: 1999 gives 1.9K where rounding would give 2K, and 123456 gives
    // 123K without a decimal. A zero decimal is dropped, and the "p" for pages follows the K.
    const struct {
        int goal;
        Milestone::Units units;
        const char16_t* label;
    } cases[] = {
        { 0, Milestone::Units::words, u"0" },
        { 999, Milestone::Units::words, u"999" },
        { 1000, Milestone::Units::words, u"1K" },
        { 1999, Milestone::Units::words, u"1.9K" },
        { 2500, Milestone::Units::words, u"2.5K" },
        { 50000, Milestone::Units::words, u"50K" },
        { 123456, Milestone::Units::words, u"123K" },
        { 1500000, Milestone::Units::words, u"1.5M" },
        { 120, Milestone::Units::pages, u"120p" },
        { 1000, Milestone::Units::pages, u"1Kp" },
    };
    for (const auto& entry : cases) {
        Milestone milestone = milestoneOnDay(1, entry.goal);
        milestone.units = entry.units;
        EXPECT_EQ(StatisticsPanelModel::milestoneShortLabel(milestone), QString::fromUtf16(entry.label))
            << entry.goal;
    }
}

TEST(StatisticsPanelModelTest, GoalPopoverHangsNearTheRingsMiddle)
{
    // A popover below the anchor: just above the ring's middle with a goal, just under it without.
    EXPECT_EQ(StatisticsPanelModel::goalPopoverAnchor(QSize(100, 80), 500), QRect(0, -10, 100, 40));
    // QRect::bottom() is top + height - 1, hence the + 1. The lower edge lies at -10 + 40 = 30
    // with a goal and at 12 + 40 = 52 without, on either side of the middle at 80 / 2 = 40.
    EXPECT_EQ(StatisticsPanelModel::goalPopoverAnchor(QSize(100, 80), 500).bottom() + 1, 30);
    EXPECT_EQ(StatisticsPanelModel::goalPopoverAnchor(QSize(100, 80), 0), QRect(0, 12, 100, 40));
    EXPECT_EQ(StatisticsPanelModel::goalPopoverAnchor(QSize(100, 80), 0).bottom() + 1, 52);
}

TEST(StatisticsPanelModelTest, GoalFieldReadsWholeNumbersOnly)
{
    // The minus sign survives, and text without a number reads as 0. Given to applyGoal(), neither
    // sets a goal, since it removes the goal for 0 and for negative values.
    EXPECT_EQ(StatisticsPanelModel::goalFieldValue(u"500"_s), 500);
    EXPECT_EQ(StatisticsPanelModel::goalFieldValue(u"-3"_s), -3);
    EXPECT_EQ(StatisticsPanelModel::goalFieldValue(u""_s), 0);
    EXPECT_EQ(StatisticsPanelModel::goalFieldValue(u"many"_s), 0);
}

TEST(StatisticsPanelModelTest, RemovingTheGoalMarksTheDocumentEdited)
{
    auto document = Document::make();
    document->setWordCountGoal(1000);
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    ASSERT_FALSE(document->isDocumentEdited());

    StatisticsPanelModel::resetGoal(*document);
    EXPECT_FALSE(document->wordCountGoal().has_value());
    EXPECT_TRUE(document->isDocumentEdited());

    // With no goal to remove nothing changed.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    StatisticsPanelModel::resetGoal(*document);
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST(StatisticsPanelModelTest, ClosingThePopoverSetsOrRemovesTheGoal)
{
    auto document = Document::make();
    // The last argument selects the unit: 1 for pages, 0 for words.
    StatisticsPanelModel::applyGoal(*document, 12, 1);
    EXPECT_EQ(document->wordCountGoal(), 12);
    EXPECT_EQ(document->wordCountUnits(), WordCountUnits::Pages);
    EXPECT_TRUE(document->isDocumentEdited());

    // Removing the goal still applies the unit argument: pages were set above, words are expected
    // here.
    for (int value : { 0, -4 }) {
        document->setWordCountGoal(300);
        document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        StatisticsPanelModel::applyGoal(*document, value, 0);
        EXPECT_FALSE(document->wordCountGoal().has_value()) << value;
        EXPECT_EQ(document->wordCountUnits(), WordCountUnits::Words);
        EXPECT_TRUE(document->isDocumentEdited()) << value;
    }
}

} // namespace StatisticsPanelModelTests
