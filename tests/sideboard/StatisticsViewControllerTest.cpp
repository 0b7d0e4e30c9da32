/*
 * Puts the statistics panel in front of a live Document and checks what its labels show for the
 * word goal, the milestones and the selection. A test prepares the document, has showPanel bind
 * and show a panel for it, then changes the goal through the panel or the selection through the
 * document and reads the widgets back. The panel holds a plain pointer's worth of access to the
 * document, so each test declares the document first and it outlives the panel.
 */
#include "sideboard/StatisticsViewController.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "panels/model/StatisticsPanelModel.h"
#include "ui/GoalCancel.h"

#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tw;

namespace StatisticsViewControllerTests {

// Borrows the document; the caller keeps it alive. A panel that has not appeared in time is still
// returned, because EXPECT_TRUE records the failure without leaving the function.
std::unique_ptr<StatisticsViewController> showPanel(Document* document)
{
    auto panel = std::make_unique<StatisticsViewController>();
    panel->setOpenReport([] {});
    panel->setRepresentedObject(document);
    panel->view()->resize(260, 600);
    panel->view()->show();
    EXPECT_TRUE(TestSupport::waitFor([&] { return panel->isViewAppeared(); }));
    return panel;
}

TEST(StatisticsViewControllerTest, GoalShowsWithItsUnitAndResetMarksTheDocumentEdited)
{
    const auto document = Document::make();
    const auto panel = showPanel(document.get());
    EXPECT_FALSE(panel->goalStackView()->isVisibleTo(panel->view()));
    EXPECT_TRUE(panel->setGoalLabel()->isVisibleTo(panel->view()));

    struct Case {
        QString field;
        int item;
        QString units;
    } const cases[] = {
        { QStringLiteral("1"), 0, QStringLiteral("word") },
        { QStringLiteral("2"), 0, QStringLiteral("words") },
        { QStringLiteral("1"), 1, QStringLiteral("page") },
        { QStringLiteral("3"), 1, QStringLiteral("pages") },
    };
    // The cases share one panel, so each goal replaces the previous one. Item 0 counts words and
    // item 1 pages, and a goal of 1 takes the singular unit.
    for (const Case& c : cases) {
        panel->takeGoal(c.field, c.item);
        EXPECT_EQ(panel->unitsField()->text(), c.units);
        EXPECT_EQ(panel->wordCountGoalField()->text(), c.field);
        EXPECT_TRUE(panel->goalStackView()->isVisibleTo(panel->view()));
        EXPECT_TRUE(panel->goalResetButton()->isVisibleTo(panel->view()));
    }

    // Clears the change count first, so that the edited state checked below can come from
    // resetGoal alone.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    panel->resetGoal();
    EXPECT_FALSE(document->wordCountGoal().has_value());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(panel->goalStackView()->isVisibleTo(panel->view()));
    EXPECT_FALSE(panel->goalResetButton()->isVisibleTo(panel->view()));
    EXPECT_TRUE(panel->setGoalLabel()->isVisibleTo(panel->view()));

    // A goal typed as text clears it.
    panel->takeGoal(QStringLiteral("12"), 0);
    // The goal of 12 set just before gives this call something to clear.
    panel->takeGoal(QStringLiteral("lots"), 0);
    EXPECT_FALSE(document->wordCountGoal().has_value());
    EXPECT_FALSE(panel->goalStackView()->isVisibleTo(panel->view()));
}

TEST(StatisticsViewControllerTest, ListsTheNewestFiveMilestones)
{
    const auto document = Document::make();
    QList<Milestone> milestones;
    for (int day = 1; day <= 7; ++day) {
        Milestone milestone;
        milestone.date = QDateTime(QDate(2024, 5, day), QTime(10, 0), QTimeZone::utc());
        milestone.goal = 1000;
        milestone.count = 1000 * day;
        milestones.append(milestone);
    }
    // Set before the panel exists, so the rows come from loading the document. Of days 1 to 7,
    // appended oldest first, the list runs from day 7 down to day 3.
    document->setMilestones(milestones);
    const auto panel = showPanel(document.get());
    const auto rows = panel->milestoneRows();
    ASSERT_EQ(rows.size(), qsizetype(StatisticsPanelModel::ListedMilestones));
    EXPECT_EQ(rows.first().first, QLocale().toString(QDate(2024, 5, 7), QLocale::ShortFormat));
    EXPECT_EQ(rows.last().first, QLocale().toString(QDate(2024, 5, 3), QLocale::ShortFormat));
    EXPECT_FALSE(panel->milestonesPlaceholder()->isVisibleTo(panel->view()));

    const auto empty = Document::make();
    const auto emptyPanel = showPanel(empty.get());
    EXPECT_TRUE(emptyPanel->milestoneRows().isEmpty());
    EXPECT_TRUE(emptyPanel->milestonesPlaceholder()->isVisibleTo(emptyPanel->view()));
}

TEST(StatisticsViewControllerTest, CountsTheSelectionAndCutsARangePastTheEnd)
{
    const auto document = Document::make();
    document->textStorage()->setString(QStringLiteral("one two three four"));
    const auto panel = showPanel(document.get());
    EXPECT_EQ(panel->selectedWordCount()->text(), u"\u2014");

    // The spy must exist before the selection changes. QSignalSpy::wait needs an emission during
    // the wait, so the count has to arrive later, through the event loop.
    QSignalSpy shown(panel.get(), &StatisticsViewController::selectedWordCountShown);
    // From "three" to far past the end of the text.
    document->setSelectedRange(Range(8, 500));
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(panel->selectedWordCount()->text(), u"2");

    // An empty selection shows the dash at once, with no signal to wait for.
    document->setSelectedRange(Range(3, 0));
    EXPECT_EQ(panel->selectedWordCount()->text(), u"\u2014");
}

} // namespace StatisticsViewControllerTests
