/*
 * Shows a document's word, page and reading-time counts, its progress towards a word or page goal,
 * the size of the selection and the newest milestones. While the panel is visible, document
 * signals lead to processStatsAnalysis() and analyzePageCount(), which fill the labels and pass
 * the count to updateProgress() for the ring. The goal used there is parsed back from the goal
 * label, so updateWordCountFieldWithGoal() has to run before a progress update. Selected words are
 * counted in an operation queue and come back later through the application's event loop.
 */
#include "sideboard/StatisticsViewController.h"

#include "app/AppDelegate.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "panels/model/StatisticsPanelModel.h"
#include "platform/Progress.h"
#include "progress/model/WordCountOperation.h"
#include "ui/ActionButton.h"
#include "ui/ContainerView.h"
#include "ui/GoalCancel.h"
#include "ui/ProgressCircle.h"
#include "ui/model/Theme.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tw {

namespace {

// A burst of changes repaints once, this long after the last.
constexpr int colorRefreshMilliseconds = 100;

const QString& noCount()
{
    static const QString dash = QStringLiteral("\u2014");
    return dash;
}

QLabel* makeField(QWidget* parent)
{
    auto* field = new QLabel(parent);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return field;
}

} // namespace

StatisticsViewController::StatisticsViewController(QObject* parent)
    : SideboardChildViewController(parent)
{
    // Restarting a running single-shot timer rewinds it: changes at 0, 60 and 90 ms cause one
    // updateColors() at 190 ms.
    m_colorUpdateTimer.setSingleShot(true);
    m_colorUpdateTimer.setInterval(colorRefreshMilliseconds);
    connect(&m_colorUpdateTimer, &QTimer::timeout, this, &StatisticsViewController::updateColors);
    // One count runs at a time; a newer selection cancels the older ones instead of running beside
    // them.
    m_selectedWordCountQueue.setMaxConcurrentOperationCount(1);
    m_openReport = [] {
        if (AppDelegate* app = AppDelegate::shared())
            app->openReport();
    };
}

StatisticsViewController::~StatisticsViewController()
{
    stopObserving();
    m_selectedWordCountQueue.cancelAllOperations();
    delete m_goalPopover.data();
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
    counts->addRow(tr("Words"), m_wordCountField);
    counts->addRow(tr("Pages"), m_pageCountField);
    counts->addRow(tr("Reading Time"), m_readingTimeLabel);
    counts->addRow(tr("Selected Words"), m_selectedWordCount);
    column->addLayout(counts);

    column->addWidget(new QLabel(tr("Milestones"), view));
    m_milestonesList = new QLabel(view);
    // Plain text keeps a milestone's text from being read as rich text markup.
    m_milestonesList->setTextFormat(Qt::PlainText);
    column->addWidget(m_milestonesList);
    m_milestonesPlaceholder = new QLabel(tr("No milestones yet."), view);
    column->addWidget(m_milestonesPlaceholder);
    m_viewAllMilestonesButton = new ActionButton(view);
    m_viewAllMilestonesButton->setText(tr("View All"));
    m_viewAllMilestonesButton->setAction([this] { viewAllMilestones(); });
    column->addWidget(m_viewAllMilestonesButton, 0, Qt::AlignHCenter);
    column->addStretch();
    column->addWidget(makeBottomBar(view));
    setView(view);
}

void StatisticsViewController::viewDidLoad()
{
    SideboardChildViewController::viewDidLoad();
    if (ActivatableButton* button = exportButton())
        button->setEnabled(true);
    placeholderView()->setText(placeholderText());
    placeholderView()->setHidden(true);
    m_unitsField->setHidden(true);
    showGoal(false);
}

void StatisticsViewController::viewWillAppear()
{
    SideboardChildViewController::viewWillAppear();
    Document* shown = document();
    // Runs before the document check, because without a document it empties the list and shows its
    // placeholder.
    updateMilestones();
    if (!shown)
        return;
    // The goal label must hold the number before viewDidAppear(), whose refresh parses it to draw
    // the ring.
    if (const std::optional<int> goal = shown->wordCountGoal())
        updateWordCountFieldWithGoal(*goal, shown->wordCountUnits());
    // Repeats the test for documents without a goal, where the branch above did not run and the
    // row may still show an earlier document's goal.
    updateGoalVisibility();
    updateColors();
    m_observers.append(NotificationCenter::defaultCenter().addObserver(
        NotificationName::forceDocumentReload(), shown, this, [this](const Notification&) {
            // The document is asked for again at delivery and not captured, so the callback works
            // with the one represented then.
            Document* reloaded = document();
            if (!reloaded)
                return;
            if (const std::optional<int> goal = reloaded->wordCountGoal())
                updateWordCountFieldWithGoal(*goal, reloaded->wordCountUnits());
            updateGoalVisibility();
            updateColors();
            updateMilestones();
        }));
}

void StatisticsViewController::viewDidAppear()
{
    SideboardChildViewController::viewDidAppear();
    analyzePageCount();
    Document* shown = document();
    if (!shown)
        return;
    m_observed = shown;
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
    // Settles the selected-word field: with an empty selection this writes the dash, which
    // processStatsAnalysis() does not do itself.
    selectionChanged();
}

void StatisticsViewController::viewWillDisappear()
{
    SideboardChildViewController::viewWillDisappear();
    stopObserving();
}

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
        // A completion that was already queued compares itself with m_selectionCount, so clearing
        // it keeps an old count from replacing the dash.
        m_selectionCount.reset();
        m_selectedWordCount->setText(noCount());
        return;
    }
    processStatsAnalysis();
    updateMilestones();
}

void StatisticsViewController::processStatsAnalysis()
{
    Document* shown = document();
    if (!shown)
        return;
    const int words = shown->wordCount();
    // With a goal in pages, the count beside the goal is the page count, so the words go only to
    // their own field below.
    if (shown->wordCountUnits() == WordCountUnits::Pages) {
        analyzePageCount();
    } else {
        m_actualWordCountLabel->setNum(words);
        updateProgress(words, StatisticsPanelModel::goalFieldValue(m_wordCountGoalField->text()));
    }
    m_wordCountField->setNum(words);
    m_readingTimeLabel->setText(shown->readingTime());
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
    // At a fraction of 0.5, for example, the page field and the ring keep their last values until
    // buildFinished calls this again.
    if (!progress || progress->fractionCompleted() < 1)
        return;
    const int pages = shown->pageCount();
    if (shown->wordCountUnits() == WordCountUnits::Pages) {
        m_actualWordCountLabel->setNum(pages);
        updateProgress(pages, StatisticsPanelModel::goalFieldValue(m_wordCountGoalField->text()));
        // Colours at once and stops the timer that updateProgress() has just restarted.
        updateColors();
    }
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
    if (!range)
        return;
    m_selectedWordCountQueue.cancelAllOperations();
    auto operation = WordCountOperation::create(text.mid(range->location, range->length));
    // m_selectionCount keeps the newest operation alive until its queued completion runs, and
    // marks it as the current one.
    m_selectionCount = operation;
    // A weak pointer, as a shared one in the operation's own completion block would make the
    // operation keep itself alive.
    std::weak_ptr<WordCountOperation> weak = operation;
    QPointer<StatisticsViewController> self(this);
    operation->setCompletionBlock([self, weak] {
        // The block need not run on the main thread, so the work is queued to the application
        // object's thread, and only there is self tested. Queuing on the application, not on the
        // controller, avoids touching a controller that may be gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, weak] {
                // Selecting A, B, then C quickly leaves m_selectionCount on C, so late completions
                // of A and B return here without changing the field.
                const std::shared_ptr<WordCountOperation> finished = weak.lock();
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
    // has_value() is passed apart from the number, so the ring can tell a document with no goal
    // from one whose goal is 0.
    const StatisticsPanelModel::Ring ring = StatisticsPanelModel::ring(
        shown->wordCountGoal().has_value(), count, goal, shown->wordCountUnits());
    m_progressIndicator->setStatus(ring.status);
    m_progressIndicator->setProgress(ring.progress);
    // showGoal() sets the same button's visibility; whichever runs last decides.
    m_goalResetButton->setHidden(!ring.resetButtonShown);
    restartColorRefresh();
}

void StatisticsViewController::updateWordCountFieldWithGoal(int goal, WordCountUnits units)
{
    // A goal of 0 means none: the field is emptied rather than showing 0, and goalFieldValue()
    // then parses an empty text.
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
    showGoal(shown && shown->wordCountGoal().value_or(0) != 0);
}

void StatisticsViewController::showGoal(bool shown)
{
    // The goal row and the label inviting a goal exclude each other: with true the row shows, with
    // false the label.
    m_goalStackView->setHidden(!shown);
    m_setGoalLabel->setHidden(shown);
    m_goalResetButton->setHidden(!shown);
}

void StatisticsViewController::updateMilestones()
{
    Document* shown = document();
    m_milestoneRows.clear();
    if (shown) {
        for (const Milestone& milestone : StatisticsPanelModel::newestMilestones(shown->milestones())) {
            m_milestoneRows.append({ QLocale().toString(milestone.date.date(), QLocale::ShortFormat),
                StatisticsPanelModel::milestoneCountString(milestone) });
        }
    }
    QStringList lines;
    for (const auto& row : std::as_const(m_milestoneRows))
        lines.append(row.first + QStringLiteral("    ") + row.second);
    m_milestonesList->setText(lines.join(u'\n'));
    m_milestonesList->setHidden(m_milestoneRows.isEmpty());
    m_milestonesPlaceholder->setHidden(!m_milestoneRows.isEmpty());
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
    // This call does the work of a pending refresh, so the timer need not fire again.
    m_colorUpdateTimer.stop();
    // The three colours are stored even before loadView(); from here on the widgets must exist.
    if (!m_progressIndicator)
        return;
    m_progressIndicator->setSuccessColor(m_secondaryColor);
    m_progressIndicator->setColor(m_primaryColor);
    // The count turns to the secondary colour when the ring reports success, matching the ring's
    // own success colour.
    const QColor countColor
        = m_progressIndicator->status() == ProgressCircleStatus::success ? m_secondaryColor : m_primaryColor;
    QPalette countPalette = m_actualWordCountLabel->palette();
    countPalette.setColor(QPalette::WindowText, countColor);
    m_actualWordCountLabel->setPalette(countPalette);
    for (ActionButton* button : { m_viewAllMilestonesButton, m_setGoalButton }) {
        button->setInactiveColor(m_secondaryColor);
        button->setActiveColor(m_secondaryColor);
    }
    m_goalResetButton->setInactiveColor(m_textColor);
    m_goalResetButton->setActiveColor(m_textColor);
    // findChildren() searches the whole widget tree, so labels without a member, such as "of" and
    // the form's row titles, are coloured too.
    for (QLabel* label : view()->findChildren<QLabel*>()) {
        // Its palette was set above; the general text colour would overwrite the progress colour.
        if (label == m_actualWordCountLabel)
            continue;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, m_textColor);
        label->setPalette(palette);
    }
    if (auto* container = qobject_cast<ContainerView*>(viewIfLoaded()))
        container->setBackgroundColor(current.sidebarBackgroundColor());
    updateMilestones();
}

void StatisticsViewController::resetGoal()
{
    Document* shown = document();
    if (!shown)
        return;
    StatisticsPanelModel::resetGoal(*shown);
    // The model is reset first, because updateProgress() asks the document whether it has a goal;
    // the field is cleared after it, which also hides the reset button last.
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
    // One popover at a time: the pointer stays set until the hide event clears it.
    if (m_goalPopover || !shown)
        return;
    // A Qt::Popup window closes by itself on a click outside it, and that ends in the same hide
    // event as Return.
    auto* popover = new QFrame(view(), Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(popover);
    m_goalPopoverField = new QLineEdit(popover);
    m_goalPopoverField->setPlaceholderText(tr("Goal"));
    m_goalPopoverDropDown = new QComboBox(popover);
    m_goalPopoverDropDown->addItems({ tr("Words"), tr("Pages") });
    row->addWidget(m_goalPopoverField);
    row->addWidget(m_goalPopoverDropDown);
    if (const std::optional<int> goal = shown->wordCountGoal(); goal && *goal != 0)
        m_goalPopoverField->setText(QString::number(*goal));
    // The index mapping, 0 for words and 1 for pages, follows the order of addItems() and is what
    // takeGoal() passes to applyGoal().
    m_goalPopoverDropDown->setCurrentIndex(shown->wordCountUnits() == WordCountUnits::Pages ? 1 : 0);
    connect(m_goalPopoverField, &QLineEdit::returnPressed, popover, &QWidget::close);
    popover->installEventFilter(this);
    m_goalPopover = popover;
    popover->adjustSize();
    const QPoint below = m_progressIndicator->mapToGlobal(QPoint(0, m_progressIndicator->height()));
    popover->move(below);
    popover->show();
    m_goalPopoverField->setFocus();
}

bool StatisticsViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Every hide takes the goal, whatever caused it; there is no separate cancel.
    if (watched == m_goalPopover.data() && event->type() == QEvent::Hide) {
        QWidget* popover = m_goalPopover;
        // Cleared before takeGoal() so the hide is handled once and a new popover can open; the
        // local pointer still reaches the widget.
        m_goalPopover.clear();
        takeGoal(m_goalPopoverField->text(), m_goalPopoverDropDown->currentIndex());
        // Deleted later, because the popover is still in the middle of its own hide event.
        popover->deleteLater();
        return false;
    }
    return SideboardChildViewController::eventFilter(watched, event);
}

void StatisticsViewController::takeGoal(const QString& fieldText, int dropDownIndex)
{
    Document* shown = document();
    if (!shown)
        return;
    StatisticsPanelModel::applyGoal(*shown, StatisticsPanelModel::goalFieldValue(fieldText), dropDownIndex);
    // The goal is read back from the document, not from the field, so the label shows what
    // applyGoal() stored; processStatsAnalysis() then parses that label for the ring.
    updateWordCountFieldWithGoal(shown->wordCountGoal().value_or(0), shown->wordCountUnits());
    processStatsAnalysis();
}

} // namespace tw
