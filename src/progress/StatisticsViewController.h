#pragma once

#include "documents/WordCountUnits.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "sideboard/SideboardChildViewController.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QTableWidget;

namespace tw {

class ActionButton;
class GoalCancel;
class MilestonesTableViewController;
class ProgressCircle;
class SceneRegistry;
class TWPopover;
class WordCountOperation;

// The sideboard's "Statistics" panel: the document's word count, the page count of its last
// finished PDF build, its reading time, the word count of the selection, the goal with its unit
// and progress ring, and the document's five newest milestones with a button that opens the
// writing report. The panel computes nothing itself: the document's analysis gives the counts,
// its build the pages, and a WordCountOperation the selection count.
//
// While on screen the panel follows the document's statsDidUpdate, documentDidUpdate and
// selectedRange (and its finished builds); a forced reload of the document shows its goal again.
// The goal is set in a popover (the "GoalPopover" scene: a number and a unit) and removed with
// the reset button; either change marks the document edited, so it is saved with it. Two help
// buttons show the "DifficultyPopover" and "ReadingTimePopover" scenes. The panel shows one
// popover at a time. Main thread only.
class StatisticsViewController : public SideboardChildViewController {
    Q_OBJECT

public:
    explicit StatisticsViewController(QObject* parent = nullptr);
    ~StatisticsViewController() override;

    static QString placeholderText(); // "These are the Statistics for your document."

    // Registers the sideboard's "Statistics" scene, whose "View All" runs `openReport` (the
    // application's report window), and its goal and help popovers.
    static void registerScenes(class SceneRegistry& registry, std::function<void()> openReport = {});

    // What "View All" runs; nothing unless set.
    void setOpenReport(std::function<void()> openReport) { m_openReport = std::move(openReport); }

    QLabel* actualWordCountLabel() const { return m_actualWordCountLabel; }
    QLabel* wordCountGoalField() const { return m_wordCountGoalField; }
    QLabel* unitsField() const { return m_unitsField; }
    QLabel* wordCountField() const { return m_wordCountField; }
    QLabel* pageCountField() const { return m_pageCountField; }
    QLabel* readingTimeLabel() const { return m_readingTimeLabel; }
    QLabel* selectedWordCount() const { return m_selectedWordCount; }
    QLabel* setGoalLabel() const { return m_setGoalLabel; }
    QWidget* goalStackView() const { return m_goalStackView; }
    GoalCancel* goalResetButton() const { return m_goalResetButton; }
    ActionButton* viewAllMilestonesButton() const { return m_viewAllMilestonesButton; }
    ProgressCircle* progressIndicator() const { return m_progressIndicator; }
    // The milestone rows as the table shows them: date, then the goal with its unit.
    QList<QPair<QString, QString>> milestoneRows() const;
    QLabel* milestonesPlaceholder() const { return m_milestonesPlaceholder; }
    QTableWidget* milestonesTable() const { return m_milestonesTable; }
    MilestonesTableViewController* milestonesTableViewController() const
    {
        return m_milestonesTableViewController;
    }
    QWidget* difficultyHelpButton() const { return m_difficultyHelpButton; }
    QWidget* readingTimeHelpButton() const { return m_readingTimeHelpButton; }

    // Where the popovers' scenes come from; the shared registry unless set.
    void setSceneRegistry(SceneRegistry* registry) { m_sceneRegistry = registry; }

    // Actions.
    void resetGoal();
    void viewAllMilestones();
    void showGoalInputPopover();
    // The help popovers, hanging from the control that asked for them.
    void showDifficultyHelp(QWidget* sender);
    void showReadingTimeHelp(QWidget* sender);
    // Takes over the goal popover's field text and unit item (0 words, 1 pages) as it closes.
    void takeGoal(const QString& fieldText, int dropDownIndex);
    // The panel's one popover (made with the view) and whether one of its showings is open.
    TWPopover* popover() const { return m_popover.data(); }
    bool popoverIsOpen() const { return m_popoverIsOpen; }

    void processStatsAnalysis();
    void analyzePageCount();
    void updateSelectedWordCount();
    void updateMilestones();
    void updateColors() override;

Q_SIGNALS:
    // The selection count was shown (tests wait on it).
    void selectedWordCountShown();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

private:
    // Gives the panel's popover the theme's window colours; answers the popovers' text colour:
    // black where it reads on them, else the theme's.
    QColor themePopover();
    void updateProgress(int count, int goal);
    void updateWordCountFieldWithGoal(int goal, WordCountUnits units);
    void updateGoalVisibility();
    void showGoal(bool shown);
    void selectionChanged();
    void restartColorRefresh();
    void stopObserving();
    void showHelp(const QString& identifier, QWidget* sender);
    void popoverWillClose();
    void popoverDidClose();

    QLabel* m_actualWordCountLabel = nullptr;
    QLabel* m_wordCountGoalField = nullptr;
    QLabel* m_readingTimeLabel = nullptr;
    ProgressCircle* m_progressIndicator = nullptr;
    QLabel* m_unitsField = nullptr;
    QLabel* m_wordCountField = nullptr;
    QLabel* m_pageCountField = nullptr;
    QLabel* m_selectedWordCount = nullptr;
    QLabel* m_setGoalLabel = nullptr;
    QWidget* m_goalStackView = nullptr;
    GoalCancel* m_goalResetButton = nullptr;
    ActionButton* m_viewAllMilestonesButton = nullptr;
    ActionButton* m_setGoalButton = nullptr;
    QTableWidget* m_milestonesTable = nullptr;
    QLabel* m_milestonesPlaceholder = nullptr;
    MilestonesTableViewController* m_milestonesTableViewController = nullptr;
    QWidget* m_difficultyHelpButton = nullptr;
    QWidget* m_readingTimeHelpButton = nullptr;

    QPointer<TWPopover> m_popover;
    bool m_popoverIsOpen = false;
    SceneRegistry* m_sceneRegistry = nullptr;

    QColor m_primaryColor = Qt::red;
    QColor m_secondaryColor = Qt::blue;
    QColor m_textColor = Qt::green;
    QTimer m_colorUpdateTimer;
    OperationQueue m_selectedWordCountQueue;
    std::shared_ptr<WordCountOperation> m_selectionCount;
    std::function<void()> m_openReport;
    QPointer<Document> m_observed;
    QList<QMetaObject::Connection> m_connections;
    QList<NotificationCenter::Token> m_observers;
};

} // namespace tw
