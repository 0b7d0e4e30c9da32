/*
 * Shows a document's counts, goal ring and milestones in the sideboard, and lets the user set or
 * reset the goal. viewWillAppear() takes over the goal and colours, and viewDidAppear() connects
 * to the document's signals, which lead to processStatsAnalysis() and analyzePageCount(). Those
 * write the labels and the ring, then a short timer gathers the colour updates. The goal used for
 * progress is read back from its label, so that label must be filled first. One popover serves the
 * goal input and both help texts, and viewWillDisappear() ends the observing.
 */
#include "progress/StatisticsViewController.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/Progress.h"
#include "platform/widgets/SceneRegistry.h"
#include "progress/GoalPopoverController.h"
#include "progress/MilestonesTableViewController.h"
#include "progress/StatsPopoverViewController.h"
#include "progress/model/StatisticsPanelModel.h"
#include "progress/model/WordCountOperation.h"
#include "sideboard/SideboardScenes.h"
#include "ui/ActionButton.h"
#include "ui/AquaTextField.h"
#include "ui/ContainerView.h"
#include "ui/GoalCancel.h"
#include "ui/PopUpButton.h"
#include "ui/ProgressCircle.h"
#include "ui/TWPopover.h"
#include "ui/model/ColorContrast.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemePalette.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tw {

namespace {

// A burst of changes repaints once, this long after the last.
constexpr int colorRefreshMilliseconds = 100;

// Stands in the selection field while nothing is selected, so that an empty selection does not
// look like a count of 0.
const QString& noCount()
{
    static const QString dash = QStringLiteral("\u2014");
    return dash;
}

QLabel* makeField(QWidget* parent)
{
    auto* field = new QLabel(parent);
    // Lets the user select and copy the shown value, which a plain label does not allow.
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return field;
}

// A caption with a small "?" button that opens a help popover.
QWidget* captionWithHelp(const QString& caption, QWidget* parent, QToolButton*& button)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(caption, row));
    // Handed out through the reference so the caller can connect it. The row stays its owner.
    button = new QToolButton(row);
    button->setText(QStringLiteral("?"));
    button->setAutoRaise(true);
    button->setToolTip(QCoreApplication::translate("StatisticsViewController", "What does this mean?"));
    layout->addWidget(button);
    layout->addStretch();
    return row;
}

} // namespace

void StatisticsViewController::registerScenes(SceneRegistry& registry, std::function<void()> openReport)
{
    const QString& storyboard = SideboardScenes::storyboard();
    registry.registerScene(storyboard, QStringLiteral("Statistics"), [openReport] {
        auto panel = std::make_unique<StatisticsViewController>();
        panel->setOpenReport(openReport);
        return std::unique_ptr<QObject>(std::move(panel));
    });
    // The panel's goal and help popovers.
    SideboardScenes::registerPanel<GoalPopoverController>(registry, GoalPopoverController::sceneIdentifier());
    // Both help scenes use the same controller class and differ only in identifier and text.
    registry.registerScene(storyboard, StatsPopoverViewController::difficultySceneIdentifier(), [] {
        return std::unique_ptr<QObject>(
            new StatsPopoverViewController(StatsPopoverViewController::difficultyHelpText()));
    });
    registry.registerScene(storyboard, StatsPopoverViewController::readingTimeSceneIdentifier(), [] {
        return std::unique_ptr<QObject>(
            new StatsPopoverViewController(StatsPopoverViewController::readingTimeHelpText()));
    });
}

StatisticsViewController::StatisticsViewController(QObject* parent)
    : SideboardChildViewController(parent)
{
    // Starting a running single-shot timer begins its wait anew. Changes at 0, 40 and 90 ms
    // therefore lead to one timeout at about 190 ms.
    m_colorUpdateTimer.setSingleShot(true);
    m_colorUpdateTimer.setInterval(colorRefreshMilliseconds);
    connect(&m_colorUpdateTimer, &QTimer::timeout, this, &StatisticsViewController::updateColors);
    // Selection counts run one at a time, so a new count does not compete with an older one that
    // is still winding down after its cancel.
    m_selectedWordCountQueue.setMaxConcurrentOperationCount(1);
    m_sceneRegistry = &SceneRegistry::shared();
    // Made here and not in loadView(), so milestoneRows() and the other calls to it have an object
    // to work with before a view exists.
    m_milestonesTableViewController = new MilestonesTableViewController(this);
}

StatisticsViewController::~StatisticsViewController()
{
    // Observers and connections are removed first, so no document signal reaches a panel that is
    // partly destroyed. The running count is cancelled next, and its completion also checks that
    // the panel still exists.
    stopObserving();
    m_selectedWordCountQueue.cancelAllOperations();
    // The popover goes with the view, after this part of the panel is gone.
    if (m_popover)
        m_popover->disconnect(this);
}

QString StatisticsViewController::placeholderText()
{
    return QStringLiteral("These are the Statistics for your document.");
}

void StatisticsViewController::loadView()
{
    auto* view = new ContainerView;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(12, 12, 12, 0);

    m_progressIndicator = new ProgressCircle(view);
    m_progressIndicator->setToolTip(tr("Click to set a goal"));
    column->addWidget(m_progressIndicator, 0, Qt::AlignHCenter);

    m_setGoalButton = new ActionButton(view);
    m_setGoalButton->setText(tr("Set Goal"));
    m_setGoalButton->setAction([this] { showGoalInputPopover(); });
    column->addWidget(m_setGoalButton, 0, Qt::AlignHCenter);

    m_setGoalLabel = new QLabel(tr("Set a goal to track your progress."), view);
    m_setGoalLabel->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_setGoalLabel);

    m_goalStackView = new QWidget(view);
    auto* goalRow = new QHBoxLayout(m_goalStackView);
    goalRow->setContentsMargins(0, 0, 0, 0);
    m_actualWordCountLabel = makeField(m_goalStackView);
    m_wordCountGoalField = makeField(m_goalStackView);
    m_unitsField = makeField(m_goalStackView);
    goalRow->addStretch();
    goalRow->addWidget(m_actualWordCountLabel);
    goalRow->addWidget(new QLabel(tr("of"), m_goalStackView));
    goalRow->addWidget(m_wordCountGoalField);
    goalRow->addWidget(m_unitsField);
    goalRow->addStretch();
    column->addWidget(m_goalStackView);

    m_goalResetButton = new GoalCancel(view);
    m_goalResetButton->setFixedSize(16, 16);
    m_goalResetButton->setAction([this] { resetGoal(); });
    column->addWidget(m_goalResetButton, 0, Qt::AlignHCenter);

    auto* counts = new QFormLayout;
    m_wordCountField = makeField(view);
    m_pageCountField = makeField(view);
    m_readingTimeLabel = makeField(view);
    m_selectedWordCount = makeField(view);
    m_selectedWordCount->setText(noCount());
    QToolButton* difficultyHelp = nullptr;
    QToolButton* readingTimeHelp = nullptr;
    // The help button beside the word count opens the difficulty text, so the variable and the
    // caption carry different names.
    counts->addRow(captionWithHelp(tr("Words"), view, difficultyHelp), m_wordCountField);
    counts->addRow(tr("Pages"), m_pageCountField);
    counts->addRow(captionWithHelp(tr("Reading Time"), view, readingTimeHelp), m_readingTimeLabel);
    connect(difficultyHelp, &QToolButton::clicked, this,
        [this, difficultyHelp] { showDifficultyHelp(difficultyHelp); });
    connect(readingTimeHelp, &QToolButton::clicked, this,
        [this, readingTimeHelp] { showReadingTimeHelp(readingTimeHelp); });
    // Kept as members only so that updateColors() can colour the "?" glyphs. The view owns the
    // buttons.
    m_difficultyHelpButton = difficultyHelp;
    m_readingTimeHelpButton = readingTimeHelp;
    counts->addRow(tr("Selected Words"), m_selectedWordCount);
    column->addLayout(counts);

    column->addWidget(new QLabel(tr("Milestones"), view));
    m_milestonesTable = new QTableWidget(0, 3, view);
    const QString columns[] = { MilestonesTableViewController::ringColumn(),
        MilestonesTableViewController::dateColumn(), MilestonesTableViewController::countColumn() };
    const QString titles[] = { tr("Milestone"), tr("Date"), tr("Goal") };
    for (int index = 0; index < 3; ++index) {
        auto* header = new QTableWidgetItem(titles[index]);
        // The column's identifier travels in the header item's user data. The header row is
        // hidden, but its items must stay for that data to remain available.
        header->setData(Qt::UserRole, columns[index]);
        m_milestonesTable->setHorizontalHeaderItem(index, header);
    }
    m_milestonesTable->horizontalHeader()->hide();
    m_milestonesTable->verticalHeader()->hide();
    m_milestonesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The ring keeps its own size; the date and the goal share what is left.
    m_milestonesTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_milestonesTable->horizontalHeader()->resizeSection(0, MilestonesTableViewController::ringCellSize);
    m_milestonesTable->verticalHeader()->setDefaultSectionSize(MilestonesTableViewController::ringCellSize);
    m_milestonesTable->setShowGrid(false);
    m_milestonesTable->setFrameShape(QFrame::NoFrame);
    m_milestonesTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_milestonesTable->setFocusPolicy(Qt::NoFocus);
    m_milestonesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_milestonesTable->setAttribute(Qt::WA_TranslucentBackground);
    m_milestonesTable->viewport()->setAutoFillBackground(false);
    column->addWidget(m_milestonesTable);
    m_milestonesPlaceholder = new QLabel(tr("No milestones yet."), view);
    column->addWidget(m_milestonesPlaceholder);
    // The table and its placeholder are handed over once the columns are set up, so the milestones
    // controller never sees a half-built table.
    m_milestonesTableViewController->setTableView(m_milestonesTable);
    m_milestonesTableViewController->setMilestonesPlaceholder(m_milestonesPlaceholder);
    m_viewAllMilestonesButton = new ActionButton(view);
    m_viewAllMilestonesButton->setText(tr("View All"));
    m_viewAllMilestonesButton->setAction([this] { viewAllMilestones(); });
    column->addWidget(m_viewAllMilestonesButton, 0, Qt::AlignHCenter);
    column->addStretch();
    column->addWidget(makeBottomBar(view));
    setView(view);

    // One popover for the panel's life; each showing gets new content.
    m_popover = new TWPopover(view);
    // Two moments matter in closing: willClose comes while the content is still there to be read,
    // and didClose then allows the next popover to open.
    connect(m_popover, &Popover::willClose, this, &StatisticsViewController::popoverWillClose);
    connect(m_popover, &Popover::didClose, this, &StatisticsViewController::popoverDidClose);
}

void StatisticsViewController::viewDidLoad()
{
    SideboardChildViewController::viewDidLoad();
    if (ActivatableButton* button = exportButton())
        button->setEnabled(true);
    placeholderView()->setText(placeholderText());
    placeholderView()->setHidden(true);
    // The panel starts in its no-goal state. viewWillAppear() changes that when the document has a
    // goal other than 0.
    m_unitsField->setHidden(true);
    showGoal(false);
}

void StatisticsViewController::viewWillAppear()
{
    SideboardChildViewController::viewWillAppear();
    Document* shown = document();
    // The milestones controller is told even when there is no document, so it does not go on
    // working with the previous one.
    m_milestonesTableViewController->setDocument(shown);
    m_milestonesTableViewController->updateColors();
    m_milestonesTableViewController->updateMilestones();
    if (!shown)
        return;
    // The goal label is filled here, before viewDidAppear() starts the analysis that reads the
    // goal from it.
    if (const std::optional<int> goal = shown->wordCountGoal())
        updateWordCountFieldWithGoal(*goal, shown->wordCountUnits());
    updateGoalVisibility();
    updateColors();
    m_observers.append(NotificationCenter::defaultCenter().addObserver(
        NotificationName::forceDocumentReload(), shown, this, [this](const Notification&) {
            // The document is asked for again when the notice arrives and is not captured, so the
            // handler works with whatever the panel shows at that time.
            Document* reloaded = document();
            if (!reloaded)
                return;
            if (const std::optional<int> goal = reloaded->wordCountGoal())
                updateWordCountFieldWithGoal(*goal, reloaded->wordCountUnits());
            updateGoalVisibility();
            updateColors();
            m_milestonesTableViewController->updateColors();
            m_milestonesTableViewController->updateMilestones();
        }));
}

void StatisticsViewController::viewDidAppear()
{
    SideboardChildViewController::viewDidAppear();
    // The page count gets a first try here, since buildFinished may have been sent before the
    // panel was shown.
    analyzePageCount();
    Document* shown = document();
    if (!shown)
        return;
    m_observed = shown;
    // Both update signals and the first fill share this step. The connections are kept in a list
    // so stopObserving() can end them, and a second appearance without a disappearance between
    // would add them twice.
    const auto refresh = [this] {
        processStatsAnalysis();
        updateMilestones();
    };
    m_connections.append(connect(shown, &Document::statsDidUpdateChanged, this, refresh));
    m_connections.append(connect(shown, &Document::documentDidUpdateChanged, this, refresh));
    m_connections.append(
        connect(shown, &Document::selectedRangeChanged, this, &StatisticsViewController::selectionChanged));
    m_connections.append(
        connect(shown, &Document::buildFinished, this, &StatisticsViewController::analyzePageCount));
    // Binding takes the document's current values over at once.
    refresh();
    selectionChanged();
}

void StatisticsViewController::viewWillDisappear()
{
    SideboardChildViewController::viewWillDisappear();
    stopObserving();
}

// Ends all that viewWillAppear() and viewDidAppear() began. The lists are emptied as well, so it
// can run on disappearing and again from the destructor.
void StatisticsViewController::stopObserving()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    for (const NotificationCenter::Token& token : std::as_const(m_observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    m_observers.clear();
    m_observed.clear();
}

void StatisticsViewController::selectionChanged()
{
    Document* shown = document();
    if (!shown || shown->selectedRange().length < 1) {
        m_selectedWordCountQueue.cancelAllOperations();
        // Cancelling is not enough: a count that has already finished may have its result waiting
        // in the event queue. Clearing m_selectionCount makes that late result fail its
        // comparison, so it cannot overwrite the dash.
        m_selectionCount.reset();
        m_selectedWordCount->setText(noCount());
        return;
    }
    // A real selection takes the whole analysis path, which ends in updateSelectedWordCount().
    processStatsAnalysis();
    updateMilestones();
}

void StatisticsViewController::processStatsAnalysis()
{
    Document* shown = document();
    if (!shown)
        return;
    const int words = shown->wordCount();
    // With a goal in pages, the goal row and the ring must show pages, so the page analysis fills
    // them and the word count goes only to its own field.
    if (shown->wordCountUnits() == WordCountUnits::Pages) {
        analyzePageCount();
    } else {
        m_actualWordCountLabel->setNum(words);
        // The goal comes from the label's text and not from the document.
        // updateWordCountFieldWithGoal() must therefore have run after any change of the goal, or
        // progress is measured against the old one.
        updateProgress(words, StatisticsPanelModel::goalFieldValue(m_wordCountGoalField->text()));
    }
    m_wordCountField->setNum(words);
    m_readingTimeLabel->setText(shown->readingTime());
    // updateProgress() has already started this timer in the word case. With a goal in pages and
    // no finished build it has not, so the start here is needed.
    restartColorRefresh();
    updateSelectedWordCount();
}

void StatisticsViewController::analyzePageCount()
{
    Document* shown = document();
    if (!shown)
        return;
    // Only a finished build has a page count.
    const std::shared_ptr<Progress> progress = shown->progress();
    // Without progress, or while a build is at 0.8 for example, the method leaves the previous
    // page count and ring as they are. The buildFinished signal calls it again.
    if (!progress || progress->fractionCompleted() < 1)
        return;
    const int pages = shown->pageCount();
    if (shown->wordCountUnits() == WordCountUnits::Pages) {
        m_actualWordCountLabel->setNum(pages);
        updateProgress(pages, StatisticsPanelModel::goalFieldValue(m_wordCountGoalField->text()));
        // Colours are applied at once here, which also stops the delayed refresh that
        // updateProgress() has just started.
        updateColors();
    }
    // The pages field is written for either unit. Only the goal row and the ring depend on the
    // unit.
    m_pageCountField->setNum(pages);
}

void StatisticsViewController::updateSelectedWordCount()
{
    Document* shown = document();
    if (!shown || !shown->textStorage())
        return;
    const QString text = shown->textStorage()->string();
    const std::optional<Range> range
        = StatisticsPanelModel::countableRange(shown->selectedRange(), text.size());
    // When the model finds no countable range, the method ends before the cancel below, so a count
    // in progress and the shown number stay.
    if (!range)
        return;
    m_selectedWordCountQueue.cancelAllOperations();
    // The operation gets its own copy of the selected text, so later edits to the document do not
    // affect the count.
    auto operation = WordCountOperation::create(text.mid(range->location, range->length));
    // Remembers the newest count and keeps it alive until its result has been handled.
    m_selectionCount = operation;
    // The operation holds its completion block, so a strong pointer in that block would keep the
    // operation alive for ever. The weak pointer avoids that cycle.
    std::weak_ptr<WordCountOperation> weak = operation;
    QPointer<StatisticsViewController> self(this);
    operation->setCompletionBlock([self, weak] {
        // The block may run on a worker thread, while widgets belong to the main thread. Queuing
        // the call on the application object moves the rest there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, weak] {
                const std::shared_ptr<WordCountOperation> finished = weak.lock();
                // A result is dropped when the panel is gone, the operation no longer exists, it
                // was cancelled, or a newer count has taken its place. If A is replaced by B just
                // as A finishes, A fails the last test and only B is shown.
                if (!self || !finished || finished->isCancelled() || self->m_selectionCount != finished)
                    return;
                self->m_selectedWordCount->setNum(finished->wordCount());
                Q_EMIT self->selectedWordCountShown();
            },
            Qt::QueuedConnection);
    });
    m_selectedWordCountQueue.addOperation(operation);
}

void StatisticsViewController::updateProgress(int count, int goal)
{
    Document* shown = document();
    if (!shown)
        return;
    // Whether a goal exists is read from the document, while count and goal are passed in, in the
    // same unit: words against a word goal or pages against a page goal.
    const StatisticsPanelModel::Ring ring = StatisticsPanelModel::ring(
        shown->wordCountGoal().has_value(), count, goal, shown->wordCountUnits());
    m_progressIndicator->setStatus(ring.status);
    m_progressIndicator->setProgress(ring.progress);
    // showGoal() sets this button's visibility too, so whichever of the two runs last decides.
    m_goalResetButton->setHidden(!ring.resetButtonShown);
    restartColorRefresh();
}

void StatisticsViewController::updateWordCountFieldWithGoal(int goal, WordCountUnits units)
{
    // A goal of 0 stands for no goal: the row is hidden, the number cleared and the units hidden.
    // Clearing keeps an old goal from being read back later as the current one.
    showGoal(goal != 0);
    if (goal != 0)
        m_wordCountGoalField->setNum(goal);
    else
        m_wordCountGoalField->clear();
    m_unitsField->setHidden(goal == 0);
    m_unitsField->setText(StatisticsPanelModel::unitsText(units, goal));
}

void StatisticsViewController::updateGoalVisibility()
{
    Document* shown = document();
    // No document, no goal and a goal of 0 are treated alike.
    showGoal(shown && shown->wordCountGoal().value_or(0) != 0);
}

void StatisticsViewController::showGoal(bool shown)
{
    // The goal row and the prompt are opposites, so exactly one of them is unhidden. The Set Goal
    // button is not touched and stays available for changing a goal.
    m_goalStackView->setHidden(!shown);
    m_setGoalLabel->setHidden(shown);
    m_goalResetButton->setHidden(!shown);
}

void StatisticsViewController::updateMilestones()
{
    // The table shows the new list at its next reload (the colour refresh that follows).
    m_milestonesTableViewController->updateMilestones();
}

QList<QPair<QString, QString>> StatisticsViewController::milestoneRows() const
{
    QList<QPair<QString, QString>> rows;
    const MilestonesTableViewController& table = *m_milestonesTableViewController;
    for (int row = 0; row < table.dataSource().size(); ++row) {
        // The value for the date column carries the count as well, so one lookup for each row
        // gives both texts.
        const QVariantMap value = table.objectValue(MilestonesTableViewController::dateColumn(), row);
        rows.append({ value.value(QStringLiteral("date")).toString(),
            value.value(QStringLiteral("count")).toString() });
    }
    return rows;
}

void StatisticsViewController::restartColorRefresh()
{
    m_colorUpdateTimer.start();
}

void StatisticsViewController::updateColors()
{
    SideboardChildViewController::updateColors();
    const Theme& current = *theme();
    m_primaryColor = current.themePrimaryColor();
    m_secondaryColor = current.themeSecondaryColor();
    m_textColor = current.sidebarTextColor();
    // A refresh that is still waiting would only repeat the work being done now.
    m_colorUpdateTimer.stop();
    // Before the view is loaded only the three colours above are stored, as there are no widgets
    // to receive them.
    if (!m_progressIndicator)
        return;
    m_progressIndicator->setSuccessColor(m_secondaryColor);
    m_progressIndicator->setColor(m_primaryColor);
    // The colour depends on the ring's status, so updateProgress() has to set that status before
    // the colours are refreshed. This is why it starts the refresh timer as its last step.
    const QColor countColor
        = ThemePalette::goalCount(current, m_progressIndicator->status() == ProgressCircleStatus::success);
    // The label's own palette is copied and one role changed, so its other colours stay as they
    // were.
    QPalette countPalette = m_actualWordCountLabel->palette();
    countPalette.setColor(QPalette::WindowText, countColor);
    m_actualWordCountLabel->setPalette(countPalette);
    // Outlined buttons write their captions in their colour, on the sidebar.
    const QColor caption = ThemePalette::onGround(m_secondaryColor, current.sidebarBackgroundColor());
    for (ActionButton* button : { m_viewAllMilestonesButton, m_setGoalButton }) {
        // Both states get the same colour, so the caption does not change when the button becomes
        // active.
        button->setInactiveColor(caption);
        button->setActiveColor(caption);
    }
    m_goalResetButton->setInactiveColor(m_textColor);
    m_goalResetButton->setActiveColor(m_textColor);
    // The "?" glyphs are text on the panel like the captions beside them.
    for (QWidget* help : { m_difficultyHelpButton, m_readingTimeHelpButton }) {
        if (!help)
            continue;
        QPalette palette = help->palette();
        palette.setColor(QPalette::ButtonText, m_textColor);
        palette.setColor(QPalette::WindowText, m_textColor);
        palette.setColor(QPalette::Button, current.sidebarBackgroundColor());
        help->setPalette(palette);
    }
    // The search goes through all levels of the view, so captions nested in rows are found without
    // being kept as members.
    for (QLabel* label : view()->findChildren<QLabel*>()) {
        // The count keeps its ring colour; the milestone cells take the table's colours.
        if (label == m_actualWordCountLabel || m_milestonesTable->isAncestorOf(label))
            continue;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, m_textColor);
        label->setPalette(palette);
    }
    if (auto* container = qobject_cast<ContainerView*>(viewIfLoaded()))
        container->setBackgroundColor(current.sidebarBackgroundColor());
    // The table's colours are set before its milestones are updated, so the rows are renewed with
    // the new colours in place.
    m_milestonesTableViewController->updateColors();
    m_milestonesTableViewController->updateMilestones();
}

void StatisticsViewController::resetGoal()
{
    Document* shown = document();
    if (!shown)
        return;
    // The document must lose its goal first, because updateProgress() and updateGoalVisibility()
    // below both ask the document whether it has one.
    StatisticsPanelModel::resetGoal(*shown);
    shown->analyzeStats();
    // Sets the ring from a count and goal of 0 straight away, without waiting for the new
    // analysis.
    updateProgress(0, 0);
    updateWordCountFieldWithGoal(0, shown->wordCountUnits());
    updateGoalVisibility();
}

void StatisticsViewController::viewAllMilestones()
{
    if (m_openReport)
        m_openReport();
}

void StatisticsViewController::showGoalInputPopover()
{
    Document* shown = document();
    // The single popover is shared with the help texts, so nothing opens while another content is
    // showing.
    if (m_popoverIsOpen || !shown || !m_popover || !m_sceneRegistry)
        return;
    std::unique_ptr<GoalPopoverController> content
        = m_sceneRegistry->instantiateController<GoalPopoverController>(
            QStringLiteral("Sideboard"), GoalPopoverController::sceneIdentifier());
    // When the scene yields no controller of this type, the method leaves before the open flag is
    // set. Otherwise the flag would stay true and block later popovers.
    if (!content)
        return;
    const QColor captions = themePopover();
    content->setTextColor(captions);
    if (const std::optional<int> goal = shown->wordCountGoal()) {
        content->setGoal(*goal);
        content->setTextColor(captions);
        content->setUnits(shown->wordCountUnits());
    }
    m_popoverIsOpen = true;
    content->setPopover(m_popover);
    // Read now because release() on the next line empties `content`. The goal is needed for the
    // anchor on the ring.
    const int goal = content->goal();
    m_popover->setContentViewController(content.release());
    m_popover->show(StatisticsPanelModel::goalPopoverAnchor(m_progressIndicator->size(), goal),
        m_progressIndicator, Popover::Edge::MaxY);
    // Ownership has passed to the popover, so the controller is fetched from there. Focus is set
    // after show(), so the user can type the goal at once.
    if (auto* goalPopover = qobject_cast<GoalPopoverController*>(m_popover->contentViewController()))
        goalPopover->goalField()->setFocus();
}

// Does two things: it gives the popover the theme's window palette and returns a text colour
// chosen against that palette's ground. Callers run it before showing, so that content and popover
// match.
QColor StatisticsViewController::themePopover()
{
    if (!m_popover)
        return QColor(Qt::black);
    const QPalette palette = ThemePalette::window(*theme());
    m_popover->setPalette(palette);
    return ColorContrast::readable(
        QColor(Qt::black), palette.color(QPalette::WindowText), palette.color(QPalette::Window));
}

void StatisticsViewController::showDifficultyHelp(QWidget* sender)
{
    // The two help methods differ only in the scene they name. The clicked button goes along as
    // the place to attach the popover.
    showHelp(StatsPopoverViewController::difficultySceneIdentifier(), sender);
}

void StatisticsViewController::showReadingTimeHelp(QWidget* sender)
{
    showHelp(StatsPopoverViewController::readingTimeSceneIdentifier(), sender);
}

void StatisticsViewController::showHelp(const QString& identifier, QWidget* sender)
{
    // The sender is required as well, since its rectangle is the popover's anchor.
    if (m_popoverIsOpen || !m_popover || !m_sceneRegistry || !sender)
        return;
    std::unique_ptr<StatsPopoverViewController> content
        = m_sceneRegistry->instantiateController<StatsPopoverViewController>(
            QStringLiteral("Sideboard"), identifier);
    if (!content)
        return;
    content->setTextColor(themePopover());
    m_popover->setContentViewController(content.release());
    m_popover->show(sender->rect(), sender, Popover::Edge::MaxY);
    m_popoverIsOpen = true;
}

void StatisticsViewController::popoverWillClose()
{
    // The same popover also shows help texts. For those the cast gives null, and closing them
    // leaves the goal alone.
    auto* content
        = qobject_cast<GoalPopoverController*>(m_popover ? m_popover->contentViewController() : nullptr);
    if (!content || !document())
        return;
    // Closing the popover is what hands the entered goal over. Field and unit choice are read now,
    // while the content still exists.
    takeGoal(content->goalField()->text(), content->dropDown()->currentIndex());
}

void StatisticsViewController::popoverDidClose()
{
    // Cleared only after closing is complete, so a click during the closing does not open new
    // content in the same popover.
    m_popoverIsOpen = false;
}

void StatisticsViewController::takeGoal(const QString& fieldText, int dropDownIndex)
{
    Document* shown = document();
    if (!shown)
        return;
    StatisticsPanelModel::applyGoal(*shown, StatisticsPanelModel::goalFieldValue(fieldText), dropDownIndex);
    shown->analyzeStats();
    // The goal is read back from the document, so the label shows what was stored and not the raw
    // text typed. This comes before the analysis below, which takes the goal from that label.
    updateWordCountFieldWithGoal(shown->wordCountGoal().value_or(0), shown->wordCountUnits());
    processStatsAnalysis();
}

} // namespace tw
