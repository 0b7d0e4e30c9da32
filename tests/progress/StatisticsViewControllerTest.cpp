/*
 * Tests the statistics panel against real documents: the goal and its ring, the milestone list,
 * the popovers and the count of the selection. Most tests build a document, show a panel for it
 * through showPanel, change one of the two and compare what the widgets display with what the
 * document holds. Counts do not reach the panel by themselves in these tests; they are set on the
 * document and then read by an explicit processStatsAnalysis or analyzePageCount. The milestone
 * table's controller is also run alone on a bare table, where its columns and cell views can be
 * varied.
 */
#include "progress/StatisticsViewController.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/Progress.h"
#include "platform/widgets/SceneRegistry.h"
#include "progress/GoalPopoverController.h"
#include "progress/MilestoneView.h"
#include "progress/MilestonesTableViewController.h"
#include "progress/StatsPopoverViewController.h"
#include "progress/model/StatisticsPanelModel.h"
#include "reports/model/ReportLayout.h"
#include "ui/AquaTextField.h"
#include "ui/ColoredCellView.h"
#include "ui/GoalCancel.h"
#include "ui/PopUpButton.h"
#include "ui/ProgressCircle.h"
#include "ui/TWPopover.h"
#include "ui/model/ColorContrast.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"

#include "support/TestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tw;

namespace StatisticsViewControllerTests {

// The popovers' scenes, registered apart from the shared registry.
SceneRegistry& scenes()
{
    // Built on the first call and then shared by the tests, since the panels receive its address
    // and it has to outlive them.
    static SceneRegistry registry = [] {
        SceneRegistry made;
        StatisticsViewController::registerScenes(made);
        return made;
    }();
    return registry;
}

// Builds a panel in a fixed order: scenes, report callback and document are set before the view is
// first asked for. It returns once the view counts as appeared, so callers can check widgets at
// once. The panel gets a raw pointer, so the caller keeps the document alive.
std::unique_ptr<StatisticsViewController> showPanel(Document* document)
{
    auto panel = std::make_unique<StatisticsViewController>();
    panel->setSceneRegistry(&scenes());
    panel->setOpenReport([] {});
    panel->setRepresentedObject(document);
    panel->view()->resize(260, 600);
    panel->view()->show();
    // An ASSERT macro returns without a value and would not compile in a function that returns the
    // panel, so a timeout is only recorded here.
    EXPECT_TRUE(TestSupport::waitFor([&] { return panel->isViewAppeared(); }));
    return panel;
}

TEST(StatisticsViewControllerTest, GoalShowsWithItsUnitAndResetMarksTheDocumentEdited)
{
    const auto document = Document::make();
    const auto panel = showPanel(document.get());
    // Without a goal the panel offers the label for setting one in place of the goal itself.
    // Visibility is asked relative to the panel's view, so it does not depend on the state of
    // windows above it.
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
    for (const Case& c : cases) {
        // The second argument is the chosen item of the unit list, 0 for words and 1 for pages.
        // The number decides between singular and plural, so 1 with item 1 reads "page".
        panel->takeGoal(c.field, c.item);
        EXPECT_EQ(panel->unitsField()->text(), c.units);
        EXPECT_EQ(panel->wordCountGoalField()->text(), c.field);
        EXPECT_TRUE(panel->goalStackView()->isVisibleTo(panel->view()));
        EXPECT_TRUE(panel->goalResetButton()->isVisibleTo(panel->view()));
    }

    // The goals taken above may have marked the document edited, so the mark is cleared to show
    // that resetGoal sets it itself.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    panel->resetGoal();
    EXPECT_FALSE(document->wordCountGoal().has_value());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(panel->goalStackView()->isVisibleTo(panel->view()));
    EXPECT_FALSE(panel->goalResetButton()->isVisibleTo(panel->view()));
    EXPECT_TRUE(panel->setGoalLabel()->isVisibleTo(panel->view()));

    // A goal typed as text clears it.
    panel->takeGoal(QStringLiteral("12"), 0);
    // The 12 before it makes sure there is a goal to lose; without it the checks below would pass
    // even if the text were ignored.
    panel->takeGoal(QStringLiteral("lots"), 0);
    EXPECT_FALSE(document->wordCountGoal().has_value());
    EXPECT_FALSE(panel->goalStackView()->isVisibleTo(panel->view()));
}

TEST(StatisticsViewControllerTest, ListsTheNewestFiveMilestones)
{
    const auto document = Document::make();
    QList<Milestone> milestones;
    // Seven milestones on consecutive days are two more than the list shows, so the ones of 1 and
    // 2 May have to drop out.
    for (int day = 1; day <= 7; ++day) {
        Milestone milestone;
        milestone.date = QDateTime(QDate(2024, 5, day), QTime(10, 0), QTimeZone::utc());
        milestone.goal = 1000;
        milestone.count = 1000 * day;
        milestones.append(milestone);
    }
    document->setMilestones(milestones);
    const auto panel = showPanel(document.get());
    const auto rows = panel->milestoneRows();
    // The size is asserted because first() and last() below need a list that is not empty.
    ASSERT_EQ(rows.size(), qsizetype(StatisticsPanelModel::ListedMilestones));
    EXPECT_EQ(rows.first().first, ReportLayout::mediumDate(milestones[6].date));
    // The list runs from newest to oldest: index 6 is 7 May in the first row, index 2 is 3 May in
    // the fifth.
    EXPECT_EQ(rows.last().first, ReportLayout::mediumDate(milestones[2].date));
    EXPECT_EQ(rows.first().second, StatisticsPanelModel::milestoneCountString(milestones[6]));
    EXPECT_FALSE(panel->milestonesPlaceholder()->isVisibleTo(panel->view()));

    // The table shows the same rows in coloured cells: dates in the text colour, goals in the
    // count colour.
    QTableWidget* table = panel->milestonesTable();
    ASSERT_EQ(table->rowCount(), 5);
    // Column 0 holds the ring, 1 the date and 2 the goal. One cell is taken from the first row and
    // one from the last, so both ends of the table are compared with the rows.
    auto* date = qobject_cast<ColoredCellView*>(table->cellWidget(0, 1));
    auto* count = qobject_cast<ColoredCellView*>(table->cellWidget(4, 2));
    ASSERT_TRUE(date && count);
    // Each row starts with the milestone's ring in the platform red, labelled with its goal.
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* ring
            = table->cellWidget(row, 0) ? table->cellWidget(row, 0)->findChild<MilestoneView*>() : nullptr;
        ASSERT_TRUE(ring) << row;
        // The ring shows the goal of 1000 in short form, not the count, which differs from row to
        // row.
        EXPECT_EQ(ring->text(), QStringLiteral("1K"));
        EXPECT_EQ(ring->color(), QColor(255, 0, 0));
        EXPECT_EQ(ring->textColor(), panel->milestonesTableViewController()->textColor());
    }
    EXPECT_EQ(date->findChild<QLabel*>()->text(), rows.first().first);
    EXPECT_EQ(count->findChild<QLabel*>()->text(), rows.last().second);
    const MilestonesTableViewController& controller = *panel->milestonesTableViewController();
    EXPECT_EQ(date->textColor(), controller.textColor());
    EXPECT_EQ(count->textColor(), controller.countColor());
    EXPECT_EQ(controller.textColor(), panel->theme()->sidebarTextColor());
    // The count colour is the theme's accent where it reads on the sidebar; Classic's orange
    // does not (2.7:1), so the count takes the sidebar's text colour.
    ASSERT_EQ(panel->theme()->name(), u"Classic");
    EXPECT_EQ(controller.countColor(), panel->theme()->sidebarTextColor());

    const auto empty = Document::make();
    const auto emptyPanel = showPanel(empty.get());
    EXPECT_TRUE(emptyPanel->milestoneRows().isEmpty());
    EXPECT_EQ(emptyPanel->milestonesTable()->rowCount(), 0);
    // With nothing to list, the placeholder takes the place of the table; exactly one of the two
    // is visible.
    EXPECT_FALSE(emptyPanel->milestonesTable()->isVisibleTo(emptyPanel->view()));
    EXPECT_TRUE(emptyPanel->milestonesPlaceholder()->isVisibleTo(emptyPanel->view()));
}

// The ring of the panel for a word goal against the document's count, and for a page goal
// against the finished build's page count.
TEST(StatisticsViewControllerTest, GoalRingFollowsTheCountsOfTheDocument)
{
    using Status = ProgressCircleStatus;
    const auto document = Document::make();
    document->setWordCountGoal(1000);
    const auto panel = showPanel(document.get());
    // Below the goal the ring shows the share reached, 400 / 1000 = 0.4. Reaching it exactly is
    // already a success with a full ring. Beyond it the ring starts over with the excess: (1500 -
    // 1000) / 1000 = 0.5.
    const struct {
        int words;
        Status status;
        double progress;
    } wordCases[] = {
        { 400, Status::active, 0.4 },
        { 1000, Status::success, 1.0 },
        { 1500, Status::success, 0.5 },
    };
    for (const auto& c : wordCases) {
        document->setWordCount(c.words);
        // Setting the count on the document is followed by this call, which brings the label and
        // the ring up to date.
        panel->processStatsAnalysis();
        EXPECT_EQ(panel->actualWordCountLabel()->text(), QString::number(c.words));
        EXPECT_EQ(panel->progressIndicator()->status(), c.status) << c.words;
        EXPECT_DOUBLE_EQ(panel->progressIndicator()->progress(), c.progress) << c.words;
    }
    // The count takes the secondary colour once the goal is reached.
    panel->updateColors();
    EXPECT_EQ(panel->actualWordCountLabel()->palette().color(QPalette::WindowText),
        ThemePalette::goalCount(*panel->theme(), true));

    panel->takeGoal(QStringLiteral("10"), 1);
    // The build consists of a single unit, so a completed count of 0 means still running and 1
    // means finished.
    const auto build = Progress::create(1);
    document->setProgress(build);
    // Pages differ from words at the goal itself: 10 of 10 pages fill the ring but stay active. 12
    // pages are a success, and the ring shows the excess, (12 - 10) / 10 = 0.2.
    const struct {
        int pages;
        Status status;
        double progress;
    } pageCases[] = {
        { 10, Status::active, 1.0 },
        { 12, Status::success, 0.2 },
    };
    for (const auto& c : pageCases) {
        document->setPageCount(c.pages);
        // A build still running leaves the count alone.
        build->setCompletedUnitCount(0);
        panel->analyzePageCount();
        // The document already has the new page count here. In the second round the field still
        // shows the 10 of the first, so a value taken too early would be noticed.
        EXPECT_NE(panel->pageCountField()->text(), QString::number(c.pages));
        build->setCompletedUnitCount(1);
        panel->analyzePageCount();
        EXPECT_EQ(panel->pageCountField()->text(), QString::number(c.pages));
        EXPECT_EQ(panel->actualWordCountLabel()->text(), QString::number(c.pages));
        EXPECT_EQ(panel->progressIndicator()->status(), c.status) << c.pages;
        EXPECT_DOUBLE_EQ(panel->progressIndicator()->progress(), c.progress) << c.pages;
    }
}

// The goal popover opens with the document's goal, and closing it hands the field and the unit to
// the document; only one popover of the panel is open at a time.
TEST(StatisticsViewControllerTest, GoalPopoverShowsTheGoalAndSetsItOnClosing)
{
    const auto document = Document::make();
    document->setWordCountGoal(500);
    // Pages is not the first item of the unit list, so the index checked below shows that the
    // document's unit was really carried over.
    document->setWordCountUnits(WordCountUnits::Pages);
    const auto panel = showPanel(document.get());

    panel->showGoalInputPopover();
    // Asserted, not expected, because the next line reaches through the popover.
    ASSERT_TRUE(panel->popoverIsOpen());
    auto* goal = qobject_cast<GoalPopoverController*>(panel->popover()->contentViewController());
    ASSERT_TRUE(goal);
    // The field and the unit list are read only after the view has appeared, when the goal has
    // been filled in.
    ASSERT_TRUE(TestSupport::waitFor([&] { return goal->isViewAppeared(); }));
    EXPECT_EQ(goal->goalField()->text(), u"500");
    EXPECT_EQ(goal->dropDown()->currentIndex(), 1);
    EXPECT_EQ(goal->popover(), panel->popover());

    // A help button while the goal popover is open does nothing.
    panel->showReadingTimeHelp(panel->readingTimeHelpButton());
    EXPECT_EQ(panel->popover()->contentViewController(), goal);

    goal->goalField()->setText(QStringLiteral("1200"));
    // Field and unit both change, so the checks after closing can tell new values from the old 500
    // pages.
    goal->dropDown()->setCurrentIndex(0);
    // Setting the goal directly may have left the document edited; with the mark cleared, only the
    // closing can set it again.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    goal->finishedEditing();
    EXPECT_FALSE(panel->popoverIsOpen());
    EXPECT_EQ(document->wordCountGoal(), 1200);
    EXPECT_EQ(document->wordCountUnits(), WordCountUnits::Words);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(panel->wordCountGoalField()->text(), u"1200");
    EXPECT_EQ(panel->unitsField()->text(), u"words");

    // Without a goal the field keeps the scene's content and the words item is chosen; a
    // negative number removes the goal.
    panel->resetGoal();
    panel->showGoalInputPopover();
    // The controller is asked for again from the popover now open; the pointer taken from the
    // first one is not reused.
    goal = qobject_cast<GoalPopoverController*>(panel->popover()->contentViewController());
    ASSERT_TRUE(goal);
    ASSERT_TRUE(TestSupport::waitFor([&] { return goal->isViewAppeared(); }));
    EXPECT_TRUE(goal->goalField()->text().isEmpty());
    EXPECT_EQ(goal->dropDown()->currentIndex(), 0);
    goal->goalField()->setText(QStringLiteral("-5"));
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    goal->finishedEditing();
    // The popover opened without a goal, so the negative number must not create one either.
    EXPECT_FALSE(document->wordCountGoal().has_value());
    EXPECT_FALSE(panel->goalStackView()->isVisibleTo(panel->view()));
}

// The goal and help popovers are coloured as the document's theme: black text on a light theme,
// as before, and light text on a dark one, where black could not be read.
TEST(StatisticsViewControllerTest, PopoversTakeTheThemesColours)
{
    // An exact text colour is required only for Classic. Midnight leaves it open and is held to
    // the contrast alone.
    const struct {
        const char* file;
        std::optional<QColor> text;
    } cases[] = {
        { ":/Default Themes/Classic.theme", QColor(Qt::black) },
        { ":/Default Themes/Midnight.theme", std::nullopt },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        const auto document = Document::make();
        // The theme is loaded before the panel is made, so the panel and its popovers are coloured
        // from it from the start.
        ThemeController::forDocument(*document)->loadThemeFile(QString::fromUtf8(row.file));
        const auto panel = showPanel(document.get());
        const Theme& theme = *panel->theme();
        panel->showGoalInputPopover();
        auto* goal = qobject_cast<GoalPopoverController*>(panel->popover()->contentViewController());
        ASSERT_TRUE(goal);
        // This is a copy taken while the goal popover is open; the help popover's text is measured
        // against the same background further down.
        const QPalette palette = panel->popover()->palette();
        EXPECT_EQ(palette.color(QPalette::Window), theme.sidebarBackgroundColor());
        EXPECT_GE(ColorContrast::ratio(goal->textColor(), palette.color(QPalette::Window)), 4.5);
        if (row.text) {
            EXPECT_EQ(goal->textColor(), *row.text);
        }
        // The goal popover has to be closed first, because a help button does nothing while
        // another popover is open.
        goal->finishedEditing();

        panel->showDifficultyHelp(panel->difficultyHelpButton());
        auto* help = qobject_cast<StatsPopoverViewController*>(panel->popover()->contentViewController());
        ASSERT_TRUE(help);
        EXPECT_GE(ColorContrast::ratio(help->textColor(), palette.color(QPalette::Window)), 4.5);
    }
}

TEST(StatisticsViewControllerTest, HelpPopoversShowTheirScene)
{
    const auto document = Document::make();
    const auto panel = showPanel(document.get());
    const struct {
        // Both help methods have the same signature, so a member pointer lets the two buttons run
        // through the same checks.
        void (StatisticsViewController::*show)(QWidget*);
        QWidget* button;
        QString text;
    } cases[] = {
        { &StatisticsViewController::showDifficultyHelp, panel->difficultyHelpButton(),
            StatsPopoverViewController::difficultyHelpText() },
        { &StatisticsViewController::showReadingTimeHelp, panel->readingTimeHelpButton(),
            StatsPopoverViewController::readingTimeHelpText() },
    };
    for (const auto& c : cases) {
        (panel.get()->*c.show)(c.button);
        ASSERT_TRUE(panel->popoverIsOpen());
        auto* help = qobject_cast<StatsPopoverViewController*>(panel->popover()->contentViewController());
        ASSERT_TRUE(help);
        EXPECT_EQ(help->textLabel()->text(), c.text);
        EXPECT_EQ(help->textColor(), QColor(Qt::black));
        // A second button while it is open does nothing.
        panel->showGoalInputPopover();
        EXPECT_EQ(panel->popover()->contentViewController(), help);
        // Closing is part of the loop's contract: with this popover still open, the next case's
        // button would be ignored and its text check would fail.
        panel->popover()->performClose();
        EXPECT_FALSE(panel->popoverIsOpen());
    }
}

// A cell view of another class is not used: the cell stays empty.
TEST(StatisticsViewControllerTest, MilestoneCellsOfAnotherClassAreNotUsed)
{
    const auto document = Document::make();
    Milestone milestone;
    milestone.date = QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc());
    milestone.goal = 1000;
    document->setMilestones({ milestone });
    // The controller works here without a panel, so the test decides which columns the table has.
    MilestonesTableViewController controller;
    QTableWidget table(0, 3);
    const QString columns[] = { MilestonesTableViewController::dateColumn(),
        MilestonesTableViewController::countColumn(), QStringLiteral("Other") };
    for (int index = 0; index < 3; ++index) {
        auto* header = new QTableWidgetItem;
        // Each column is named in the user role of its header item, and this happens before the
        // table is handed over. The table takes ownership of the items.
        header->setData(Qt::UserRole, columns[index]);
        table.setHorizontalHeaderItem(index, header);
    }
    controller.setTableView(&table);
    controller.setDocument(document.get());
    controller.updateMilestones();
    controller.updateColors();
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_TRUE(qobject_cast<ColoredCellView*>(table.cellWidget(0, 0)));
    EXPECT_TRUE(qobject_cast<ColoredCellView*>(table.cellWidget(0, 1)));
    // The third column has an unknown name, so its row exists but this cell gets no view.
    EXPECT_EQ(table.cellWidget(0, 2), nullptr);
    // The object for the unknown column still carries a text colour, red, which stands apart from
    // the theme's colours.
    EXPECT_EQ(
        controller.objectValue(QStringLiteral("Other"), 0).value(QStringLiteral("textColor")).value<QColor>(),
        QColor(Qt::red));
    // A missing column name gives an empty object even though row 0 exists.
    EXPECT_TRUE(controller.objectValue(std::nullopt, 0).isEmpty());

    // A plain QLabel is not a ColoredCellView, so after the reload even the date column, which had
    // a view before, is left without one.
    controller.setCellViewFactory([](const QString&) { return new QLabel; });
    controller.reloadData();
    EXPECT_EQ(table.cellWidget(0, 0), nullptr);

    // Once the document is gone the list is empty.
    controller.setDocument(nullptr);
    controller.updateMilestones();
    EXPECT_TRUE(controller.dataSource().isEmpty());
}

TEST(StatisticsViewControllerTest, CountsTheSelectionAndCutsARangePastTheEnd)
{
    const auto document = Document::make();
    document->textStorage()->setString(QStringLiteral("one two three four"));
    const auto panel = showPanel(document.get());
    // With nothing selected the field shows an em dash, not 0.
    EXPECT_EQ(panel->selectedWordCount()->text(), u"\u2014");

    // The count arrives later through the event loop, so the spy is in place before the selection
    // changes.
    QSignalSpy shown(panel.get(), &StatisticsViewController::selectedWordCountShown);
    // From "three" to far past the end of the text.
    document->setSelectedRange(Range(8, 500));
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(panel->selectedWordCount()->text(), u"2");

    // An empty range needs no counting: the dash is back as soon as the call returns, without a
    // wait.
    document->setSelectedRange(Range(3, 0));
    EXPECT_EQ(panel->selectedWordCount()->text(), u"\u2014");
}

} // namespace StatisticsViewControllerTests
